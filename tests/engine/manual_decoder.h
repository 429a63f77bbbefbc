// A picture decoder driven by the test: nothing is decoded until finishAll() (or take()), so a
// test decides when the pixels arrive.
#pragma once
#include <algorithm>
#include <map>
#include <vector>

#include "engine/services.h"

namespace enginetest {

// Stands in for a background image decoder while doing its work on the calling thread. start()
// queues a path under a fresh id, finishAll() decodes the queue into finished, and collect()
// delivers those results once. take() serves a caller that cannot wait, and cancel() drops an id
// from both stages; the public counters let a test see what was asked.
struct ManualDecoder : engine::ImageDecoder {
    std::map<Id, std::string> queued;
    std::vector<std::pair<Id, engine::DecodedImage>> finished;
    std::vector<Id> cancelled;
    // Incremented before use, so the first id is 1 and 0 is not handed out.
    Id last = 0;
    int started = 0;

    static engine::DecodedImage decode(const std::string& path) {
        engine::DecodedImage r;
        r.ok = engine::decodePngFile(path, r.image, r.error);
        return r;
    }
    void finishAll() {
        for (auto& [id, path] : queued) finished.emplace_back(id, decode(path));
        queued.clear();
    }
    Id start(const std::string& path) override {
        ++started;
        queued[++last] = path;
        return last;
    }
    void collect(const std::function<void(Id, engine::DecodedImage&)>& done) override {
        // The list is moved aside first, so a callback may start, take or cancel without
        // disturbing this loop.
        auto ready = std::move(finished);
        finished.clear();
        for (auto& [id, r] : ready) done(id, r);
    }
    engine::DecodedImage take(Id id) override {
        // A request still queued is decoded on the spot and forgotten, so collect() won't deliver
        // it again.
        if (auto q = queued.find(id); q != queued.end()) {
            auto r = decode(q->second);
            queued.erase(q);
            return r;
        }
        auto f = std::find_if(finished.begin(), finished.end(), [id](auto& e) { return e.first == id; });
        if (f == finished.end()) return {};
        auto r = std::move(f->second);
        finished.erase(f);
        return r;
    }
    void cancel(Id id) override {
        cancelled.push_back(id);
        queued.erase(id);
        finished.erase(std::remove_if(finished.begin(), finished.end(), [id](auto& e) { return e.first == id; }),
                       finished.end());
    }
};

}  // namespace enginetest
