// One queue in start order; nothing is decoded until collect() or take() asks for it.
#include "sliced_decoder.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <utility>

namespace engine {
namespace {

DecodedImage decodeFile(const std::string& path) {
    DecodedImage r;
    r.ok = decodePngFile(path, r.image, r.error);
    return r;
}

class SlicedDecoder final : public ImageDecoder {
public:
    // A negative budget counts as zero, which means one picture per collect().
    explicit SlicedDecoder(double budgetSeconds) : budget_(std::max(0.0, budgetSeconds)) {}

    Id start(const std::string& path) override {
        // The counter is raised before use, so ids begin at 1 and 0 is never handed out.
        queue_.emplace_back(++lastId_, path);
        return lastId_;
    }

    void collect(const std::function<void(Id, DecodedImage&)>& done) override {
        using Clock = std::chrono::steady_clock;
        const auto begin = Clock::now();
        // The job leaves the queue before it is decoded: `done` may start, take or cancel others.
        for (bool first = true; !queue_.empty(); first = false) {
            // The clock is read only between pictures, so the last one begun may overrun the
            // budget. With 4 ms to spend and 3 ms a picture, the second starts at 3 ms and the
            // loop stops at 6 ms. Time spent inside `done` counts too.
            if (!first && std::chrono::duration<double>(Clock::now() - begin).count() >= budget_) break;
            auto [id, path] = std::move(queue_.front());
            queue_.pop_front();
            DecodedImage r = decodeFile(path);
            done(id, r);
        }
    }

    DecodedImage take(Id id) override {
        auto it = find(id);
        // An id that was already collected, taken or cancelled is no longer queued, so it gets a
        // failed result rather than a second decode.
        if (it == queue_.end()) {
            DecodedImage r;
            r.error = "no such decode";
            return r;
        }
        // The path is moved out first because erase() destroys the entry. With the entry gone,
        // collect() can't report this id later.
        std::string path = std::move(it->second);
        queue_.erase(it);
        return decodeFile(path);
    }

    void cancel(Id id) override {
        auto it = find(id);
        if (it != queue_.end()) queue_.erase(it);
    }

private:
    std::deque<std::pair<Id, std::string>>::iterator find(Id id) {
        return std::find_if(queue_.begin(), queue_.end(), [id](auto& j) { return j.first == id; });
    }

    double budget_;
    std::deque<std::pair<Id, std::string>> queue_;
    Id lastId_ = 0;
};

}  // namespace

std::shared_ptr<ImageDecoder> makeSlicedDecoder(double budgetSeconds) {
    return std::make_shared<SlicedDecoder>(budgetSeconds);
}

}  // namespace engine
