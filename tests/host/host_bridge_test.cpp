// The native entry points and the host-activity calls, on a small application of our own so
// the bridge is tested apart from the game.
#include <gtest/gtest.h>

#include "backend/null/null_backend.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/log.h"
#include "platform/host/host_bridge.h"

namespace {

// Kept outside the fixture because the bridge creates the application through a factory, and the
// tests hold no pointer to it to ask.
struct Counts { int launched = 0, background = 0, foreground = 0; };
Counts counts;

// Launching runs an empty scene, which gives the tests a presented scene whose pointer they can
// compare before and after a context change.
class ProbeApp : public engine::Application {
public:
    bool onLaunched() override {
        ++counts.launched;
        engine::Director::instance()->runWithScene(engine::Scene::create());
        return true;
    }
    void onEnterBackground() override { ++counts.background; }
    void onEnterForeground() override { ++counts.foreground; }
};

// Stands in for the platform's activity. It notes each lookup before answering, so failed lookups
// are recorded too, and it knows a single method, showMore.
class ProbeActivity : public host::HostActivity {
public:
    StaticMethod findStaticMethod(const std::string& cls, const std::string& name, const std::string& sig) override {
        lookups.push_back(cls + " " + name + " " + sig);
        if (name != "showMore") return nullptr;
        // The returned callable holds this, so it must not be called once the activity is gone.
        return [this] { ++showMoreCalls; };
    }
    void openUrl(const std::string& text) override { urls.push_back(text); }
    std::string storedSetting(const std::string& key) const override { return key == "LanguageTag" ? "4" : ""; }
    std::string deviceLanguage() const override { return "ja"; }

    std::vector<std::string> lookups, urls;
    int showMoreCalls = 0;
};

class Bridge : public ::testing::Test {
protected:
    void SetUp() override {
        // GoogleTest builds a new fixture for each test, but counts is a global and would carry
        // over the previous test's numbers.
        counts = {};
        engine::setLogSink([this](const std::string& l) { logs.push_back(l); });
        // The factory and the activity are in place before a test first calls onRendererReady,
        // which is where the application gets launched.
        host::setApplicationFactory([] { return std::make_unique<ProbeApp>(); });
        EXPECT_EQ(host::onLibraryLoad(&activity), 0x00010004);
        services.renderer = engine::makeNullRenderer();
        services.audio = engine::makeSilentAudio();
        services.fonts = engine::makeApproximateFonts();
        services.host = host::makeHostServices();
        services.recorder = recorder;
    }
    // The first test has already shut the bridge down itself, so shutdown has to bear a second
    // call. The log sink captures the fixture and is cleared before its members are destroyed.
    void TearDown() override {
        host::shutdown();
        engine::setLogSink(nullptr);
    }
    // Collects one field from the recorded events of the given name, in recording order; no match
    // gives an empty list.
    std::vector<std::string> traced(const std::string& ev, const std::string& field) {
        std::vector<std::string> out;
        for (auto& e : recorder->events())
            if (e.ev == ev) out.push_back(e.text(field));
        return out;
    }

    ProbeActivity activity;
    engine::Services services;
    // Shared with the services handed to the bridge, so the test can read back what was recorded
    // there.
    std::shared_ptr<engine::Recorder> recorder = std::make_shared<engine::Recorder>();
    std::vector<std::string> logs;
};

TEST_F(Bridge, FirstRendererReadyLaunchesAndLaterOnesOnlyRestoreTheContext) {
    host::onRendererReady(1136, 640, services);
    auto* director = engine::Director::instance();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(counts.launched, 1);
    EXPECT_EQ(director->frameSize(), engine::Size(1136, 640));
    host::onFrame(1.0f / 60);
    engine::Scene* scene = director->presentedScene();
    ASSERT_NE(scene, nullptr);

    int comeBack = 0;
    // The callback writes to a local variable by reference, so the observer is removed further
    // down, before comeBack goes out of scope.
    director->notifications().addObserver(this, "event_come_to_foreground", [&] { ++comeBack; });
    // A second call with the same size stands for a renewed context: director and scene keep their
    // addresses, launched stays 1 and the notification arrives once.
    host::onRendererReady(1136, 640, services);
    host::onFrame(1.0f / 60);
    EXPECT_EQ(engine::Director::instance(), director);
    EXPECT_EQ(counts.launched, 1);
    EXPECT_EQ(comeBack, 1);
    EXPECT_EQ(director->presentedScene(), scene);
    director->notifications().removeAllObservers(this);

    host::onPause();
    host::onResume();
    // Both counters are exactly 1 after one pause and one resume, so the second onRendererReady
    // did not count as entering the foreground.
    EXPECT_EQ(counts.background, 1);
    EXPECT_EQ(counts.foreground, 1);
    host::onMessage("anything");
    EXPECT_EQ(director->presentedScene(), scene);

    // The engine's host services reach the stored activity.
    EXPECT_EQ(director->host().storedSetting("LanguageTag"), "4");
    EXPECT_EQ(director->host().deviceLanguage(), "ja");

    // Director and application are gone after this, so the director and scene pointers held above
    // must not be used again.
    host::shutdown();
    EXPECT_EQ(engine::Director::instance(), nullptr);
    EXPECT_EQ(host::application(), nullptr);
}

TEST_F(Bridge, StaticMethodsAreLookedUpBySignatureAndMissingOnesSkipped) {
    host::onRendererReady(960, 640, services);
    const std::string cls = host::activityClassPath();
    EXPECT_EQ(cls, "org/littlehooves/game/HostActivity");

    host::callStaticMethod("showMore");
    host::callStaticMethod("noSuchMethod");
    ASSERT_EQ(activity.lookups.size(), 2u);
    // The signature is a JNI descriptor: no arguments, returning the activity class, here
    // "()Lorg/littlehooves/game/HostActivity;".
    EXPECT_EQ(activity.lookups[0], cls + " showMore ()L" + cls + ";");
    EXPECT_EQ(activity.showMoreCalls, 1);
    // Both names are looked up, but only the method that was found is called and traced.
    EXPECT_EQ(traced("host.call", "method"), std::vector<std::string>{"showMore"});
    // Counts the log lines naming the missing method; exactly one is wanted, neither silence nor a
    // repeat.
    int named = 0;
    for (auto& l : logs) named += l.find("noSuchMethod") != std::string::npos;
    EXPECT_EQ(named, 1);

    host::openUrl("admob0000000000000000/0000000000");
    // The text reaches the activity and the trace unchanged, though it has no URL scheme.
    EXPECT_EQ(activity.urls, std::vector<std::string>{"admob0000000000000000/0000000000"});
    EXPECT_EQ(traced("host.openUrl", "text"), activity.urls);
}

}  // namespace
