// The web host: the page's canvas, input and lifecycle (host/web/site/host.js) reach the game
// through the functions below, the browser's stand-in for the phone's host activity. In replay
// mode the page does not run on the clock: the test runner asks for the next due steps, plays
// them as real touch events and asks again, so frames are fixed 1/60 s steps as in a headless
// desktop run and the trace's times are the same.
//
// Index of this file:
// [SECTION] Calls into the page
// [SECTION] The page's host
// [SECTION] Parents' layer
// [SECTION] Start and frames
// [SECTION] Input and lifecycle
// [SECTION] Replay mode
// [SECTION] Monkey
#include <emscripten.h>
#include <emscripten/heap.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <map>
#include <set>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "app/AppDelegate.h"
#include "stand_in_activity.h"
#include "backend/null/null_backend.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "engine/sliced_decoder.h"
#include "platform/host/host_bridge.h"
#include "game_input.h"
#include "monkey.h"
#include "parents.h"
#include "parents_view.h"
#include "preferences.h"
#include "replay.h"
#include "session.h"
#include "settings.h"
#include "web_backend.h"
#include "web_page.h"
#include "web_settings.h"

//--------------------------------------------------------------------------------------------------
// [SECTION] Calls into the page
//--------------------------------------------------------------------------------------------------

// The page's Module.onLog (else the console) takes log lines, Module.onTrace trace lines.
EM_JS(void, lh_page_log_impl, (const char* line), {
    if (Module.onLog) Module.onLog(UTF8ToString(line)); else console.log(UTF8ToString(line));
});
EM_JS(void, lh_page_trace_impl, (const char* json), {
    if (Module.onTrace) Module.onTrace(UTF8ToString(json));
});
// Full screen is asked of the browser (parents.js); it may refuse, and says so itself.
EM_JS(void, lh_page_fullscreen, (int on), {
    if (window.lhParents) window.lhParents.fullscreen(!!on);
});

namespace {

constexpr float kStep = 1.0f / 60.0f;

//--------------------------------------------------------------------------------------------------
// [SECTION] The page's host
//--------------------------------------------------------------------------------------------------

struct Host {
    hostcommon::Session session{[this] { return clock; }};
    std::unique_ptr<hostcommon::StandInActivity> activity;
    engine::Services services;
    std::shared_ptr<engine::Renderer> renderer;
    double clock = 0;
    int frameW = 0, frameH = 0;
    // Touches through the parents' layer; the game in the background while the page is hidden
    // or the layer is over it, as under the desktop's minimised window.
    hostcommon::GameInput game;
    bool started = false;
    bool replayMode = false;
    // The parents' layer and what it keeps
    std::unique_ptr<web::LocalStorageSettings> store, playTime;
    std::map<std::string, std::string> settings;   // as loaded, rewritten when a parent changes one
    std::set<std::string> lockedKeys;              // the site's config.json says these: never stored
    std::unique_ptr<hostcommon::ParentsHost> bridge;
    std::unique_ptr<hostcommon::Parents> parents;
    std::unique_ptr<hostcommon::ParentsView> parentsView;
    bool fullscreen = false;                       // as last asked, or as the browser reported
    // Replay mode
    std::optional<hostcommon::ReplayPlayer> replay;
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

//--------------------------------------------------------------------------------------------------
// [SECTION] Parents' layer
//--------------------------------------------------------------------------------------------------

// What the parents' layer asks of the page. A page can neither quit nor lock the device.
class PageParents final : public hostcommon::ParentsHost {
public:
    explicit PageParents(Host& h) : h_(h) {}
    void pauseGame(bool paused) override { h_.game.setHeld(paused); }
    void cancelTouch(int finger) override { h_.game.cancelHeld(finger); }
    void gameBack() override { host::onBackKey(); }
    void quit() override {}
    bool canQuit() const override { return false; }
    bool canLock() const override { return false; }
    bool fullscreen() const override { return h_.fullscreen; }
    void setFullscreen(bool on) override {
        h_.fullscreen = on;
        engine::log("host: %s", on ? "full screen" : "windowed");
        // A replay stands for the headless desktop: the state only, the page's size stays.
        if (!h_.replayMode) lh_page_fullscreen(on ? 1 : 0);
    }
    void applyLock(bool, bool) override {}
    void setAudioLevel(float level) override { web::setMasterLevel(level); }
    void playRestTune() override { web::playHostSound("host_rest.ogg"); }
    void record(const char* event, std::vector<std::pair<std::string, engine::TraceValue>> fields) override {
        h_.session.recorder()->record(event, std::move(fields));
    }
    void log(const std::string& line) override { engine::log("%s", line.c_str()); }
    void savePreferences(const hostcommon::Preferences& p) override {
        h_.settings = hostcommon::mergePreferences(h_.settings, p);
        h_.store->save(hostcommon::userSettings(h_.settings, h_.lockedKeys));
    }
    void savePlayTime(const hostcommon::PlayTime& p) override { h_.playTime->save(hostcommon::writePlayTime(p)); }
    double wallClock() const override { return emscripten_date_now() / 1000; }

private:
    Host& h_;
};

// The user's stored settings over the site's defaults; what the site locks keeps its value.
void loadSettings(Host& h, const char* systemText) {
    std::string text = systemText ? systemText : "";
    // "!" and why: the page found a config.json it cannot use.
    if (!text.empty() && text[0] == '!') {
        engine::log("settings: %s", text.c_str() + 1);
        text.clear();
    }
    hostcommon::SettingsParse system = hostcommon::parseSettings(text);
    for (const std::string& p : system.problems) engine::log("settings: config.json: %s", p.c_str());
    h.store = std::make_unique<web::LocalStorageSettings>(web::LocalStorageSettings::kKey,
                                                          hostcommon::mergePreferences({}, hostcommon::Preferences{}));
    h.playTime = std::make_unique<web::LocalStorageSettings>(web::LocalStorageSettings::kPlayTimeKey,
                                                             hostcommon::writePlayTime({}));
    hostcommon::LayeredSettings layered = hostcommon::layerSettings(system.values, h.store->load());
    for (const std::string& p : layered.problems) engine::log("settings: config.json: %s", p.c_str());
    h.settings = std::move(layered.values);
    h.lockedKeys = std::move(layered.locked);
}

// What a previous load saved of the play-time limit, while one is set.
hostcommon::PlayTime loadPlayTime(Host& h) {
    std::vector<std::string> problems;
    hostcommon::PlayTime p = hostcommon::readPlayTime(h.playTime->load(), problems);
    for (const std::string& line : problems) engine::log("settings: %s: %s", h.playTime->where().c_str(), line.c_str());
    return p;
}

void makeParents(Host& h) {
    std::vector<std::string> problems;
    hostcommon::Preferences prefs = hostcommon::readPreferences(h.settings, problems);
    for (const std::string& p : problems) engine::log("settings: %s: %s", h.store->where().c_str(), p.c_str());
    h.bridge = std::make_unique<PageParents>(h);
    // A replay asks the questions a headless desktop run asks.
    unsigned seed = h.replayMode ? 1u : std::random_device{}();
    // A rest goes on over a reload.
    hostcommon::PlayTime played = prefs.timeLimitMinutes > 0 ? loadPlayTime(h) : hostcommon::PlayTime{};
    h.parents = std::make_unique<hostcommon::Parents>(*h.bridge, prefs, seed, played);
    h.parents->lockSettings(h.lockedKeys);
    h.game.setParents(h.parents.get());
}

// The parents' layer's time goes on every frame, before the game's; while it holds the game
// stopped, the game's last scene is drawn as it stands with the layer over it.
void frame(Host& h, float dt) {
    h.parents->update(dt, h.game.hidden());
    host::onFrame(dt);
    if (h.game.drawStopped())
        if (auto* d = engine::Director::instance()) d->drawScene();
}

}  // namespace

extern "C" {

//--------------------------------------------------------------------------------------------------
// [SECTION] Start and frames
//--------------------------------------------------------------------------------------------------

// Starts the game on the canvas of `frameWidth` by `frameHeight` pixels. `system` is the site's
// config.json as key=value lines (the defaults under the stored settings), `language` the
// browser's language tag.
EMSCRIPTEN_KEEPALIVE int lh_start(int frameWidth, int frameHeight, const char* system, const char* language,
                                  int mute, int replayMode) {
    Host& h = page();
    if (h.started) return 1;
    h.replayMode = replayMode != 0;
    h.session.traceTo([](const engine::TraceEvent& e) {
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
    h.session.logTo([](const std::string& line) { lh_page_log_impl(line.c_str()); });

    loadSettings(h, system);
    std::string code = hostcommon::languageCode(language ? language : "");
    if (code.empty()) code = "en";
    h.activity = std::make_unique<hostcommon::StandInActivity>(h.settings, code);
    makeParents(h);

    h.renderer = web::makeWebGLRenderer("#game");
    if (!h.renderer) return 0;
    engine::log("render: %s, frame %dx%d", h.renderer->name(), frameWidth, frameHeight);
    h.frameW = frameWidth;
    h.frameH = frameHeight;
    h.parents->setFrameSize(frameWidth, frameHeight);
    engine::Services& s = h.services;
    s.fonts = web::makeCanvasFonts();
    h.parentsView = std::make_unique<hostcommon::ParentsView>("/assets", s.fonts, code, webhost::arrived);
    s.renderer = std::make_shared<hostcommon::OverlayRenderer>(
        h.renderer, [&h](engine::Renderer& r, const engine::Viewport& v) { h.parentsView->draw(r, v, *h.parents); });
    // A replay runs faster than a clock, so it stays silent, as a headless desktop run does, or
    // (replayMode 2) plays but answers by the files' lengths on the game's clock.
    h.session.recordServices(
        s, web::makeWebAudio("assets/", mute || replayMode == 1, [] { return page().clock; }, "/assets", replayMode != 0),
        web::makeFetchHttp());
    // No threads here: a room's pictures decode a few milliseconds a frame during its entry.
    s.decoder = webhost::waitForArrival(engine::makeSlicedDecoder(0.006));
    s.assetDir = "/assets";

    AppDelegate::install();
    h.session.startGame(*h.activity, frameWidth, frameHeight, s);
    h.started = true;
    // A picture of the title still on its way is not drawn from its stand-in: the page holds
    // the frames that follow until it is in.
    web::setFrameDrawing(*h.renderer, lh_waiting() == 0);
    h.session.firstFrame();
    // The game's picture's own corner opens the gate too; its fit is known once it has started.
    h.parents->setGameCorner(hostcommon::replayGameCorner());
    web::setFrameDrawing(*h.renderer, true);
    h.parents->start();
    return 1;
}

EMSCRIPTEN_KEEPALIVE void lh_frame(float dt) {
    Host& h = page();
    if (!h.started) return;
    h.clock += dt;
    frame(h, dt);
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Input and lifecycle
//--------------------------------------------------------------------------------------------------

// phase 0 began, 1 moved, 2 ended, 3 cancelled; x and y in frame pixels from the top left.
// The parents' layer sees every touch first and says whether the game gets it too.
EMSCRIPTEN_KEEPALIVE void lh_touch(int phase, int finger, float x, float y) {
    Host& h = page();
    if (!h.started) return;
    using Phase = hostcommon::InputSink::Phase;
    if (phase >= 3) h.game.cancel(finger, {x, y});
    else h.game.touch(phase == 0 ? Phase::Began : phase == 1 ? Phase::Moved : Phase::Ended, finger, {x, y});
}

EMSCRIPTEN_KEEPALIVE void lh_back() {
    if (page().started) page().parents->key(hostcommon::HostKey::Back);
}

// Ctrl+Alt+P: the gate's question for a parent with a keyboard.
EMSCRIPTEN_KEEPALIVE void lh_parents_key() {
    if (page().started) page().parents->key(hostcommon::HostKey::Parents);
}

// The parents' layer for the browser suites: its screen, the preferences in force, the settings
// the site locked and the middles of its places in frame pixels, {"screen":"Panel",
// "loudnessPercent":..,"timeLimitMinutes":..,"locked":[..],"corner":[x,y],"keys":[[x,y],..],..}
// (the keypad's keys in layout order).
EMSCRIPTEN_KEEPALIVE const char* lh_parents_state() {
    Host& h = page();
    if (!h.parents) return "{}";
    const hostcommon::ParentsLayout& l = h.parents->layout();
    auto mid = [](const hostcommon::Box& b) {
        std::ostringstream o;
        o << "[" << b.x + b.w / 2 << "," << b.y + b.h / 2 << "]";
        return o.str();
    };
    auto row = [&](const auto& boxes) {
        std::string out = "[";
        for (const auto& b : boxes) out += (out.size() > 1 ? "," : "") + mid(b);
        return out + "]";
    };
    static const char* kScreens[] = {"Play", "Question", "Panel", "Rest"};
    std::ostringstream o;
    const hostcommon::Preferences& p = h.parents->preferences();
    o << "{\"screen\":\"" << kScreens[int(h.parents->screen())] << "\",\"loudnessPercent\":" << p.loudnessPercent
      << ",\"timeLimitMinutes\":" << p.timeLimitMinutes << ",\"locked\":[";
    for (auto k = h.lockedKeys.begin(); k != h.lockedKeys.end(); ++k)
        o << (k == h.lockedKeys.begin() ? "" : ",") << engine::jsonString(*k);
    o << "],\"corner\":" << mid(l.corner) << ",\"keys\":" << row(l.keys) << ",\"back\":" << mid(l.back)
      << ",\"fullscreen\":" << mid(l.fullscreen) << ",\"loudness\":" << row(l.loudness)
      << ",\"timeLimit\":" << row(l.timeLimit) << "}";
    h.answer = o.str();
    return h.answer.c_str();
}

// The browser entered or left full screen (a refusal, or the browser's own way out).
EMSCRIPTEN_KEEPALIVE void lh_fullscreen_changed(int on) { page().fullscreen = on != 0; }

// A hidden page may never be shown again (closed, or dropped by the browser): what the
// play-time limit counted is kept now, as a quit keeps it on the desktop.
EMSCRIPTEN_KEEPALIVE void lh_background() {
    Host& h = page();
    if (!h.started) return;
    h.game.setHidden(true);
    h.parents->keepPlayTime();
}

EMSCRIPTEN_KEEPALIVE void lh_foreground() {
    Host& h = page();
    if (h.started) h.game.setHidden(false);
}

EMSCRIPTEN_KEEPALIVE void lh_resize(int w, int hgt) {
    Host& h = page();
    if (!h.started || w <= 0 || hgt <= 0 || (w == h.frameW && hgt == h.frameH)) return;
    h.frameW = w;
    h.frameH = hgt;
    h.parents->setFrameSize(w, hgt);
    host::onSurfaceResized(w, hgt);
    h.parents->setGameCorner(hostcommon::replayGameCorner());
}

// The WebGL context was lost and is back: every texture is remade, the scene stays.
EMSCRIPTEN_KEEPALIVE int lh_context_restored() {
    Host& h = page();
    if (!h.started || !web::restoreContext(*h.renderer)) return 0;
    h.renderer->releaseAllTextures();
    host::onRendererReady(h.frameW, h.frameH, h.services);
    return 1;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Replay mode
//--------------------------------------------------------------------------------------------------

// "" when the script is good, else "LINE: message".
EMSCRIPTEN_KEEPALIVE const char* lh_replay_load(const char* text) {
    Host& h = page();
    hostcommon::ReplayParse parsed = hostcommon::parseReplay(text ? text : "");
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
            h.replay->advance(h.clock, [&](const hostcommon::ReplayStep& s) {
                o << (n++ ? "," : "") << hostcommon::replayStepJson(s, hostcommon::replayPointInView(s));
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
        frame(h, kStep);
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
        o << (n++ ? "," : "") << engine::jsonString(scene) << ":{\"frames\":" << t.frames << ",\"mean\":"
          << (t.frames ? t.sum / double(t.frames) : 0) << ",\"worst\":" << t.worst << ",\"entryWorst\":" << t.entryWorst << "}";
    o << "}";
    h.answer = o.str();
    return h.answer.c_str();
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Monkey
//--------------------------------------------------------------------------------------------------

// The monkey (host/common), the desktop's --monkey, for `seconds` of fixed 1/60 s frames in one
// call (the page's own loop waits meanwhile), on the page's clock. Answers
// {"clean":..,"screens":[..],"summary":".."}, the summary as the desktop prints it.
EMSCRIPTEN_KEEPALIVE const char* lh_monkey(unsigned seed, double seconds) {
    Host& h = page();
    if (!h.started) return "{}";
    hostcommon::MonkeyOptions m;
    m.seed = seed;
    m.seconds = seconds;
    const double from = h.clock;
    m.stepping = [from](double reached) { page().clock = from + reached; };
    // The module's heap only grows: its size is its high-water mark.
    m.peakMemoryKb = [] { return long(emscripten_get_heap_size() / 1024); };
    hostcommon::Monkey monkey(m);
    monkey.run();
    // The monkey tries odd frame sizes; the canvas keeps its own.
    host::onSurfaceResized(h.frameW, h.frameH);
    const hostcommon::MonkeyReport& r = monkey.report();
    std::ostringstream o;
    o << "{\"clean\":" << (r.clean() ? "true" : "false") << ",\"screens\":[";
    for (size_t i = 0; i < r.screens.size(); ++i) o << (i ? "," : "") << engine::jsonString(r.screens[i]);
    o << "],\"summary\":" << engine::jsonString(r.summary()) << "}";
    h.answer = o.str();
    return h.answer.c_str();
}

}  // extern "C"
// No main: the page starts the game with lh_start once its files are in.
int main() { return 0; }
