// The null backends: silent audio keeps its state, the recording wrappers trace every call
// and hand it on, the approximate fonts give boxes of a plausible size.
#include "fixture.h"

#include "backend/null/null_backend.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/notification.h"

using namespace engine;

// Exercises the services that stand in for real devices, and the small engine parts that lean on
// them. A recording wrapper writes an event to a shared Recorder and passes the call to the
// service inside it, so the tests keep hold of both ends and compare what was asked for with what
// was done. Time comes from a clock the test moves by hand, and HTTP answers arrive only when poll
// is called. The log sink and assert hook are global and capture test locals by reference, so each
// test that sets them puts them back to nullptr.
TEST(RecordingAudio, TracesAndForwards) {
    auto rec = std::make_shared<Recorder>();
    auto silent = std::make_shared<SilentAudio>();
    auto audio = makeRecordingAudio(silent, rec);
    audio->playMusic("theme.ogg", true);
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_TRUE(silent->isMusicPaused());
    audio->resumeMusic();
    audio->setMusicVolume(2);
    unsigned id = audio->playEffect("pop.ogg", false);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->setEffectsVolume(0.5f);
    audio->stopAllEffects();
    audio->stopMusic();
    std::vector<std::string> names;
    for (auto& e : rec->events()) names.push_back(e.ev);
    // One event for each command, in call order. The isMusicPlaying query above also went through
    // the wrapper and leaves no event.
    EXPECT_EQ(names, (std::vector<std::string>{"music.play", "music.pause", "music.resume", "music.volume",
                                               "effect.play", "effect.pauseAll", "effect.resumeAll",
                                               "effect.volume", "effect.stopAll", "music.stop"}));
    EXPECT_EQ(rec->events()[0].text("file"), "theme.ogg");
    // The field holds one of several types, and std::get throws if it is not a bool, so this
    // checks the stored type as well as the value.
    EXPECT_EQ(std::get<bool>(*rec->events()[0].field("loop")), true);
    EXPECT_EQ(rec->events()[3].number("value"), 2);   // what the game asked for
    EXPECT_EQ(silent->musicVolume(), 1);               // what a device would do with it
    EXPECT_EQ(rec->events()[4].toJson(), "{\"t\":0.0000,\"ev\":\"effect.play\",\"file\":\"pop.ogg\",\"loop\":false}");
    EXPECT_GT(id, 0u);
    EXPECT_TRUE(silent->effects().empty());
    EXPECT_EQ(silent->currentMusic(), "");
}

// "shampoo spread.ogg" lasts 0.9 s.
TEST(SilentAudio, AnEffectSoundsForItsFileLengthOnTheClockAndALoopUntilStopped) {
    // Starting away from zero shows that the length counts from the moment of playing: the chime
    // ends at 10 + 0.9 = 10.9, between the two times tried below.
    double now = 10;
    SilentAudio timed([&] { return now; }, LH_ASSET_DIR);
    const unsigned chime = timed.playEffect("shampoo spread.ogg", false);
    const unsigned loop = timed.playEffect("shampoo spread.ogg", true);
    const unsigned missing = timed.playEffect("no such sound.ogg", false);
    EXPECT_TRUE(timed.isEffectPlaying(chime));
    EXPECT_FALSE(timed.isEffectPlaying(missing)) << "an unreadable file lasts nothing";
    now = 10.85;
    EXPECT_TRUE(timed.isEffectPlaying(chime));
    now = 10.95;
    EXPECT_FALSE(timed.isEffectPlaying(chime));
    EXPECT_TRUE(timed.isEffectPlaying(loop));
    timed.stopEffect(loop);
    EXPECT_FALSE(timed.isEffectPlaying(loop));
    const unsigned again = timed.playEffect("shampoo spread.ogg", false);
    // Left alone, this effect would sound until 10.95 + 0.9 = 11.85, so the silence checked next
    // comes from the stop and not from the clock.
    timed.stopAllEffects();
    EXPECT_FALSE(timed.isEffectPlaying(again));
    EXPECT_FALSE(timed.isEffectPlaying(12345)) << "an id never given";

    // Without a clock and an asset folder a single effect counts as over at once, while a loop
    // still sounds until it is stopped.
    SilentAudio untimed;
    EXPECT_FALSE(untimed.isEffectPlaying(untimed.playEffect("shampoo spread.ogg", false)));
    EXPECT_TRUE(untimed.isEffectPlaying(untimed.playEffect("shampoo spread.ogg", true)));
}

TEST(RecordingAudio, NotesTheStopOfOneEffectOnlyWhileItSounds) {
    double now = 0;
    auto rec = std::make_shared<Recorder>();
    auto audio = makeRecordingAudio(std::make_shared<SilentAudio>([&] { return now; }, LH_ASSET_DIR), rec);
    const unsigned first = audio->playEffect("shampoo spread.ogg", false);
    const unsigned second = audio->playEffect("shampoo spread.ogg", false);
    audio->stopEffect(first);
    now = 1;
    // At 1 s the second effect has passed its 0.9 s, so stopping it leaves no event, and neither
    // does the id 999, which was not given out here.
    audio->stopEffect(second);
    audio->stopEffect(999);
    std::vector<std::string> names;
    for (auto& e : rec->events()) names.push_back(e.ev);
    EXPECT_EQ(names, (std::vector<std::string>{"effect.play", "effect.play", "effect.stop"}));
    // stopEffect receives just an id, so the name in the event has to be the one that playEffect
    // was given for that id.
    EXPECT_EQ(rec->events().back().text("file"), "shampoo spread.ogg");
}

TEST(RecordingHttp, TracesRequestAndResponseAndAnswersWithoutAClient) {
    auto rec = std::make_shared<Recorder>();
    auto http = makeRecordingHttp(nullptr, rec);
    auto req = make<HttpRequest>();
    req->url = "http://127.0.0.1:9/collect";
    req->tag = "hit";
    auto target = make<Node>();
    req->target = target;
    bool called = false;
    req->completion = [&](HttpResponse& r) { called = true; EXPECT_FALSE(r.succeeded); };
    http->send(req);
    // send only queues the request; the completion runs inside poll, even with no client to wait
    // for.
    EXPECT_EQ(http->inFlight(), 1);
    EXPECT_EQ(target->referenceCount(), 2);   // the request keeps its target alive
    http->poll();
    EXPECT_TRUE(called);
    // req is still held here, so the count drops because the finished request lets go of its
    // target, not because the request itself is gone.
    EXPECT_EQ(target->referenceCount(), 1);
    ASSERT_EQ(rec->events().size(), 2u);
    EXPECT_EQ(rec->events()[0].ev, "http.request");
    EXPECT_EQ(rec->events()[0].text("method"), "GET");
    EXPECT_EQ(rec->events()[0].text("tag"), "hit");
    EXPECT_EQ(rec->events()[1].ev, "http.response");
    // No server replied, so the response is still traced, with 0 in place of a status.
    EXPECT_EQ(rec->events()[1].number("code"), 0);
}

using enginetest::EngineFixture;

TEST_F(EngineFixture, LabelsTakeTheirSizeFromTheFonts) {
    auto l = Label::create(director->fonts(), "Hello", "Arial", 20);
    // Five letters at size 20 come to about 11 each, 55 in all, and the line is about 1.25 times
    // the size high.
    EXPECT_NEAR(l->contentSize().width, 55, 1);
    EXPECT_NEAR(l->contentSize().height, 25, 1);
    l->setString("");
    // An empty string has no height either; it does not keep the height of a line.
    EXPECT_EQ(l->contentSize(), Size(0, 0));
}

TEST(Notifications, ObserversMayRemoveThemselvesWhileCalled) {
    NotificationCenter nc;
    int a = 0, b = 0;
    // Only the addresses of these two serve, as the observers' identities; their values are never
    // read.
    int ka, kb;
    nc.addObserver(&ka, "event_come_to_foreground", [&] { ++a; nc.removeObserver(&ka, "event_come_to_foreground"); });
    nc.addObserver(&kb, "event_come_to_foreground", [&] { ++b; });
    nc.post("event_come_to_foreground");
    nc.post("event_come_to_foreground");
    nc.post("other");
    EXPECT_EQ(a, 1);
    // The first post must still reach the second observer although the first one has just removed
    // itself from the list being walked: b counts both posts, a only the first.
    EXPECT_EQ(b, 2);
    EXPECT_EQ(nc.observerCount("event_come_to_foreground"), 1);
}

TEST(Log, SinkAndSoftAssert) {
    std::vector<std::string> lines, hooked;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    setAssertHook([&](const std::string& m) { hooked.push_back(m); });
    ENGINE_SOFT_ASSERT(true, "fine");
    ENGINE_SOFT_ASSERT(false, "Invalid spriteFrameName: x");
    setLogSink(nullptr);
    setAssertHook(nullptr);
    EXPECT_EQ(hooked.size(), 2u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("services_test.cpp"), std::string::npos);
    // TestBody is the method that the TEST macro puts this code in, so the line carries the
    // calling function as well as the file.
    EXPECT_NE(lines[0].find("TestBody"), std::string::npos);
}

// The stand-ins fill only the holes; a director given none of its own still runs a frame, and
// one whose host left a service out says so.
TEST(NullServices, FillOnlyTheHolesAndADirectorMissingOneSaysSo) {
    Services given;
    given.renderer = makeNullRenderer();
    given.fonts = makeApproximateFonts();
    Services s = withNullServices(given);
    // Compares pointers: a service that was given is passed through as the same object, not
    // wrapped or replaced.
    EXPECT_EQ(s.renderer, given.renderer);
    EXPECT_EQ(s.fonts, given.fonts);
    EXPECT_TRUE(s.audio && s.http && s.fonts && s.host);
    EXPECT_EQ(s.host->deviceLanguage(), "en");
    Image img;
    // The approximate fonts can measure text but draw none, so render reports false and callers
    // have to cope without a picture.
    EXPECT_FALSE(withNullServices({}).fonts->render("hi", "Arial", 12, img));

    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    {
        Director d(s);
        d.runWithScene(Scene::create());
        d.step(1.0f / 60);
        // The cast holds because this renderer came from makeNullRenderer above. One step draws
        // one frame, and runWithScene on its own draws none.
        EXPECT_EQ(static_cast<NullRenderer&>(*s.renderer).frames, 1);
    }
    EXPECT_TRUE(lines.empty());
    { Director d(given); }
    // Reset before the ASSERT below, which returns from the test when it fails and would leave the
    // sink pointing at a dead vector.
    setLogSink(nullptr);
    // given lacks audio, http and host, yet the director writes a single line, not one for each.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("a service is missing"), std::string::npos);
}
