// A room's files arrive after the title has started. The texture cache reads a picture's size
// from its header when the scene is built (the page writes a header-only stand-in for each file
// not yet here) and its pixels later through the decoder; this decoder keeps those pixels back
// until the real file is in, and the page runs no frame while it does, so nothing is drawn from
// a stand-in and the game never sees the wait (its trace is the same, only later).
#include "web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>

#include "engine/director.h"

EM_JS(int, lh_page_file_waiting, (const char* path), {
    return Module.lhFileWaiting ? (Module.lhFileWaiting(UTF8ToString(path)) ? 1 : 0) : 0;
});

namespace webhost {
namespace {

class WaitingDecoder;
WaitingDecoder* gDecoder = nullptr;

class WaitingDecoder final : public engine::ImageDecoder {
public:
    explicit WaitingDecoder(std::shared_ptr<engine::ImageDecoder> inner) : inner_(std::move(inner)) { gDecoder = this; }
    ~WaitingDecoder() override { if (gDecoder == this) gDecoder = nullptr; }

    Id start(const std::string& path) override {
        Id id = ++last_;
        Job& j = jobs_[id];
        j.path = path;
        if (lh_page_file_waiting(path.c_str())) held_.push_back(id);
        else begin(id, j);
        return id;
    }

    void collect(const std::function<void(Id, engine::DecodedImage&)>& done) override {
        release();
        inner_->collect([&](Id in, engine::DecodedImage& r) {
            auto it = byInner_.find(in);
            if (it == byInner_.end()) return;
            Id ours = it->second;
            byInner_.erase(it);
            jobs_.erase(ours);
            done(ours, r);
        });
    }

    engine::DecodedImage take(Id id) override {
        auto it = jobs_.find(id);
        if (it == jobs_.end()) {
            engine::DecodedImage r;
            r.error = "no such decode";
            return r;
        }
        // Drawn while its file is still away (the page holds frames so this does not happen):
        // the stand-in fails to decode and the cache shows its placeholder, with one log line.
        if (!it->second.inner) {
            held_.erase(std::remove(held_.begin(), held_.end(), id), held_.end());
            begin(id, it->second);
        }
        Id in = it->second.inner;
        byInner_.erase(in);
        jobs_.erase(it);
        return inner_->take(in);
    }

    void cancel(Id id) override {
        auto it = jobs_.find(id);
        if (it == jobs_.end()) return;
        if (it->second.inner) {
            inner_->cancel(it->second.inner);
            byInner_.erase(it->second.inner);
        } else {
            held_.erase(std::remove(held_.begin(), held_.end(), id), held_.end());
        }
        jobs_.erase(it);
    }

    // Pictures still waiting for their files, after those that arrived have gone on.
    int waiting() {
        release();
        return int(held_.size());
    }

private:
    struct Job {
        std::string path;
        Id inner = 0;
    };
    void begin(Id id, Job& j) {
        j.inner = inner_->start(j.path);
        byInner_[j.inner] = id;
    }
    // In start order, so the decoder's order stays the order the scene asked in.
    void release() {
        while (!held_.empty()) {
            auto it = jobs_.find(held_.front());
            if (it != jobs_.end() && lh_page_file_waiting(it->second.path.c_str())) break;
            Id id = held_.front();
            held_.pop_front();
            if (it != jobs_.end()) begin(id, it->second);
        }
    }

    std::shared_ptr<engine::ImageDecoder> inner_;
    std::map<Id, Job> jobs_;
    std::map<Id, Id> byInner_;
    std::deque<Id> held_;
    Id last_ = 0;
};

}  // namespace

std::shared_ptr<engine::ImageDecoder> waitForArrival(std::shared_ptr<engine::ImageDecoder> inner) {
    return std::make_shared<WaitingDecoder>(std::move(inner));
}

bool arrived(const std::string& path) { return lh_page_file_waiting(path.c_str()) == 0; }

}  // namespace webhost

extern "C" {

// Pictures the game asked for whose files have not arrived: the page runs no frame while any do.
EMSCRIPTEN_KEEPALIVE int lh_waiting() { return webhost::gDecoder ? webhost::gDecoder->waiting() : 0; }

// A scene change under way: the game's back key waits for it to end.
EMSCRIPTEN_KEEPALIVE int lh_in_transition() {
    auto* d = engine::Director::instance();
    return d && dynamic_cast<engine::Transition*>(d->runningScene()) ? 1 : 0;
}

}  // extern "C"

namespace {
std::string gPoint;
}

extern "C" {

// A point in the replays' units (1024 by 768 over the window, from the bottom left) as frame
// pixels from the top left, "[x,y]": where the browser suites put a finger on any frame size.
EMSCRIPTEN_KEEPALIVE const char* lh_ref_point(float x, float y) {
    auto* d = engine::Director::instance();
    engine::Vec2 v;
    if (d) {
        engine::Size win = d->windowSize();
        v = d->windowToView({x * win.width / 1024.0f, y * win.height / 768.0f});
    }
    gPoint = "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "]";
    return gPoint.c_str();
}

}  // extern "C"
