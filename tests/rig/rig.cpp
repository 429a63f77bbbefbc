// The scenario rig: the game booted through the same native entry points the desktop host
// uses, with every outside service recorded.
#include "rig.h"

#include <cmath>
#include <deque>

#include "app/AppDelegate.h"
#include "app/GoogleAnalytics.h"
#include "screens/LevelScreen.h"
#include "rooms/Rooms.h"
#include "kit/TamNavigation.h"
#include "backend/null/null_backend.h"
#if LH_RIG_HAVE_CURL
#include "net/curl_http.h"
#endif
#include "engine/log.h"
#include "platform/host/host_bridge.h"

#ifndef LH_ASSET_DIR
// The fallback when the build names no asset directory; a directory given in the options goes
// before it.
#define LH_ASSET_DIR ""
#endif

namespace rig {
namespace {

// Game time moves only in steps of this length, whatever the real clock does, so half a second is
// exactly 30 frames.
constexpr double kFrame = 1.0 / 60.0;

// Supplies the settings and language a test chose, and method lookups that succeed without doing
// anything. It keeps no record itself; what happened is read from the recorder.
class RecordingActivity final : public host::HostActivity {
public:
    RecordingActivity(std::map<std::string, std::string> settings, std::string language)
        : settings_(std::move(settings)), language_(std::move(language)) {}

    // A lookup succeeds only if class path, signature and name all match: no arguments, and the
    // activity class as return type. What it returns is an empty function, so calling it has no
    // effect.
    StaticMethod findStaticMethod(const std::string& classPath, const std::string& name,
                                  const std::string& signature) override {
        static const char* const kMethods[] = {"mainScreenTrue", "mainScreenFalse", "showMore", "hideMore",
                                               "getInstance"};
        if (classPath != host::activityClassPath() || signature != "()L" + classPath + ";") return nullptr;
        for (const char* m : kMethods)
            if (name == m) return [] {};
        return nullptr;
    }
    void openUrl(const std::string&) override {}
    // A key the test did not set reads the same as one set to an empty string.
    std::string storedSetting(const std::string& key) const override {
        auto it = settings_.find(key);
        return it == settings_.end() ? "" : it->second;
    }
    std::string deviceLanguage() const override { return language_; }

private:
    std::map<std::string, std::string> settings_;
    std::string language_;
};

// Keeps every request; answers only when a test says so, on the next poll.
class FakeHttp final : public engine::HttpClient {
public:
    void send(engine::Ref<engine::HttpRequest> request) override { pending.push_back(std::move(request)); }
    void poll() override {
        // The answers are moved out before any completion runs, because a completion may queue
        // another answer, and growing the vector being walked would invalidate the loop. The
        // clear() puts the moved-from vector into a known state.
        auto due = std::move(answered);
        answered.clear();
        for (auto& [req, resp] : due) {
            resp.request = req;
            if (req->completion) req->completion(resp);
        }
    }
    // An answered request still counts until poll() has delivered it.
    int inFlight() const override { return int(pending.size() + answered.size()); }
    void setTimeouts(int, int) override {}

    // Oldest request first; answerRequest and failRequest take from the front.
    std::deque<engine::Ref<engine::HttpRequest>> pending;
    std::vector<std::pair<engine::Ref<engine::HttpRequest>, engine::HttpResponse>> answered;
};

}  // namespace

struct Game::Impl {
    Options options;
    std::shared_ptr<engine::Recorder> recorder = std::make_shared<engine::Recorder>();
    // Stays null when real HTTP is asked for, even in a build without libcurl, so the methods that
    // answer requests then report that there are none.
    std::shared_ptr<FakeHttp> fakeHttp;
    std::unique_ptr<RecordingActivity> activity;
    engine::Services services;
    std::string endpointBefore;
};

// Builds the services, resets the game's globals, then goes through library load, renderer and
// first frame in that order. The recorder and log sink come first so that the later steps can
// already be recorded.
Game::Game(Options options) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.options = std::move(options);
    // The director is looked up on each call rather than kept, so events recorded while there is
    // none get time 0.
    m.recorder->setClock([] {
        auto* d = engine::Director::instance();
        return d ? d->time() : 0.0;
    });
    // The sink holds its own share of the recorder, which therefore lives at least until the
    // destructor removes the sink.
    auto rec = m.recorder;
    engine::setLogSink([rec](const std::string& line) { rec->record("log", {{"text", line}}); });

    m.activity = std::make_unique<RecordingActivity>(m.options.settings, m.options.deviceLanguage);
    std::shared_ptr<engine::HttpClient> http;
    if (m.options.realHttp) {
#if LH_RIG_HAVE_CURL
        http = net::makeCurlHttpClient();
#else
        engine::log("rig: no libcurl in this build; real HTTP is not available");
        http = std::make_shared<FakeHttp>();
#endif
    } else {
        m.fakeHttp = std::make_shared<FakeHttp>();
        http = m.fakeHttp;
    }
    m.services.renderer = m.options.renderer ? m.options.renderer : engine::makeNullRenderer();
    m.services.decoder = m.options.decoder;
    m.services.audio = engine::makeRecordingAudio(
        engine::makeSilentAudio([] { return engine::Director::instance() ? engine::Director::instance()->time() : 0.0; },
                                m.options.assetDir.empty() ? LH_ASSET_DIR : m.options.assetDir),
        m.recorder);
    m.services.http = engine::makeRecordingHttp(http, m.recorder);
    m.services.fonts = engine::makeApproximateFonts();
    m.services.host = host::makeHostServices();
    m.services.recorder = m.recorder;
    m.services.assetDir = m.options.assetDir.empty() ? LH_ASSET_DIR : m.options.assetDir;

    AppDelegate::resetGlobals();
    AppDelegate::install();
    // The endpoint is global to the process, so the old one is kept for the destructor to put
    // back.
    m.endpointBefore = GoogleAnalytics::endpoint();
    GoogleAnalytics::setEndpoint(m.options.analyticsEndpoint);

    // Passed as a raw pointer; Impl owns the activity and is freed only after the destructor's
    // body, so it outlives host::shutdown().
    host::onLibraryLoad(m.activity.get());
    host::onRendererReady(m.options.frameWidth, m.options.frameHeight, m.services);
    // Seeded before the first frame is run, so that frame already draws from the chosen seed.
    director().setRandomSeed(m.options.randomSeed);
    // Present the first scene without letting time pass.
    host::onFrame(0);
}

// The host shuts down while the log sink is still in place, so lines logged on the way out are
// recorded as well.
Game::~Game() {
    host::shutdown();
    GoogleAnalytics::setEndpoint(impl_->endpointBefore);
    engine::setLogSink(nullptr);
}

// ---- Time --------------------------------------------------------------------------------------

void Game::advance(double seconds) { frames(int(std::lround(seconds / kFrame))); }

// advance() rounds to whole frames before coming here: 0.5 seconds is 30 frames, and 0.005 seconds
// is none.
void Game::frames(int count) {
    for (int i = 0; i < count; ++i) host::onFrame(float(kFrame));
}

double Game::now() const { return engine::Director::instance() ? engine::Director::instance()->time() : 0; }

// ---- Input -------------------------------------------------------------------------------------

engine::Vec2 referenceToView(engine::Director& director, float x, float y) {
    // Tests give positions on a 1024 by 768 screen, and each axis is scaled on its own. In a
    // window 2048 wide, x = 512 becomes 1024 before the conversion to view coordinates.
    engine::Size win = director.windowSize();
    return director.windowToView({x * win.width / 1024.0f, y * win.height / 768.0f});
}

// No frame runs between the two, so the touch begins and ends at the same game time.
void Game::tap(float x, float y) {
    down(x, y);
    up(x, y);
}

void Game::down(float x, float y, int finger) {
    director().touches().touchesBegan({{finger, referenceToView(director(), x, y)}});
}

void Game::move(float x, float y, int finger) {
    director().touches().touchesMoved({{finger, referenceToView(director(), x, y)}});
}

void Game::up(float x, float y, int finger) {
    director().touches().touchesEnded({{finger, referenceToView(director(), x, y)}});
}

void Game::cancel(float x, float y, int finger) {
    director().touches().touchesCancelled({{finger, referenceToView(director(), x, y)}});
}

void Game::drag(float x1, float y1, float x2, float y2, double seconds, int steps) {
    // At least one step, as the loop divides by this number.
    steps = std::max(1, steps);
    down(x1, y1);
    // Spread the moves over whole frames; the remainder of the time goes before the last one.
    int totalFrames = int(std::lround(seconds / kFrame));
    int done = 0;
    for (int i = 1; i <= steps; ++i) {
        // Counting from the start keeps rounding from adding up. Half a second in 4 steps has
        // targets 7, 15, 22 and 30, so 7, 8, 7 and 8 frames run and none is lost.
        int target = totalFrames * i / steps;
        frames(target - done);
        done = target;
        float f = float(i) / float(steps);
        // In the last step f is 1, so the finger is already at the end point when it is lifted,
        // with no frame in between.
        move(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
    }
    up(x2, y2);
}

void Game::back() { host::onBackKey(); }
void Game::background() { host::onPause(); }
void Game::foreground() { host::onResume(); }

// Goes through the same entry point as the start, with the current frame size and the same
// services, so the recorder and its events carry on.
void Game::recreateContext() {
    engine::Size frame = director().frameSize();
    host::onRendererReady(int(frame.width), int(frame.height), impl_->services);
}

void Game::resizeFrame(int width, int height) { host::onSurfaceResized(width, height); }

// ---- Screens without the way there --------------------------------------------------------------

void Game::openRoom(int page) {
    // An empty scene first: nothing of the title (its timers, its voice) runs into the room.
    director().replaceScene(engine::Scene::create());
    frames();
    // When enterRoom refuses the page, the empty scene stays up, and screen() is null rather than
    // the title.
    if (!enterRoom(page)) return;
    frames();
}

void Game::openRoomSelection(int page) {
    // Set before LevelScreen::scene() is called, so the page is already chosen while the screen is
    // built.
    level_select = page;
    TamNavigation::presentView(LevelScreen::scene());
    frames();
}

// Looks before it lets time pass, so a screen that is already settled costs no frame. The name
// alone is not enough: a running transition must end too. A limit of 1 second allows 61 looks.
bool Game::settleOn(const std::string& screen, double limit) {
    for (int i = 0; i <= int(std::lround(limit / kFrame)); ++i) {
        if (screenName() == screen && !director().inTransition()) return true;
        frames();
    }
    return false;
}

// ---- HTTP --------------------------------------------------------------------------------------

int Game::pendingRequests() const { return impl_->fakeHttp ? int(impl_->fakeHttp->pending.size()) : 0; }

// Only queues the answer to the oldest request; its completion runs at the next poll, so a test
// must let a frame pass. Any status code, 500 included, counts as succeeded, because that flag is
// about the transfer. False means nothing was waiting.
bool Game::answerRequest(long statusCode, const std::string& body) {
    auto& fake = impl_->fakeHttp;
    if (!fake || fake->pending.empty()) return false;
    engine::HttpResponse resp;
    resp.succeeded = true;
    resp.statusCode = statusCode;
    resp.body.assign(body.begin(), body.end());
    fake->answered.emplace_back(fake->pending.front(), std::move(resp));
    fake->pending.pop_front();
    return true;
}

// The transfer itself fails: no status or body is set, only the error text. Delivery waits for the
// next poll, as with an answer.
bool Game::failRequest(const std::string& error) {
    auto& fake = impl_->fakeHttp;
    if (!fake || fake->pending.empty()) return false;
    engine::HttpResponse resp;
    resp.succeeded = false;
    resp.errorBuffer = error;
    fake->answered.emplace_back(fake->pending.front(), std::move(resp));
    fake->pending.pop_front();
    return true;
}

// ---- What is showing ---------------------------------------------------------------------------

engine::Director& Game::director() { return *engine::Director::instance(); }

engine::Scene* Game::scene() const {
    auto* d = engine::Director::instance();
    return d ? d->presentedScene() : nullptr;
}

// The screen is the scene's first child; null without a scene or while the scene is empty.
engine::Node* Game::screen() const {
    engine::Scene* s = scene();
    return s && !s->children().empty() ? s->children().front().get() : nullptr;
}

// Empty when nothing is showing, so settleOn can keep asking without a check for null.
std::string Game::screenName() const {
    engine::Node* n = screen();
    return n ? n->typeName() : "";
}

// ---- What happened -----------------------------------------------------------------------------

const std::vector<engine::TraceEvent>& Game::events() const { return impl_->recorder->events(); }

// Returns copies, which stay valid after clearEvents().
std::vector<engine::TraceEvent> Game::eventsNamed(const std::string& ev) const {
    std::vector<engine::TraceEvent> out;
    for (const auto& e : events())
        if (e.ev == ev) out.push_back(e);
    return out;
}

namespace {
// One entry per matching event in the order recorded, repeats included, so tests can check both
// count and sequence.
std::vector<std::string> fieldOf(const std::vector<engine::TraceEvent>& events, const char* ev, const char* field) {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.ev == ev) out.push_back(e.text(field));
    return out;
}
}  // namespace

std::vector<std::string> Game::effects() const { return fieldOf(events(), "effect.play", "file"); }
std::vector<std::string> Game::hostCalls() const { return fieldOf(events(), "host.call", "method"); }
std::vector<std::string> Game::logs() const { return fieldOf(events(), "log", "text"); }

// Matches any part of a line, and only lines recorded since the last clearEvents().
bool Game::logged(const std::string& text) const {
    for (const auto& line : logs())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void Game::clearEvents() { impl_->recorder->clear(); }

}  // namespace rig
