// The worker pool: one queue of files in request order, results kept until the main thread
// collects or takes them. A result nobody wants any more is dropped where it finishes.
#include "decode_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace decode {
namespace {

using engine::DecodedImage;
using engine::ImageDecoder;

// Called with the pool's lock released, on a worker or on the thread inside take(), so decodes can
// overlap. A failed read travels back in the result, through ok and error.
DecodedImage decodeFile(const std::string& path) {
    DecodedImage r;
    r.ok = engine::decodePngFile(path, r.image, r.error);
    return r;
}

// An id goes from queue_ to running_ to done_, and each of those moves is made under one hold of
// m_. That lets take() report an id it finds in none of the three as unknown. cancelled_ only
// holds ids that are also in running_.
class DecodePool final : public ImageDecoder {
public:
    explicit DecodePool(int threads) {
        for (int i = 0; i < std::max(1, threads); ++i) workers_.emplace_back([this] { work(); });
    }

    ~DecodePool() override {
        {
            std::lock_guard<std::mutex> lock(m_);
            // Set under the lock: otherwise a worker that had just found the queue empty could
            // fall asleep after the notify, and the join would hang.
            stop_ = true;
        }
        wake_.notify_all();
        // Files still queued are dropped, but a decode in progress runs to its end first.
        for (auto& t : workers_) t.join();
    }

    Id start(const std::string& path) override {
        Id id;
        {
            std::lock_guard<std::mutex> lock(m_);
            id = ++lastId_;
            queue_.emplace_back(id, path);
        }
        wake_.notify_one();
        return id;
    }

    void collect(const std::function<void(Id, DecodedImage&)>& done) override {
        std::vector<std::pair<Id, DecodedImage>> ready;
        {
            std::lock_guard<std::mutex> lock(m_);
            ready.swap(done_);
        }
        // The lock is already released, so a callback may call start(), take() or cancel() without
        // deadlock.
        for (auto& [id, r] : ready) done(id, r);
    }

    DecodedImage take(Id id) override {
        std::unique_lock<std::mutex> lock(m_);
        auto queued = std::find_if(queue_.begin(), queue_.end(), [id](auto& j) { return j.first == id; });
        if (queued != queue_.end()) {
            // Not begun yet, so the calling thread decodes it at once instead of waiting behind
            // the files ahead of it.
            std::string path = std::move(queued->second);
            queue_.erase(queued);
            lock.unlock();
            return decodeFile(path);
        }
        for (;;) {
            // Searched afresh after each wake: finished_ is shared by all waiters, so the wake may
            // be for another id.
            auto it = std::find_if(done_.begin(), done_.end(), [id](auto& d) { return d.first == id; });
            if (it != done_.end()) {
                DecodedImage r = std::move(it->second);
                done_.erase(it);
                return r;
            }
            if (!running_.count(id)) {
                DecodedImage r;
                r.error = "no such decode";
                return r;
            }
            finished_.wait(lock);
        }
    }

    void cancel(Id id) override {
        std::lock_guard<std::mutex> lock(m_);
        auto queued = std::find_if(queue_.begin(), queue_.end(), [id](auto& j) { return j.first == id; });
        if (queued != queue_.end()) { queue_.erase(queued); return; }
        auto it = std::find_if(done_.begin(), done_.end(), [id](auto& d) { return d.first == id; });
        if (it != done_.end()) { done_.erase(it); return; }
        if (running_.count(id)) cancelled_.insert(id);
    }

private:
    void work() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            // Moved out before pop_front() destroys the entry, as path is still needed once the
            // lock is released.
            auto [id, path] = std::move(queue_.front());
            queue_.pop_front();
            running_.insert(id);
            lock.unlock();
            DecodedImage r = decodeFile(path);
            lock.lock();
            running_.erase(id);
            // erase() returns 1 for an id cancelled while it was decoding, and its result is then
            // dropped.
            if (!cancelled_.erase(id)) done_.emplace_back(id, std::move(r));
            // Signalled for a cancelled id too, so that a take() waiting on it wakes and returns
            // the error.
            finished_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_, finished_;
    std::deque<std::pair<Id, std::string>> queue_;
    std::set<Id> running_, cancelled_;
    std::vector<std::pair<Id, DecodedImage>> done_;
    Id lastId_ = 0;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

std::shared_ptr<engine::ImageDecoder> makeDecodePool(int threads) { return std::make_shared<DecodePool>(threads); }

int defaultDecodeThreads() {
    int cores = int(std::thread::hardware_concurrency());
    // With 8 cores this gives 3, with 2 it gives 1. An unknown count is reported as 0, and the -1
    // that follows is raised to 1.
    return std::clamp(cores - 1, 1, 3);
}

}  // namespace decode
