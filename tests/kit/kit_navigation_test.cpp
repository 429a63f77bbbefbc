// Scene changes through the kit.
#include <gtest/gtest.h>

#include "kit/TamNavigation.h"
#include "kit_world.h"

// One World serves all three values in turn, so a refused call must leave nothing behind that
// shows up in the next round. The two frames give a wrongly accepted change time to start.
TEST(KitNavigation, TransitionValuesOutsideTheTableChangeNothing) {
    kit::World w;
    for (int value : {-1, 34, 99}) {
        TamNavigation::presentView(engine::Scene::create(), value, 1.0f);
        w.frames(2);
        EXPECT_EQ(w.director->presentedScene(), w.scene.get()) << value;
        EXPECT_FALSE(w.director->inTransition()) << value;
    }
}

TEST(KitNavigation, EveryTableValueStartsItsTransition) {
    for (int value = 0; value < kTamTransitionCount; ++value) {
        kit::World w;
        auto next = engine::Scene::create();
        TamNavigation::presentView(next, value, 0.5f);
        w.frames(2);
        EXPECT_TRUE(w.director->inTransition()) << value;
        auto* running = dynamic_cast<engine::Transition*>(w.director->runningScene());
        ASSERT_NE(running, nullptr) << value;
        // The number passed in is compared with the enum's own value, so the kit's table and
        // engine::TransitionKind must keep the same order.
        EXPECT_EQ(static_cast<int>(running->kind()), value);
        w.seconds(0.6);
        EXPECT_EQ(w.director->presentedScene(), next.get()) << value;
        EXPECT_FALSE(w.director->inTransition()) << value;
    }
}

TEST(KitNavigation, FadeThroughBlackTakesOneSecondInAll) {
    kit::World w;
    auto next = engine::Scene::create();
    TamNavigation::presentView(next, TamTransitionFade, 1.0f);
    w.frames(1);
    ASSERT_TRUE(w.director->inTransition());
    auto* fade = dynamic_cast<engine::Transition*>(w.director->runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->kind(), engine::TransitionKind::FadeBlack);
    EXPECT_FLOAT_EQ(fade->duration(), 1.0f);
    w.seconds(0.5);
    EXPECT_TRUE(w.director->inTransition());
    // 31 frames have run: progress is 0.5 or about 0.517, depending on whether the first one
    // counts, and both fit the tolerance.
    EXPECT_NEAR(fade->progress(), 0.5f, 0.05f);
    // These 33 frames bring the total to 64, about 1.07 s. fade is a bare pointer, so nothing
    // reads it once the transition may be over.
    w.seconds(0.55);
    EXPECT_FALSE(w.director->inTransition());
    EXPECT_EQ(w.director->runningScene(), next.get());
}

TEST(KitNavigation, PresentAtOnce) {
    kit::World w;
    auto next = engine::Scene::create();
    TamNavigation::presentView(next);
    w.frames(1);
    EXPECT_FALSE(w.director->inTransition());
    EXPECT_EQ(w.director->runningScene(), next.get());
}
