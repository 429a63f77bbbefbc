// The web host: the page's canvas, input and lifecycle (host/web/site/host.js) reach the game
// through the functions below, the browser's stand-in for the phone's host activity. In replay
// mode the page does not run on the clock: the test runner asks for the next due steps, plays
// them as real touch events and asks again, so frames are fixed 1/60 s steps as in a headless
// desktop run and the trace's times are the same.
//
// [SECTION] set-up: services, the activity, trace and log to the page
// [SECTION] input and lifecycle
// [SECTION] replay mode
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "AppDelegate.h"
#include "desktop_activity.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/sliced_decoder.h"
#include "host_bridge.h"
#include "replay.h"
#include "settings.h"
#include "web_backend.h"
#include "web_page.h"

// The page's Module.onLog (else the console) takes log lines, Module.onTrace trace lines.
EM_JS(void, lh_page_log_impl, (const char* line), {
    if (Module.onLog) Module.onLog(UTF8ToString(line)); else console.log(UTF8ToString(line));
});
EM_JS(void, lh_page_trace_impl, (const char* json), {
    if (Module.onTrace) Module.onTrace(UTF8ToString(json));
});

namespace {

constexpr float kStep = 1.0f / 60.0f;

// ============================================================================================
// [SECTION] set-up
// ============================================================================================

struct Host {
    std::shared_ptr<engine::Recorder> recorder = std::make_shared<engine::Recorder>();
    std::unique_ptr<desktop::DesktopActivity> activity;
    engine::Services services;
    std::shared_ptr<engine::Renderer> renderer;
    double clock = 0;
    int frameW = 0, frameH = 0;
    bool background = false;
    bool started = false;
    // Replay mode
    std::optional<desktop::ReplayPlayer> replay;
    // Measuring (the web benchmark), per screen: 1 every frame drawn and timed; 2 the game's own
    // steps timed, frames drawn only where a headless run draws them.
    int measure = 0;
    std::string scene;
    double sceneSince = 0;
    struct Timing { double sum = 0, worst = 0, entryWorst = 0; long frames = 0; };
    std::map<std::string, Timing> timings;
    unsigned long frames = 0;
    bool stepsTaken = false;
    std::string answer;
};

Host& page() {
    static Host h;
    return h;
}

std::string jsonEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '"' || c == '\\') { o += '\\'; o += c; }
        else if (static_cast<unsigned char>(c) < 0x20) { char b[8]; std::snprintf(b, sizeof b, "\\u%04x", c); o += b; }
        else o += c;
    }
    return o;
}

}  // namespace

extern "C" {

// Starts the game on the canvas of `frameWidth` by `frameHeight` pixels. `settings` is the
// stored settings as key=value lines, `language` the browser's language tag.
EMSCRIPTEN_KEEPALIVE int lh_start(int frameWidth, int frameHeight, const char* settings, const char* language,
                                  int mute, int replayMode) {
    Host& h = page();
    if (h.started) return 1;
    h.recorder->setKeepEvents(false);
    h.recorder->addListener([](const engine::TraceEvent& e) {
        std::string json = e.toJson();
        lh_page_trace_impl(json.c_str());
        // The screen frames are timed against (the name follows "scene":").
        Host& p = page();
        if (json.find("\"ev\":\"scene.replace\"") != std::string::npos) {
            size_t at = json.find("\"scene\":\"");
            if (at != std::string::npos) {
                at += 9;
                p.scene = json.substr(at, json.find('"', at) - at);
                p.sceneSince = p.clock;
            }
        }
    });
    h.recorder->setClock([] { return page().clock; });
    engine::setLogSink([](const std::string& line) {
        lh_page_log_impl(line.c_str());
        page().recorder->record("log", {{"text", line}});
    });

    desktop::SettingsParse parsed = desktop::parseSettings(settings ? settings : "");
    for (const std::string& problem : parsed.problems) engine::log("settings: %s", problem.c_str());
    std::string code = desktop::languageCode(language ? language : "");
    h.activity = std::make_unique<desktop::DesktopActivity>(parsed.values, code.empty() ? "en" : code);

    h.renderer = web::makeWebGLRenderer("#game");
    if (!h.renderer) return 0;
    engine::log("render: %s, frame %dx%d", h.renderer->name(), frameWidth, frameHeight);
    h.frameW = frameWidth;
    h.frameH = frameHeight;
    engine::Services& s = h.services;
    s.renderer = h.renderer;
    // A replay runs faster than a clock, so it stays silent, as a headless desktop run does, or
    // (replayMode 2) plays but answers by the files' lengths on the game's clock.
    s.audio = engine::makeRecordingAudio(
        web::makeWebAudio("assets/", mute || replayMode == 1, [] { return page().clock; }, "/assets", replayMode != 0),
        h.recorder);
    s.http = engine::makeRecordingHttp(web::makeFetchHttp(), h.recorder);
    s.fonts = web::makeCanvasFonts();
    s.host = host::makeHostServices();
    // No threads here: a room's pictures decode a few milliseconds a frame during its entry.
    s.decoder = webhost::waitForArrival(engine::makeSlicedDecoder(0.006));
    s.recorder = h.recorder;
    s.assetDir = "/assets";

    AppDelegate::install();
    host::onLibraryLoad(h.activity.get());
    host::onRendererReady(frameWidth, frameHeight, s);
    h.recorder->setClock([] { return page().clock; });
    h.started = true;
    // A picture of the title still on its way is not drawn from its stand-in: the page holds
    // the frames that follow until it is in.
    web::setFrameDrawing(*h.renderer, lh_waiting() == 0);
    host::onFrame(0);
    web::setFrameDrawing(*h.renderer, true);
    return 1;
}

EMSCRIPTEN_KEEPALIVE void lh_frame(float dt) {
    Host& h = page();
    if (!h.started) return;
    h.clock += dt;
    host::onFrame(dt);
}

// ============================================================================================
// [SECTION] input and lifecycle
// ============================================================================================

// phase 0 began, 1 moved, 2 ended, 3 cancelled; x and y in frame pixels from the top left.
EMSCRIPTEN_KEEPALIVE void lh_touch(int phase, int finger, float x, float y) {
    auto* d = engine::Director::instance();
    if (!d) return;
    std::vector<std::pair<int, engine::Vec2>> set{{finger, engine::Vec2(x, y)}};
    auto& t = d->touches();
    switch (phase) {
    case 0: t.touchesBegan(set); break;
    case 1: t.touchesMoved(set); break;
    case 2: t.touchesEnded(set); break;
    default: t.touchesCancelled(set); break;
    }
}

EMSCRIPTEN_KEEPALIVE void lh_back() {
    if (page().started) host::onBackKey();
}

EMSCRIPTEN_KEEPALIVE void lh_background() {
    Host& h = page();
    if (!h.started || h.background) return;
    h.background = true;
    host::onPause();
}

EMSCRIPTEN_KEEPALIVE void lh_foreground() {
    Host& h = page();
    if (!h.started || !h.background) return;
    h.background = false;
    host::onResume();
}

EMSCRIPTEN_KEEPALIVE void lh_resize(int w, int hgt) {
    Host& h = page();
    if (!h.started || w <= 0 || hgt <= 0 || (w == h.frameW && hgt == h.frameH)) return;
    h.frameW = w;
    h.frameH = hgt;
    host::onSurfaceResized(w, hgt);
}

// The WebGL context was lost and is back: every texture is remade, the scene stays.
EMSCRIPTEN_KEEPALIVE int lh_context_restored() {
    Host& h = page();
    if (!h.started || !web::restoreContext(*h.renderer)) return 0;
    h.renderer->releaseAllTextures();
    host::onRendererReady(h.frameW, h.frameH, h.services);
    return 1;
}

// ============================================================================================
// [SECTION] replay mode
// ============================================================================================

// "" when the script is good, else "LINE: message".
EMSCRIPTEN_KEEPALIVE const char* lh_replay_load(const char* text) {
    Host& h = page();
    desktop::ReplayParse parsed = desktop::parseReplay(text ? text : "");
    if (!parsed.ok()) {
        h.answer = std::to_string(parsed.errorLine) + ": " + parsed.error;
        return h.answer.c_str();
    }
    h.replay.emplace(parsed.commands);
    h.frames = 0;
    h.stepsTaken = false;
    h.answer.clear();
    return h.answer.c_str();
}

// Runs frames until steps fall due and answers them as a JSON list (the runner plays them and
// asks again), or "done" when the script is over. The order within a frame is the desktop's:
// the clock, the due steps, then the frame.
EMSCRIPTEN_KEEPALIVE const char* lh_replay_next() {
    Host& h = page();
    if (!h.replay) return "done";
    for (;;) {
        if (!h.stepsTaken) {
            h.clock = double(h.frames) / 60.0;
            std::ostringstream o;
            int n = 0;
            h.replay->advance(h.clock, [&](const desktop::ReplayStep& s) {
                // In the order of ReplayStep::Kind; a key's name comes in "file".
                static const char* kinds[] = {"down", "move", "up", "cancel", "back", "background",
                                              "foreground", "screenshot", "quit", "close", "key"};
                auto* d = engine::Director::instance();
                engine::Vec2 view;
                if (d) {
                    engine::Size win = d->windowSize();
                    view = d->windowToView({s.x * win.width / 1024.0f, s.y * win.height / 768.0f});
                }
                o << (n++ ? "," : "") << "{\"kind\":\"" << kinds[int(s.kind)] << "\",\"x\":" << view.x
                  << ",\"y\":" << view.y << ",\"finger\":" << s.finger << ",\"line\":" << s.line << ",\"file\":\"" << jsonEscape(s.file) << "\"}";
            });
            h.stepsTaken = true;
            if (n) {
                h.answer = "[" + o.str() + "]";
                return h.answer.c_str();
            }
        }
        if (h.replay->finished(h.clock)) return "done";
        double next = double(h.frames + 1) / 60.0;
        web::setFrameDrawing(*h.renderer, h.measure == 1 || h.replay->screenshotDueBy(next) || h.replay->endsBy(next));
        // What happens in the step happens at the time it reaches, as on the desktop.
        h.clock = next;
        double start = h.measure ? emscripten_get_now() : 0;
        host::onFrame(kStep);
        if (h.measure) {
            double ms = emscripten_get_now() - start;
            Host::Timing& t = h.timings[h.scene.empty() ? "?" : h.scene];
            t.sum += ms;
            t.worst = std::max(t.worst, ms);
            ++t.frames;
            // Entering a room: its set-up frame and the transition that follows.
            if (h.clock - h.sceneSince <= 1.5) t.entryWorst = std::max(t.entryWorst, ms);
        }
        ++h.frames;
        h.stepsTaken = false;
    }
}

EMSCRIPTEN_KEEPALIVE void lh_set_frame_drawing(int on) {
    if (page().renderer) web::setFrameDrawing(*page().renderer, on != 0);
}

EMSCRIPTEN_KEEPALIVE double lh_clock() { return page().clock; }

// Replays time every frame from now on (the web benchmark): 1 drawing each, 2 without.
EMSCRIPTEN_KEEPALIVE void lh_measure(int mode) { page().measure = mode; }

// The frame times per screen, as JSON: {"Bath_View":{"frames":..,"mean":..,"worst":..,"entryWorst":..}}.
EMSCRIPTEN_KEEPALIVE const char* lh_timings() {
    Host& h = page();
    std::ostringstream o;
    o << "{";
    int n = 0;
    for (auto& [scene, t] : h.timings)
        o << (n++ ? "," : "") << "\"" << jsonEscape(scene) << "\":{\"frames\":" << t.frames << ",\"mean\":"
          << (t.frames ? t.sum / double(t.frames) : 0) << ",\"worst\":" << t.worst << ",\"entryWorst\":" << t.entryWorst << "}";
    o << "}";
    h.answer = o.str();
    return h.answer.c_str();
}

}  // extern "C"
// No main: the page starts the game with lh_start once its files are in.
int main() { return 0; }
