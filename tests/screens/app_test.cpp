// The application object: background and foreground by `music` and `music_radio`, the
// recreated graphics context, and the logical window on any frame.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "screens/HelloWorld.h"
#include "screen_helpers.h"

// These are process-wide globals that other tests here change, such as music_radio, and no test
// puts them back. Booting a Game must therefore reset them when the tests share a process.
TEST(AppLifecycle, GlobalsStartFromTheirInitialValues) {
    rig::Game g;
    EXPECT_EQ(music, 1);
    EXPECT_EQ(music_radio, 0);
    EXPECT_EQ(level_select, 1);
}

TEST(AppLifecycle, BackgroundStopsTheLoopAndPausesAllSound) {
    rig::Game g;
    g.advance(0.5);
    // Clears the events of the boot, so the counts below cover the move to the background alone.
    g.clearEvents();
    g.background();
    EXPECT_FALSE(g.director().isAnimating());
    EXPECT_EQ(g.eventsNamed("music.pause").size(), 1u);
    EXPECT_EQ(g.eventsNamed("effect.pauseAll").size(), 1u);
    EXPECT_EQ(g.director().audio().musicVolume(), 0);
}

// The theme must continue where it was paused: one music.resume and no music.play, which would
// start it again from the beginning.
TEST(AppLifecycle, ForegroundWithSoundOnResumesTheTheme) {
    rig::Game g;
    g.advance(0.5);
    g.background();
    g.clearEvents();
    g.foreground();
    EXPECT_TRUE(g.director().isAnimating());
    EXPECT_EQ(g.eventsNamed("music.resume").size(), 1u);
    EXPECT_TRUE(g.eventsNamed("music.play").empty());
    EXPECT_EQ(g.eventsNamed("effect.resumeAll").size(), 1u);
    EXPECT_EQ(g.director().audio().musicVolume(), 1);
    EXPECT_TRUE(g.director().audio().isMusicPlaying());
    EXPECT_FALSE(g.logged("in music_radio=1"));
}

TEST(AppLifecycle, ForegroundWithSoundOffResumesNothing) {
    rig::Game g;
    g.advance(0.5);
    // This tap switches the sound off through the title's own button; the assertion after it
    // guards against a tap that missed, which would make the rest test the wrong case.
    g.tap(804, 175);
    ASSERT_EQ(music, 0);
    g.background();
    g.clearEvents();
    g.foreground();
    EXPECT_TRUE(g.eventsNamed("music.resume").empty());
    EXPECT_TRUE(g.eventsNamed("music.play").empty());
    // Effects stay paused along with the music, so with sound off the foreground step resumes
    // neither.
    EXPECT_TRUE(g.eventsNamed("effect.resumeAll").empty());
    EXPECT_FALSE(g.director().audio().isMusicPlaying());
    EXPECT_EQ(g.director().audio().musicVolume(), 0);
}

TEST(AppLifecycle, OnceThePlayerWasPausedTheThemeRestartsFromTheStart) {
    rig::Game g;
    g.advance(0.5);
    // Set by hand to select the other foreground path, where the theme is played anew and looping
    // instead of resumed. Effects are still resumed and the volume still returns to 1.
    music_radio = 1;
    g.background();
    g.clearEvents();
    g.foreground();
    EXPECT_TRUE(g.logged("in music_radio=1"));
    const auto plays = g.eventsNamed("music.play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].text("file"), kThemeMusic);
    EXPECT_EQ(std::get<bool>(*plays[0].field("loop")), true);
    EXPECT_TRUE(g.eventsNamed("music.resume").empty());
    EXPECT_EQ(g.eventsNamed("effect.resumeAll").size(), 1u);
    EXPECT_EQ(g.director().audio().musicVolume(), 1);
}

TEST(AppLifecycle, ARecreatedContextKeepsTheSceneAndItsNodes) {
    rig::Game g;
    // The button's position is later compared exactly, so it must have come to rest before it is
    // recorded.
    g.advance(2);
    engine::Node* before = g.screen();
    HelloWorld* screen = g.screenAs<HelloWorld>();
    const engine::Vec2 play = screen->playButton->position();
    const size_t children = screen->children().size();
    g.background();
    g.recreateContext();
    g.foreground();
    // Gives a wrongly rebuilt scene a frame in which to be presented, so that the pointer
    // comparison could notice it.
    g.frames(1);
    EXPECT_EQ(g.screen(), before);
    EXPECT_EQ(screen->playButton->position(), play);
    EXPECT_EQ(screen->children().size(), children);
    // Events are not cleared in this test, so the one play counted is the boot's; setting the
    // title up again would add a second.
    EXPECT_EQ(g.eventsNamed("music.play").size(), 1u) << "no scene was rebuilt";
}

TEST(AppWindow, TheLogicalWindowIs480By320OnEveryFrame) {
    const struct { int w, h; } frames[] = {{480, 320}, {960, 640}, {1024, 768}, {1920, 1080}, {800, 1280}};
    for (const auto& f : frames) {
        rig::Options o;
        o.frameWidth = f.w;
        o.frameHeight = f.h;
        rig::Game g(o);
        EXPECT_EQ(g.director().windowSize(), engine::Size(480, 320)) << f.w << "x" << f.h;
        // The game's rectangle covered by the larger ratio, centred.
        const engine::Viewport& v = g.director().viewport();
        // The scaled window may overhang the content rectangle but not fall short of it, within
        // half a pixel. A 960 by 600 rectangle, for example, needs a scale of 2 for its width,
        // although 1.875 would do for its height.
        EXPECT_GE(480 * v.scale, v.contentWidth - 0.5f);
        EXPECT_GE(320 * v.scale, v.contentHeight - 0.5f);
        // The middle of the frame must land on the middle of the window, half of 480 by 320, on
        // either orientation; for 800 by 1280 the point passed in is (400, 640).
        const engine::Vec2 centre = g.director().viewToWindow({f.w / 2.0f, f.h / 2.0f});
        EXPECT_NEAR(centre.x, 240, 0.5);
        EXPECT_NEAR(centre.y, 160, 0.5);
    }
}
