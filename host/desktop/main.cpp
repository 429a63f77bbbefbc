// little-hooves: the desktop host. It plays the phone's host activity: opens the window (or
// none, headless), feeds the native entry points, turns mouse, touch and keys into the game's
// input, runs replay scripts and writes traces.
//
// Index of this file:
// [SECTION] Set-up: the host's state, screenshots and the trace file
// [SECTION] Input: replay steps and window events to the entry points
// [SECTION] Loops: windowed (wall clock) and headless (fixed 1/60 s steps)
// [SECTION] Start-up steps, in the order main() takes them (the session start is host/common's)
#include <SDL.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GoogleAnalytics.h"
#include "asset_search.h"
#include "backend/null/null_backend.h"
#include "cli.h"
#include "decode_pool.h"
#include "net/curl_http.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/printable.h"
#include "platform/host/host_bridge.h"
#include "monkey.h"
#include "game_input.h"
#include "parents.h"
#include "parents_view.h"
#include "preferences.h"
#include "replay.h"
#include "sdl_backend.h"
#include "session.h"
#include "settings_file.h"
#include "window_identity.h"
#include "single_instance.h"
#include "stand_in_activity.h"
#include "window_input.h"
#include "x11_window.h"


namespace {

using hostcommon::ReplayStep;

constexpr float kStep = 1.0f / 60.0f;

//--------------------------------------------------------------------------------------------------
// [SECTION] Set-up
//--------------------------------------------------------------------------------------------------

// The host's messages go through a copy of standard error made at start: the audio device is
// probed on a worker with standard error silenced (drivers print their own complaints), and
// our lines must still get through meanwhile.
FILE* hostErr() {
    static FILE* out = [] {
        int fd = ::dup(2);
        FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
        if (f) std::setvbuf(f, nullptr, _IOLBF, 0);
        return f ? f : stderr;
    }();
    return out;
}

// LH_STARTUP_TIMES=1: each start-up phase's end, in milliseconds since main() began, on
// standard error once the first frame is presented (scripts/bench reads it). Never in the log
// or the trace, which must not change from run to run.
class StartupTimes {
public:
    StartupTimes() : on_(std::getenv("LH_STARTUP_TIMES") != nullptr), start_(SDL_GetPerformanceCounter()) {}
    void mark(const char* phase) {
        if (on_) marks_.emplace_back(phase, ms());
    }
    void report() {
        if (!on_ || marks_.empty()) return;
        std::string line = "startup:";
        for (const auto& [phase, at] : marks_) line += " " + phase + "=" + std::to_string(at);
        std::fprintf(hostErr(), "%s\n", line.c_str());
        std::fflush(hostErr());
        marks_.clear();
    }

private:
    double ms() const {
        return double(SDL_GetPerformanceCounter() - start_) * 1000.0 / double(SDL_GetPerformanceFrequency());
    }
    bool on_;
    Uint64 start_;
    std::vector<std::pair<std::string, double>> marks_;
};

struct Host {
    desktop::Options options;
    std::optional<hostcommon::ReplayPlayer> replay;
    std::ofstream trace;
    double clock = 0;                  // simulated seconds since start: trace and replay time
    SDL_Window* window = nullptr;
    std::shared_ptr<engine::Renderer> renderer;
    int frameW = 0, frameH = 0;
    hostcommon::GameInput game;        // touches through the parents' layer; minimised or under it
    bool quit = false;
    int exitCode = 0;
    bool traceLost = false;
    engine::Services services;
    std::unique_ptr<desktop::WindowInput> input;   // the mouse and the replay are finger 0
    std::shared_ptr<engine::Audio> mixer;          // under the recording wrapper: the cap goes here
    std::map<std::string, std::string> settings;   // as read, rewritten when a parent changes one
    std::set<std::string> lockedSettings;          // by the system's file: never written to the user's
    bool headlessFullscreen = false;
    // The window's size out of full screen: what leaving full screen goes back to and what is
    // saved, never the screen's own size.
    int windowedW = 0, windowedH = 0;
    bool placeWhenWindowed = false;     // started full screen: centre the window when it leaves
    std::unique_ptr<hostcommon::Parents> parents;
    std::unique_ptr<hostcommon::ParentsView> parentsView;
    std::unique_ptr<desktop::SettingsFile> settingsStore;
    std::unique_ptr<hostcommon::StandInActivity> activity;
    std::unique_ptr<desktop::SingleInstance> instance;
    Uint64 nextReclaim = 0;             // the lock's next try at taking the screen back (ms)
    bool reclaimLogged = false;
    // Last, so it goes first: the log sink lets go before the trace file closes.
    hostcommon::Session session{[this] { return clock; }};
};

// The host's own outputs (a trace, a screenshot) that could not be written make the exit status.
constexpr int kOutputLost = 5;

bool screenshot(Host& h, const std::string& file) {
    engine::Image img;
    if (!h.renderer || !h.renderer->readFrame(img)) {
        engine::log("screenshot: no frame to write to %s", file.c_str());
        h.exitCode = kOutputLost;
        return false;
    }
    if (!sdl::writePng(file, img)) {
        h.exitCode = kOutputLost;
        return false;
    }
    return true;
}

// One trace line, flushed so a crash loses nothing; a write that fails ends the run (the
// trace is what the run was for) with one message on standard error.
void writeTrace(Host& h, const engine::TraceEvent& e) {
    if (h.traceLost) return;
    h.trace << e.toJson() << '\n' << std::flush;
    if (h.trace) return;
    h.traceLost = true;
    h.quit = true;
    h.exitCode = kOutputLost;
    std::fprintf(hostErr(), "little-hooves: cannot write the trace to %s (%s)\n",
                 engine::quoted(h.options.trace).c_str(), std::strerror(errno));
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Input
//--------------------------------------------------------------------------------------------------

using Phase = hostcommon::InputSink::Phase;

void refit(Host& h);

void setFullscreen(Host& h, bool on) {
    if (h.window) {
        SDL_SetWindowFullscreen(h.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!on) {
            // SDL keeps no minimum size for a window made full screen: set it again each time.
            SDL_SetWindowMinimumSize(h.window, desktop::kMinWindowWidth, desktop::kMinWindowHeight);
            if (h.windowedW > 0) SDL_SetWindowSize(h.window, h.windowedW, h.windowedH);
            if (h.placeWhenWindowed)
                SDL_SetWindowPosition(h.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            h.placeWhenWindowed = false;
        }
        refit(h);
    } else {
        h.headlessFullscreen = on;
    }
    engine::log("host: %s", on ? "full screen" : "windowed");
}

bool isFullscreen(const Host& h) {
    return h.window ? (SDL_GetWindowFlags(h.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 : h.headlessFullscreen;
}

// What the parents' layer asks of this host.
class ParentsBridge final : public hostcommon::ParentsHost {
public:
    explicit ParentsBridge(Host& h) : h_(h) {}
    void pauseGame(bool paused) override { h_.game.setHeld(paused); }
    void cancelTouch(int finger) override { h_.game.cancelHeld(finger); }
    void gameBack() override { host::onBackKey(); }
    void quit() override { h_.quit = true; }
    bool fullscreen() const override { return isFullscreen(h_); }
    void setFullscreen(bool on) override { ::setFullscreen(h_, on); }
    void applyLock(bool locked, bool hideCursor) override {
        if (!h_.window) return;
        SDL_SetWindowKeyboardGrab(h_.window, locked ? SDL_TRUE : SDL_FALSE);
        desktop::x11OnEveryDesktop(h_.window, locked);
        SDL_ShowCursor(locked || hideCursor ? SDL_DISABLE : SDL_ENABLE);
    }
    void setAudioLevel(float level) override { if (h_.mixer) sdl::setMasterVolume(*h_.mixer, level); }
    void playRestTune() override { if (h_.mixer) sdl::playHostSound(*h_.mixer, "host_rest.ogg"); }
    void record(const char* event, std::vector<std::pair<std::string, engine::TraceValue>> fields) override {
        h_.session.recorder()->record(event, std::move(fields));
    }
    void log(const std::string& line) override { engine::log("%s", line.c_str()); }
    void savePreferences(const hostcommon::Preferences& p) override {
        hostcommon::Preferences saved = p;
        if (h_.window && h_.windowedW > 0) {
            saved.windowWidth = h_.windowedW;
            saved.windowHeight = h_.windowedH;
        }
        h_.settings = hostcommon::mergePreferences(h_.settings, saved);
        h_.settingsStore->save(hostcommon::userSettings(h_.settings, h_.lockedSettings));
    }
    void savePlayTime(const hostcommon::PlayTime& p) override { playTime_.save(hostcommon::writePlayTime(p)); }
    hostcommon::PlayTime loadPlayTime() {
        std::error_code ec;
        if (!std::filesystem::exists(playTime_.where(), ec)) return {};
        std::vector<std::string> problems;
        hostcommon::PlayTime p = hostcommon::readPlayTime(playTime_.load(), problems);
        for (const std::string& line : problems) engine::log("settings: %s: %s", playTime_.where().c_str(), line.c_str());
        return p;
    }

private:
    Host& h_;
    desktop::SettingsFile playTime_{desktop::playTimePath()};
};

void runReplayStep(Host& h, const ReplayStep& s) {
    const engine::Vec2 view = hostcommon::replayPointInView(s);
    switch (s.kind) {
    case ReplayStep::Kind::Down: h.game.touch(Phase::Began, s.finger, view); break;
    case ReplayStep::Kind::Move: h.game.touch(Phase::Moved, s.finger, view); break;
    case ReplayStep::Kind::Up: h.game.touch(Phase::Ended, s.finger, view); break;
    case ReplayStep::Kind::Cancel: h.game.cancel(s.finger, view); break;
    case ReplayStep::Kind::Back: h.parents->key(hostcommon::HostKey::Back); break;
    case ReplayStep::Kind::Background: h.game.setHidden(true); break;
    case ReplayStep::Kind::Foreground: h.game.setHidden(false); break;
    case ReplayStep::Kind::Screenshot: screenshot(h, s.file); break;
    case ReplayStep::Kind::Quit: h.quit = true; break;
    case ReplayStep::Kind::Close: h.parents->closeRequest(); break;
    case ReplayStep::Kind::Key: h.parents->key(hostcommon::hostKeyFromName(s.file).value_or(hostcommon::HostKey::Other)); break;
    }
}

// A size the window takes while not full screen is the one to keep, unless it is the whole
// screen's: that is full screen still on its way out, not a window to go back to.
void noteWindowedSize(Host& h, int w, int hgt) {
    if (SDL_GetWindowFlags(h.window) & SDL_WINDOW_FULLSCREEN) return;
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(h.window)), &screen) == 0 && w >= screen.w &&
        hgt >= screen.h)
        return;
    h.windowedW = w;
    h.windowedH = hgt;
}

void refit(Host& h) {
    int w = 0, h2 = 0, ww = 0, wh = 0;
    SDL_GetWindowSize(h.window, &ww, &wh);
    noteWindowedSize(h, ww, wh);
    if (!sdl::rendererOutputSize(*h.renderer, w, h2) || w <= 0 || h2 <= 0) return;
    h.input->setSizes(ww, wh, w, h2);
    if (w == h.frameW && h2 == h.frameH) return;
    h.frameW = w;
    h.frameH = h2;
    if (h.parents) h.parents->setFrameSize(w, h2);
    host::onSurfaceResized(w, h2);
    if (h.parents) h.parents->setGameCorner(hostcommon::replayGameCorner());
}

// What the window's events mean for the game.
class WindowSink final : public hostcommon::InputSink {
public:
    explicit WindowSink(Host& h) : h_(h) {}
    void touch(Phase phase, int finger, float x, float y) override { h_.game.touch(phase, finger, {x, y}); }
    void back() override { h_.parents->key(hostcommon::HostKey::Back); }
    void background() override { h_.game.setHidden(true); }
    void foreground() override { h_.game.setHidden(false); }
    void resized() override { refit(h_); }
    void toggleFullscreen() override { h_.parents->key(hostcommon::HostKey::Fullscreen); }
    void key(hostcommon::HostKey k) override { h_.parents->key(k); }
    void audioDeviceAdded() override { if (h_.mixer) sdl::openAudioDeviceLater(*h_.mixer); }
    void deviceReset() override {
        // The graphics context is gone: every texture is remade, the scene stays.
        h_.renderer->releaseAllTextures();
        host::onRendererReady(h_.frameW, h_.frameH, h_.services);
    }
    void quit() override { h_.parents->closeRequest(); }

private:
    Host& h_;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Loops
//--------------------------------------------------------------------------------------------------

// The parents' layer's time goes on every frame; while it holds the game stopped, the game's
// last scene is drawn as it stands (no time passes in it) with the layer over it.
void parentsFrame(Host& h, double dt) {
    h.parents->update(dt, h.game.hidden());
}

void drawStoppedGame(Host& h) {
    if (!h.game.drawStopped()) return;
    if (auto* d = engine::Director::instance()) d->drawScene();
}

// SIGTERM or SIGINT: set by the handler, acted on at the next frame.
volatile std::sig_atomic_t gStopSignal = 0;

// Signals come from the system or a grown-up at a terminal, never from a child's keys: they end
// the run cleanly whatever the lock says, with what was saved left as it is.
bool stopSignalled(Host& h) {
    if (!gStopSignal) return false;
    engine::log("host: %s, quitting", gStopSignal == SIGINT ? "SIGINT" : "SIGTERM");
    h.session.recorder()->record("host.quit", {{"reason", std::string("signal")}});
    gStopSignal = 0;
    h.quit = true;
    return true;
}

bool limitReached(Host& h) {
    if (h.quit || stopSignalled(h)) return true;
    if (h.options.seconds > 0) return h.clock + 1e-9 >= h.options.seconds;
    return false;
}

void runHeadless(Host& h) {
    unsigned long frames = 0;
    for (;;) {
        h.clock = double(frames) / 60.0;
        if (h.replay) h.replay->advance(h.clock, [&](const ReplayStep& s) { runReplayStep(h, s); });
        if (limitReached(h)) break;
        if (h.replay && h.options.seconds <= 0 && h.replay->finished(h.clock)) break;
        // Only frames a screenshot will read are drawn: that is most of the headless time.
        double next = double(frames + 1) / 60.0;
        bool last = (h.options.seconds > 0 && next + 1e-9 >= h.options.seconds) ||
                    (h.replay && h.options.seconds <= 0 && h.replay->endsBy(next));
        bool wanted = (h.replay && h.replay->screenshotDueBy(next)) || (!h.options.screenshot.empty() && last);
        sdl::setFrameDrawing(*h.renderer, wanted || h.options.drawEveryFrame);
        // What happens in the step happens at the time it reaches: a 1 s timer fires at t 1.
        h.clock = next;
        parentsFrame(h, kStep);
        if (h.quit) break;
        host::onFrame(kStep);
        drawStoppedGame(h);
        ++frames;
    }
    // Simulated time outruns the network: let requests still on their way finish (for a few
    // seconds of real time) so their answers reach the game and the trace.
    sdl::setFrameDrawing(*h.renderer, false);
    const Uint64 start = SDL_GetTicks64();
    while (h.services.http && h.services.http->inFlight() > 0 && SDL_GetTicks64() - start < 5000) {
        SDL_Delay(5);
        host::onFrame(0);
    }
}

// --monkey: seeded random input instead of a script, the game checked after every frame; the
// summary goes to standard output, and a broken invariant makes the exit status 3.
void runMonkey(Host& h) {
    hostcommon::MonkeyOptions m;
    m.seed = *h.options.monkey;
    m.seconds = h.options.seconds;
    m.toddler = h.options.toddler;
    // The monkey's hands take the host's own way in, the parents' layer first, and the layer's
    // time goes on before every step as in the other loops.
    m.stepping = [&h](double reached) {
        h.clock = reached;
        parentsFrame(h, kStep);
    };
    m.host.touch = [&h](Phase phase, int finger, float x, float y) { h.game.touch(phase, finger, {x, y}); };
    m.host.cancel = [&h](int finger, float x, float y) { h.game.cancel(finger, {x, y}); };
    m.host.back = [&h] { h.parents->key(hostcommon::HostKey::Back); };
    m.host.lifecycle = [&h](bool background) { h.game.setHidden(background); };
    m.host.resized = [&h](int w, int hgt) {
        h.frameW = w;
        h.frameH = hgt;
        h.parents->setFrameSize(w, hgt);
        host::onSurfaceResized(w, hgt);
    };
    m.host.gameInBackground = [&h] { return h.game.inBackground(); };
    m.peakMemoryKb = [] {
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        return long(ru.ru_maxrss);
    };
    hostcommon::Monkey monkey(m);
    // Only the last frame is read (by --screenshot), unless every frame is asked for.
    auto drawNext = [&] {
        bool last = h.clock + 1.0 / 60 + 1e-9 >= m.seconds;
        sdl::setFrameDrawing(*h.renderer, h.options.drawEveryFrame || (last && !h.options.screenshot.empty()));
    };
    drawNext();
    while (!h.quit && !stopSignalled(h) && monkey.frame()) {
        h.clock = monkey.report().simulatedSeconds;
        drawNext();
    }
    monkey.finish();
    std::fputs(monkey.report().summary().c_str(), stdout);
    if (!monkey.report().clean()) h.exitCode = 3;
}

// Under the lock the window keeps the screen: minimised, hidden, out of full screen or left
// without the focus (another program took it), it takes them back, a few times a second at most.
void holdTheScreen(Host& h) {
    if (!h.window || !h.parents->preferences().lock) return;
    const Uint32 f = SDL_GetWindowFlags(h.window);
    const bool held = !(f & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) && (f & SDL_WINDOW_INPUT_FOCUS) &&
                      (f & SDL_WINDOW_FULLSCREEN_DESKTOP) && SDL_GetWindowKeyboardGrab(h.window);
    const Uint64 now = SDL_GetTicks64();
    if (held || now < h.nextReclaim) return;
    h.nextReclaim = now + 250;
    if (!h.reclaimLogged) engine::log("host: child lock: the window takes the screen and the keyboard back");
    h.reclaimLogged = true;
    desktop::x11OnEveryDesktop(h.window, true);   // a window mapped again is managed afresh
    SDL_ShowWindow(h.window);
    if (f & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(h.window);
    if (!(f & SDL_WINDOW_FULLSCREEN_DESKTOP)) SDL_SetWindowFullscreen(h.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_RaiseWindow(h.window);
    SDL_SetWindowInputFocus(h.window);
    SDL_SetWindowKeyboardGrab(h.window, SDL_TRUE);
}

void runWindowed(Host& h, desktop::SingleInstance* instance) {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double dt = 0;
    while (!h.quit) {
        SDL_Event e;
        if (h.game.hidden() ? SDL_WaitEventTimeout(&e, 50) : SDL_PollEvent(&e)) {
            do h.input->handle(e);
            while (SDL_PollEvent(&e));
        }
        if (instance && instance->raiseRequested()) {
            // A second launch: this window comes to the front instead.
            SDL_RestoreWindow(h.window);
            SDL_RaiseWindow(h.window);
            engine::log("host: a second launch raised this window");
        }
        if (desktop::x11WindowGone()) {
            std::fprintf(hostErr(), "little-hooves: the window was destroyed by another program\n");
            h.exitCode = desktop::kWindowGone;
            break;
        }
        if (h.quit) break;
        holdTheScreen(h);
        sdl::pollAudio(*h.mixer);
        h.clock += dt;
        if (h.replay) h.replay->advance(h.clock, [&](const ReplayStep& s) { runReplayStep(h, s); });
        if (limitReached(h)) break;
        // The window cannot be read back after it is presented: a frame a screenshot reads goes
        // through a frame texture, every other one straight to the window.
        bool read = !h.options.screenshot.empty() || (h.replay && h.replay->screenshotDueBy(h.clock + 0.1));
        sdl::setFramesReadable(*h.renderer, read);
        Uint64 frameStart = SDL_GetPerformanceCounter();
        parentsFrame(h, dt);
        if (h.quit) break;
        host::onFrame(float(dt));
        drawStoppedGame(h);
        // Without vsync (or while it is not honoured) do not spin faster than 60 frames a second.
        double spent = double(SDL_GetPerformanceCounter() - frameStart) / double(freq);
        if (spent < kStep) SDL_Delay(Uint32((kStep - spent) * 1000.0));
        Uint64 now = SDL_GetPerformanceCounter();
        // A stall (a dragged window, a debugger) must not fast-forward the game.
        dt = std::min(double(now - last) / double(freq), 0.1);
        last = now;
    }
}

int noDisplay(const char* why) {
    std::fprintf(stderr,
                 "little-hooves: no display available (%s).\n"
                 "To run without a window: little-hooves --headless --seconds 10 [--screenshot shot.png]\n",
                 why);
    return 2;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Start-up steps, in the order main() takes them
//--------------------------------------------------------------------------------------------------

// What a step that stops the run leaves main() to return.
using Stop = std::optional<int>;

void takeSignals() {
    struct sigaction stop {};
    stop.sa_handler = [](int sig) { gStopSignal = sig; };
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    // Past a file-size limit a write fails like any other (the settings, a trace) instead of
    // ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    // SDL would turn the signals into a window close, which the child lock ignores.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

void tuneMemory() {
#ifdef M_MMAP_THRESHOLD
    // Decoded pictures are large and short-lived (let go once uploaded, often freed on another
    // thread than the one that made them): mapped on their own, their pages go back at once
    // instead of staying in a heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    sdl::keepLargeBlocksForSdl();
}

Stop readCommandLine(Host& h, int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    desktop::CliResult cli = desktop::parseCommandLine(args);
    if (!cli.out.empty()) std::fputs(cli.out.c_str(), stdout);
    if (!cli.err.empty()) std::fputs(engine::printable(cli.err, true).c_str(), stderr);
    if (cli.exit) return cli.exitCode;
    h.options = cli.options;
    return {};
}

// A bad script stops the run before any window opens.
Stop loadReplay(Host& h) {
    const desktop::Options& o = h.options;
    if (o.replay.empty()) return {};
    std::string text, why;
    if (!engine::readBoundedFile(o.replay, hostcommon::kMaxReplayBytes, text, why)) {
        std::fprintf(stderr, "little-hooves: cannot read replay %s (%s)\n", engine::quoted(o.replay).c_str(),
                     why.c_str());
        return 1;
    }
    hostcommon::ReplayParse parsed = hostcommon::parseReplay(text);
    if (!parsed.ok()) {
        // FILE:LINE names the line; the parser's own "line N: " would name it twice.
        std::string what = parsed.error;
        const std::string own = "line " + std::to_string(parsed.errorLine) + ": ";
        if (what.rfind(own, 0) == 0) what.erase(0, own.size());
        std::fprintf(stderr, "little-hooves: %s:%d: %s\n", engine::printable(o.replay).c_str(), parsed.errorLine,
                     what.c_str());
        return 1;
    }
    h.replay.emplace(parsed.commands);
    return {};
}

Stop openTrace(Host& h) {
    const desktop::Options& o = h.options;
    if (o.trace.empty()) return {};
    h.trace.open(o.trace, std::ios::trunc);
    if (!h.trace) {
        std::fprintf(stderr, "little-hooves: cannot write the trace to %s (%s)\n", engine::quoted(o.trace).c_str(),
                     std::strerror(errno));
        return kOutputLost;
    }
    h.session.traceTo([&h](const engine::TraceEvent& e) { writeTrace(h, e); });
    return {};
}

void startLogging(Host& h) {
    h.session.logTo([](const std::string& line) { std::fprintf(hostErr(), "%s\n", line.c_str()); });
}

Stop findAssets(const Host& h, std::string& assetDir) {
    const desktop::AssetChoice assets =
        desktop::findAssetDir({h.options.assets, std::getenv(desktop::kAssetVariable), desktop::programDir()});
    if (assets.dir.empty()) {
        engine::setLogSink(nullptr);
        std::fprintf(stderr, "little-hooves: no usable asset folder; looked at: %s\n",
                     engine::printable(assets.looked).c_str());
        return 4;
    }
    assetDir = assets.dir;
    engine::log("assets: %s", assetDir.c_str());
    return {};
}

// The stored settings, the language and the stand-in activity that answers the game with them.
std::string loadSettings(Host& h) {
    const desktop::Options& o = h.options;
    h.settingsStore = std::make_unique<desktop::SettingsFile>(desktop::settingsPath());
    h.settings = h.settingsStore->load();
    if (std::string system = desktop::systemSettingsPath(); !system.empty()) {
        // The machine's defaults first, the user's over them but for what they lock.
        hostcommon::LayeredSettings layered = hostcommon::layerSettings(desktop::loadSettings(system), h.settings);
        for (const std::string& p : layered.problems) engine::log("settings: %s: %s", system.c_str(), p.c_str());
        std::string locked;
        for (const std::string& k : layered.locked) locked += (locked.empty() ? "" : ", ") + k;
        engine::log("settings: system defaults from %s%s%s", system.c_str(), locked.empty() ? "" : ", locked: ",
                    locked.c_str());
        h.settings = std::move(layered.values);
        h.lockedSettings = std::move(layered.locked);
    }
    std::string language = o.language.empty() ? desktop::environmentLanguage() : hostcommon::languageCode(o.language);
    h.activity = std::make_unique<hostcommon::StandInActivity>(h.settings, language);
    return language;
}

// The parents' preferences: the file's, then this run's flags over them.
hostcommon::Preferences readPreferences(Host& h) {
    const desktop::Options& o = h.options;
    std::vector<std::string> problems;
    hostcommon::Preferences prefs = hostcommon::readPreferences(h.settings, problems);
    for (const std::string& p : problems)
        engine::log("settings: %s: %s", h.settingsStore->where().c_str(), p.c_str());
    if (o.fullscreen) prefs.fullscreen = true;
    if (o.windowed) prefs.fullscreen = false;
    if (o.lock) prefs.lock = *o.lock;
    if (o.hideCursor) prefs.hideCursor = true;
    if (o.loudness) prefs.loudnessPercent = *o.loudness;
    if (o.timeLimit) prefs.timeLimitMinutes = *o.timeLimit;
    if (!o.sizeGiven && !o.headless && prefs.windowWidth > 0) {
        h.options.width = prefs.windowWidth;
        h.options.height = prefs.windowHeight;
    }
    return prefs;
}

void makeParents(Host& h, ParentsBridge& bridge, const hostcommon::Preferences& prefs) {
    // Headless runs ask the same questions every time, so a replay can answer them.
    unsigned seed = h.options.headless ? 1u : std::random_device{}();
    // A limit's rest goes on after a restart.
    hostcommon::PlayTime played = prefs.timeLimitMinutes > 0 ? bridge.loadPlayTime() : hostcommon::PlayTime{};
    h.parents = std::make_unique<hostcommon::Parents>(bridge, prefs, seed, played);
    h.parents->lockSettings(h.lockedSettings);
    h.game.setParents(h.parents.get());
}

Stop openOffscreen(Host& h) {
    h.renderer = sdl::makeOffscreenRenderer();
    h.frameW = h.options.width;
    h.frameH = h.options.height;
    if (!h.renderer) {
        engine::setLogSink(nullptr);
        return 1;
    }
    return {};
}

// SDL's video, quietly: display libraries that find nothing print their own complaints, and
// ours says it. SDL falls back to its invisible drivers when no display answers; a window
// nobody can see is no window, unless those drivers were asked for by name.
Stop startVideo(StartupTimes& startup) {
    desktop::WindowInput::setHints();
    desktop::nameTheApplication();
    int saved = ::dup(2), null = ::open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) ::dup2(null, 2);
    int videoFailed = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    startup.mark("video");
    if (saved >= 0) {
        ::dup2(saved, 2);
        ::close(saved);
    }
    if (null >= 0) ::close(null);
    if (videoFailed != 0) {
        engine::setLogSink(nullptr);
        return noDisplay(SDL_GetError());
    }
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_Quit();
        engine::setLogSink(nullptr);
        return noDisplay("no X11 or Wayland display found");
    }
    return {};
}

// One game at a time: a second launch raises the running window and stops here, once it is
// known that there is a display to show one on.
Stop claimSingleInstance(Host& h) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    h.instance = std::make_unique<desktop::SingleInstance>(runtime ? runtime : "");
    if (h.instance->role() != desktop::SingleInstance::Role::Second) return {};
    if (h.instance->raised()) std::puts("little-hooves: already running; its window was asked to come to the front");
    else std::printf("little-hooves: already running, but its window could not be asked to come to the front (%s)\n",
                     h.instance->notRaised().c_str());
    SDL_Quit();
    engine::setLogSink(nullptr);
    return 0;
}

Stop openWindow(Host& h, const hostcommon::Preferences& prefs, const std::string& assetDir, StartupTimes& startup) {
    const desktop::Options& o = h.options;
    const bool full = prefs.fullscreen || prefs.lock;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Full screen from the start is made at the screen's size: with no window manager (a
    // kiosk session) nobody else would grow the window, and the picture would be drawn for
    // a screen the window does not cover.
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = o.width, hgt = o.height;
    // A size saved on a larger screen opens within this one (what the desktop leaves free of
    // panels), down to the minimum.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        w = std::max(desktop::kMinWindowWidth, std::min(w, usable.w));
        hgt = std::max(desktop::kMinWindowHeight, std::min(hgt, usable.h));
    }
    h.windowedW = w;
    h.windowedH = hgt;
    SDL_DisplayMode desk{};
    if (full && SDL_GetDesktopDisplayMode(0, &desk) == 0) {
        x = y = 0;
        w = desk.w;
        hgt = desk.h;
        h.placeWhenWindowed = true;
    }
    h.window = SDL_CreateWindow("Little Hooves", x, y, w, hgt, flags);
    startup.mark("window");
    if (h.window) h.renderer = sdl::makeWindowRenderer(h.window);
    startup.mark("renderer");
    if (!h.renderer) {
        std::string why = SDL_GetError();
        if (h.window) SDL_DestroyWindow(h.window);
        SDL_Quit();
        engine::setLogSink(nullptr);
        return noDisplay(why.c_str());
    }
    // After the renderer: making it may remake the window, which forgets a minimum size.
    desktop::dressWindow(h.window, assetDir);
    desktop::catchX11Errors(h.window);
    if (!sdl::rendererOutputSize(*h.renderer, h.frameW, h.frameH)) SDL_GetWindowSize(h.window, &h.frameW, &h.frameH);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(h.window, &ww, &wh);
    h.input->setSizes(ww, wh, h.frameW, h.frameH);
    engine::log("render: %s, frame %dx%d", h.renderer->name(), h.frameW, h.frameH);
    return {};
}

// The parents' layer drawn over the game, the devices, and the game's services.
void makeServices(Host& h, const std::string& assetDir, const std::string& language) {
    const desktop::Options& o = h.options;
    engine::Services& services = h.services;
    h.parents->setFrameSize(h.frameW, h.frameH);
    services.fonts = sdl::makeTtfFonts();   // one instance: the font library is set up once
    h.parentsView = std::make_unique<hostcommon::ParentsView>(assetDir, services.fonts, language);
    services.renderer = std::make_shared<hostcommon::OverlayRenderer>(
        h.renderer, [&h](engine::Renderer& r, const engine::Viewport& v) { h.parentsView->draw(r, v, *h.parents); });
    // Headless time runs faster than a clock, so it stays silent. A window's device opens on a
    // worker while the first frames are drawn.
    sdl::AudioOptions audio{assetDir, o.mute || o.headless};
    audio.openInBackground = !o.headless;
    audio.clock = [&h] { return h.clock; };
    h.mixer = sdl::makeMixerAudio(audio);
    h.session.recordServices(services, h.mixer, net::makeCurlHttpClient());
    int decoders = o.decodeThreads.value_or(decode::defaultDecodeThreads());
    if (decoders > 0) services.decoder = decode::makeDecodePool(decoders);
    services.assetDir = assetDir;
}

void startGame(Host& h, StartupTimes& startup) {
    const desktop::Options& o = h.options;
    AppDelegate::install();
    if (o.analyticsEndpoint) GoogleAnalytics::setEndpoint(*o.analyticsEndpoint);
    startup.mark("services");
    h.session.startGame(*h.activity, h.frameW, h.frameH, h.services);
    startup.mark("game");
    if (!o.headless)
        sdl::setFramesReadable(*h.renderer, !o.screenshot.empty() || (h.replay && h.replay->screenshotDueBy(0)));
    // The game's picture's own corner opens the gate too; its fit is known once it has started.
    h.parents->setGameCorner(hostcommon::replayGameCorner());
    h.session.firstFrame();
    startup.mark("first-frame");
    startup.report();
    h.parents->start();
}

void run(Host& h) {
    if (h.options.headless && h.options.monkey) runMonkey(h);
    else if (h.options.headless) runHeadless(h);
    else runWindowed(h, h.instance.get());
}

int finish(Host& h) {
    if (!h.options.screenshot.empty()) screenshot(h, h.options.screenshot);
    host::shutdown();
    h.services = {};
    h.parentsView.reset();
    h.mixer.reset();
    h.renderer.reset();
    // A window another program destroyed cannot be closed again: SDL would wait for ever for
    // the server to say it went. The connection goes with the process.
    if (!desktop::x11WindowGone()) {
        if (h.window) SDL_DestroyWindow(h.window);
        SDL_Quit();
    }
    engine::setLogSink(nullptr);
    return h.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    takeSignals();
    tuneMemory();
    StartupTimes startup;
    hostErr();   // copied now, before anything silences standard error
    Host h;
    WindowSink sink(h);
    h.input = std::make_unique<desktop::WindowInput>(sink);
    if (Stop stop = readCommandLine(h, argc, argv)) return *stop;
    if (Stop stop = loadReplay(h)) return *stop;
    if (Stop stop = openTrace(h)) return *stop;
    startLogging(h);
    std::string assetDir;
    if (Stop stop = findAssets(h, assetDir)) return *stop;
    const std::string language = loadSettings(h);
    const hostcommon::Preferences prefs = readPreferences(h);
    ParentsBridge parentsBridge(h);
    makeParents(h, parentsBridge, prefs);
    if (h.options.headless) {
        if (Stop stop = openOffscreen(h)) return *stop;
    } else {
        if (Stop stop = startVideo(startup)) return *stop;
        if (Stop stop = claimSingleInstance(h)) return *stop;
        if (Stop stop = openWindow(h, prefs, assetDir, startup)) return *stop;
    }
    makeServices(h, assetDir, language);
    startGame(h, startup);
    run(h);
    return finish(h);
}
