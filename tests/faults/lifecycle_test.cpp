// Lifecycle storms: background and foreground over and over, also while a fade runs, the graphics
// context recreated mid-fade, the back key mid-fade. Afterwards the sound follows the sound
// setting and exactly one scene, the right one, runs.
#include <gtest/gtest.h>

#include <functional>

#include "app/AppDelegate.h"
#include "screens/HelloWorld.h"
#include "faults.h"

namespace {

// Taps take points on a 1024 by 768 reference screen, so the centre of the node's box is carried
// to world coordinates and then scaled by the window size. In a window 2048 wide, a centre at x
// 1024 becomes a tap at 512.
void tapCentreOf(rig::Game& g, const engine::Node* node) {
    const engine::Size c = node->contentSize();
    const engine::Rect box = node->nodeToWorld().applyToRect(engine::Rect(0, 0, c.width, c.height));
    const engine::Size w = g.director().windowSize();
    g.tap(box.midX() * 1024 / w.width, box.midY() * 768 / w.height);
}

// Without `stepBetween` no frame is stepped between the calls, so 50 rounds deliver 100 lifecycle
// changes before the game's next step.
void storm(rig::Game& g, int times, bool stepBetween) {
    for (int i = 0; i < times; ++i) {
        g.background();
        if (stepBetween) g.frames(1);
        g.foreground();
        if (stepBetween) g.frames(1);
    }
}

// `disturb` gets the game either settled on the title or, with `intoRooms`, 20 frames after the
// play tap; it need not wait for things to settle, as the test does that afterwards.
struct Case {
    const char* name;
    bool soundOn;
    bool intoRooms;                              // tap play first, the disturbance comes mid-fade
    std::function<void(rig::Game&)> disturb;
};

}  // namespace

TEST(LifecycleStorms, SoundFollowsTheSettingAndOneRightSceneRuns) {
    const Case cases[] = {
        {"storm on the title", true, false, [](rig::Game& g) { storm(g, 50, true); }},
        {"storm on the title, sound off", false, false, [](rig::Game& g) { storm(g, 50, true); }},
        {"storm within one frame", true, false, [](rig::Game& g) { storm(g, 50, false); }},
        {"storm mid-fade", true, true, [](rig::Game& g) { storm(g, 50, true); }},
        {"storm mid-fade, sound off", false, true, [](rig::Game& g) { storm(g, 50, false); }},
        {"context recreated mid-fade", true, true,
         [](rig::Game& g) {
             for (int i = 0; i < 5; ++i) {
                 g.recreateContext();
                 g.frames(3);
             }
         }},
        {"context recreated in the background mid-fade", false, true,
         [](rig::Game& g) {
             g.background();
             g.recreateContext();
             g.foreground();
         }},
        {"back key mid-fade", true, true,
         [](rig::Game& g) {
             for (int i = 0; i < 5; ++i) {
                 g.back();
                 g.frames(4);
             }
         }},
        {"back key and storm mid-fade", false, true,
         [](rig::Game& g) {
             // Each round presses back once in the background and once in the foreground, 40
             // presses over 20 frames, and the fade must still end in room selection.
             for (int i = 0; i < 20; ++i) {
                 g.background();
                 g.back();
                 g.foreground();
                 g.back();
                 g.frames(1);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig::Game g;
        g.advance(1);
        // The sound item belongs to the title screen, so the sound is switched off before any tap
        // on play.
        if (!c.soundOn) {
            tapCentreOf(g, g.screenAs<HelloWorld>()->soundItem);
            g.advance(0.5);
            ASSERT_EQ(music, 0);
        }
        // This reference keeps the title scene alive after it is replaced, so `isRunning` can
        // still be asked of it below.
        engine::Ref<engine::Scene> first(g.scene());
        if (c.intoRooms) {
            g.tap(faults::kPlayX, faults::kPlayY);
            g.frames(20);
            // If no fade were running here, the case would pass without testing a disturbance
            // mid-fade.
            ASSERT_TRUE(g.director().inTransition());
        }
        c.disturb(g);
        // Two seconds let a fade finish, since the checks below describe the settled state.
        g.advance(2);

        EXPECT_EQ(g.screenName(), c.intoRooms ? "LevelScreen" : "HelloWorld");
        EXPECT_FALSE(g.director().inTransition());
        EXPECT_EQ(g.director().runningScene(), g.scene());
        ASSERT_EQ(g.scene()->children().size(), 1u) << "one screen layer in the scene";
        if (c.intoRooms) {
            EXPECT_FALSE(first->isRunning()) << "the title left the stage";
        }
        EXPECT_TRUE(g.director().isAnimating());
        EXPECT_EQ(faults::nonFiniteNode(g.scene()), "");

        engine::Audio& audio = g.director().audio();
        // The player is compared with `music` first, then `music` with the case's setting; the
        // first two checks alone would pass if both were wrong together.
        EXPECT_EQ(audio.isMusicPlaying(), music == 1);
        EXPECT_EQ(audio.musicVolume(), music == 1 ? 1.0f : 0.0f);
        EXPECT_EQ(music, c.soundOn ? 1 : 0);

        // And the game still goes where taps send it.
        if (c.intoRooms) {
            g.tap(faults::kBackX, faults::kBackY);
            g.advance(1.5);
            EXPECT_EQ(g.screenName(), "HelloWorld");
        } else {
            g.tap(faults::kPlayX, faults::kPlayY);
            g.advance(1.5);
            EXPECT_EQ(g.screenName(), "LevelScreen");
        }
    }
}
