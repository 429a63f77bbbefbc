/*
 * Ties one recorder to the host's clock, the log sink and the recording wrappers around audio and
 * HTTP, then drives the host entry points. A host calls recordServices before startGame, because
 * the services it fills are passed on there, and firstFrame after that. The replay helpers below
 * ask the director for its window size, so they give useful points only once it exists.
 */
#include "session.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "backend/null/null_backend.h"
#include "engine/director.h"
#include "engine/log.h"

namespace hostcommon {

Session::Session(Clock clock) : clock_(std::move(clock)) {
    recorder_->setKeepEvents(false);
    recorder_->setClock(clock_);   // again once the director is made
}

Session::~Session() {
    // A session that never called logTo leaves the global sink alone.
    if (logging_) engine::setLogSink(nullptr);
}

void Session::logTo(std::function<void(const std::string&)> out) {
    logging_ = true;
    // The sink holds its own share of the recorder and no pointer to the session.
    engine::setLogSink([out = std::move(out), recorder = recorder_](const std::string& line) {
        out(line);
        recorder->record("log", {{"text", line}});
    });
}

void Session::recordServices(engine::Services& services, std::shared_ptr<engine::Audio> audio,
                             std::shared_ptr<engine::HttpClient> http) const {
    services.audio = engine::makeRecordingAudio(std::move(audio), recorder_);
    services.http = engine::makeRecordingHttp(std::move(http), recorder_);
    services.host = host::makeHostServices();
    services.recorder = recorder_;
}

void Session::startGame(host::HostActivity& activity, int frameWidth, int frameHeight,
                        const engine::Services& services) {
    host::onLibraryLoad(&activity);
    host::onRendererReady(frameWidth, frameHeight, services);
    recorder_->setClock(clock_);
}

void Session::firstFrame() { host::onFrame(0); }

engine::Vec2 replayPointInView(const ReplayStep& s) {
    auto* d = engine::Director::instance();
    if (!d) return {};
    engine::Size win = d->windowSize();
    // In a 2048 by 1536 window, step (512, 384) becomes window point (1024, 768) before the view
    // mapping.
    return d->windowToView({s.x * win.width / 1024.0f, s.y * win.height / 768.0f});
}

Box replayGameCorner() {
    ReplayStep a{}, b{};
    a.x = 0, a.y = 768, b.x = 48, b.y = 720;
    const engine::Vec2 p = replayPointInView(a), q = replayPointInView(b);
    // Taking minimum and absolute difference keeps the box's size positive whichever way the
    // view's y axis runs.
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
}

std::string replayStepJson(const ReplayStep& s, engine::Vec2 view) {
    // In the order of ReplayStep::Kind; a key's name comes in "file".
    static const char* kinds[] = {"down", "move", "up", "cancel", "back", "background",
                                  "foreground", "screenshot", "quit", "close", "key"};
    std::ostringstream o;
    // The kind indexes the table directly, so a new ReplayStep::Kind needs its name at the same
    // position.
    o << "{\"kind\":\"" << kinds[int(s.kind)] << "\",\"x\":" << view.x << ",\"y\":" << view.y
      << ",\"finger\":" << s.finger << ",\"line\":" << s.line << ",\"file\":" << engine::jsonString(s.file) << "}";
    return o.str();
}

}  // namespace hostcommon
