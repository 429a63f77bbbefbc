// Named selectors: the name is the timer key, and the thunk fits the member's shape.
#include <gtest/gtest.h>

#include "kit/TamActions.h"
#include "kit/TamTimer.h"
#include "kit_world.h"

namespace {
// Counter has one method for each shape a selector can wrap: no argument, a time step, a sender,
// and a sender with data. Each method leaves a trace in a field, so a test can tell that it ran
// and what it was given.
struct Counter : engine::Layer {
    int plain = 0, timed = 0;
    float lastDt = 0;
    engine::Node* sender = nullptr;
    void* data = nullptr;
    void func_plain() { ++plain; }
    void func_timed(float dt) { ++timed; lastDt = dt; }
    void func_sender(engine::Node* s) { sender = s; }
    void func_data(engine::Node* s, void* d) { sender = s; data = d; }
    TamSelector plainSel() { return TAM_SELECTOR(func_plain); }
    TamSelector timedSel() { return TAM_SELECTOR(func_timed); }
    TamSelector senderSel() { return TAM_SELECTOR(func_sender); }
    TamSelector dataSel() { return TAM_SELECTOR(func_data); }
};
}  // namespace

TEST(KitTimers, SelectorNamesAreTheMemberNames) {
    engine::Ref<Counter> c(new Counter());
    EXPECT_EQ(c->plainSel().name, "func_plain");
    EXPECT_EQ(c->timedSel().name, "func_timed");
}

TEST(KitTimers, ThunksFitEveryShape) {
    engine::Ref<Counter> c(new Counter());
    int token = 0;
    // A selector is called with sender, time step and data whatever the member looks like, and the
    // thunk hands on just what the member declares. The unused places are filled with null or 0
    // here.
    c->plainSel()(nullptr, 0, nullptr);
    c->timedSel()(nullptr, 0.25f, nullptr);
    c->senderSel()(c.get(), 0, nullptr);
    EXPECT_EQ(c->plain, 1);
    EXPECT_EQ(c->lastDt, 0.25f);
    EXPECT_EQ(c->sender, c.get());
    c->dataSel()(nullptr, 0, &token);
    EXPECT_EQ(c->data, &token);
}

TEST(KitTimers, SchedulingTheSameNameTwiceKeepsTheFirst) {
    kit::World w;
    engine::Ref<Counter> c(new Counter());
    w.layer->addChild(c);
    TamTimer::TamScheduleOnce(c, c->timedSel(), 1.0f);
    w.seconds(0.5);
    TamTimer::TamScheduleOnce(c, c->timedSel(), 1.0f);   // does not restart the wait
    // The first request is due at 1.0 s, while a restarted wait would end at 1.5 s. The clock now
    // reaches 1.1 s, so a count of 1 means that the first deadline stood.
    w.seconds(0.6);
    EXPECT_EQ(c->timed, 1);
    w.seconds(1.0);
    EXPECT_EQ(c->timed, 1);                               // once means once
}

TEST(KitTimers, UnscheduleByNameCancelsOnlyThatTimer) {
    kit::World w;
    engine::Ref<Counter> c(new Counter());
    w.layer->addChild(c);
    TamTimer::TamSchedule(c, c->timedSel(), 0.1f);
    TamTimer::TamSchedule(c, c->plainSel(), 0.1f);
    // 21 frames at an interval of 0.1 s allow about three calls. Asking for at least two keeps the
    // test independent of how the interval falls on frames.
    w.seconds(0.35);
    const int before = c->timed;
    EXPECT_GE(before, 2);
    TamTimer::TamUnschedule(c, c->timedSel());
    w.seconds(0.5);
    EXPECT_EQ(c->timed, before);
    // Both timers had the same interval, so the untouched one must have pulled ahead.
    EXPECT_GT(c->plain, before);
    TamTimer::TamUnscheduleAllSelectors(c);
    const int plain = c->plain;
    w.seconds(0.5);
    EXPECT_EQ(c->plain, plain);
}

TEST(KitTimers, PauseHoldsTimersAndActionsUntilResumed) {
    kit::World w;
    engine::Ref<Counter> c(new Counter());
    w.layer->addChild(c);
    TamTimer::TamScheduleOnce(c, c->plainSel(), 0.5f);
    c->runAction(TamMoveTo::applyMove(1, 100, 0));
    w.seconds(0.25);
    TamTimer::TamPauseSchedulerAndActions(c);
    const float x = c->position().x;
    w.seconds(1);
    EXPECT_EQ(c->plain, 0);
    EXPECT_EQ(c->position().x, x);
    TamTimer::TamResumeSchedulerAndActions(c);
    // The timer had used 0.25 s of its 0.5 s before the pause, and 0.3 s more takes it to 0.55 s.
    // A timer that started over on resuming would not have fired yet.
    w.seconds(0.3);
    EXPECT_EQ(c->plain, 1);
    EXPECT_GT(c->position().x, x);
}

TEST(KitActions, CallFuncWrappersReachTheirSelector) {
    kit::World w;
    engine::Ref<Counter> c(new Counter());
    w.layer->addChild(c);
    // The action carries the bare address, so token has to live until the callback has run.
    int token = 0;
    c->runAction(TamSequence::applySequence(TamCallFunc::create(c, c->plainSel()),
                                            TamCallFuncND::create(c, c->dataSel(), &token)));
    w.frames(2);
    EXPECT_EQ(c->plain, 1);
    EXPECT_EQ(c->sender, c.get());
    EXPECT_EQ(c->data, &token);
}

TEST(KitActions, SequenceStopsAtANull) {
    kit::World w;
    auto node = engine::Node::create();
    w.layer->addChild(node);
    // An empty reference ends the argument list just as a literal null would, so the move to 50
    // never joins the sequence. The 0.5 s below would be enough for both moves.
    engine::Ref<engine::FiniteAction> none;
    node->runAction(TamSequence::applySequence(TamMoveTo::applyMove(0.1f, 10, 0), none, TamMoveTo::applyMove(0.1f, 50, 0)));
    w.seconds(0.5);
    EXPECT_FLOAT_EQ(node->position().x, 10);
}

TEST(KitActions, PressWobbleEndsAtRest) {
    kit::World w;
    auto node = engine::Node::create();
    w.layer->addChild(node);
    // The argument is the scale to rest at. The first step stretches x to 1.1 times that, 0.55,
    // with y at 0.5, and after 30 frames in all both are back at 0.5.
    node->runAction(TamPress::wobble(0.5f));
    w.frames(6);   // 0.1 s: the first step is done
    EXPECT_NEAR(node->scaleX(), 0.55f, 1e-3);
    EXPECT_NEAR(node->scaleY(), 0.5f, 1e-3);
    w.seconds(0.4);
    EXPECT_FLOAT_EQ(node->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.5f);
}
