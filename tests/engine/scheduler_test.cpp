// Timers and per-frame updates: order within a frame, intervals, repeat and delay, cancel,
// re-scheduling that keeps the first time, pause, and cleanup when a node leaves the scene.
#include "fixture.h"

#include "engine/actions.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {
// A node that writes its own name to the test's log when its per-frame update runs. The log is
// held by plain pointer and read only in update(), so it has to stay alive for as long as frames
// are run.
struct Updating : Node {
    std::vector<std::string>* log;
    std::string name;
    Updating(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void update(float) override { log->push_back(name + ".update"); }
};
}  // namespace

TEST_F(EngineFixture, ActionsThenUpdatesThenTimersInOrderOfScheduling) {
    std::vector<std::string> log;
    auto a = make<Updating>(&log, "a"), b = make<Updating>(&log, "b");
    scene->addChild(a);
    scene->addChild(b);
    // Both timers are scheduled before either update, and b goes before a throughout. The expected
    // list therefore cannot come from the order of the children, nor from the plain order of these
    // calls.
    b->schedule("b1", [&](float) { log.push_back("b1"); });
    a->schedule("a1", [&](float) { log.push_back("a1"); });
    b->scheduleUpdate();
    a->scheduleUpdate();
    // Started after the timers and updates above, yet expected first: the kind of work decides
    // before the order of scheduling does.
    a->runAction(act::repeatForever(act::call([&] { log.push_back("a.action"); })));
    b->schedule("b2", [&](float) { log.push_back("b2"); });
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.action", "b.update", "a.update", "b1", "a1", "b2"}));
}

TEST_F(EngineFixture, IntervalRepeatAndDelay) {
    // The repeat value counts the calls after the first, and a delay takes the place of the first
    // interval. At 60 frames a second, 35 frames are 0.583 s, past the call at 0.5 but short of
    // the one at 0.6. Likewise 59 frames are 0.983 s, so a 0.25 s timer has fired at 0.25, 0.5 and
    // 0.75 but not yet at 1.0.
    struct Case { float interval; unsigned repeat; float delay; int frames; int calls; } cases[] = {
        {0, kRepeatForever, 0, 10, 10},       // every frame
        {0.1f, kRepeatForever, 0, 60, 10},
        {0.1f, 2, 0, 60, 3},                  // repeat 2: three calls
        {0.1f, 1, 0.5f, 60, 2},               // at 0.5 and 0.6
        {0.1f, 1, 0.5f, 35, 1},
        {0.25f, kRepeatForever, 0, 59, 3},
    };
    for (auto& c : cases) {
        auto n = Node::create();
        scene->addChild(n);
        int calls = 0;
        n->schedule("tick", [&](float) { ++calls; }, c.interval, c.repeat, c.delay);
        frames(c.frames);
        EXPECT_EQ(calls, c.calls) << c.interval << " " << c.repeat << " " << c.delay;
        // The callback holds a reference to this round's counter. Removing the node drops the
        // timer before the counter goes out of scope; otherwise the next round's frames would call
        // into a dead variable.
        n->removeFromParent();
    }
}

TEST_F(EngineFixture, OnceAfterADelayReportsTheTimeThatPassed) {
    auto n = Node::create();
    scene->addChild(n);
    std::vector<float> seen;
    n->scheduleOnce("once", [&](float dt) { seen.push_back(dt); }, 0.5f);
    // 29 frames are 0.483 s, one frame short of the delay.
    frames(29);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(n->isScheduled("once"));
    // Goes on to a full second, so that a timer which wrongly repeated every 0.5 s would show up
    // as a second entry.
    frames(31);
    ASSERT_EQ(seen.size(), 1u);
    // The callback receives the whole time waited, not the 1/60 s of the frame it fires in.
    EXPECT_NEAR(seen[0], 0.5f, 1e-4);
    EXPECT_FALSE(n->isScheduled("once"));
}

TEST_F(EngineFixture, SchedulingAKeyAgainKeepsItsFirstTime) {
    auto n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->scheduleOnce("k", [&](float) { ++calls; }, 1.0f);
    frames(30);
    n->scheduleOnce("k", [&](float) { calls += 100; }, 1.0f);   // ignored: the pending one stays
    frames(30);
    // A wait started afresh would leave 0 here, and a replaced callback would give 100. A result
    // of 1 means that both the first callback and its elapsed half second were kept.
    EXPECT_EQ(calls, 1);

    // Only the interval changes for a repeating timer.
    int ticks = 0;
    n->schedule("r", [&](float) { ++ticks; }, 0.5f);
    frames(15);
    n->schedule("r", [&](float) { ticks += 100; }, 0.1f);
    frames(15);   // the first call still falls at 0.5 s
    // 30 frames make 0.5 s. Had the new interval counted at once, calls would have come at about
    // 0.35 and 0.45 s as well; had the callback been replaced, the count would jump by 100.
    EXPECT_EQ(ticks, 1);
}

TEST_F(EngineFixture, CancelOneOrAllAlsoFromInsideACallback) {
    auto n = Node::create();
    scene->addChild(n);
    int a = 0, b = 0, c = 0;
    // Cancels the timer that is running and one still to come in the same pass, so the scheduler
    // has to cope with its list changing while it walks it.
    n->schedule("a", [&](float) { ++a; n->unschedule("a"); n->unschedule("b"); });
    n->schedule("b", [&](float) { ++b; });   // cancelled before its turn in the same frame
    n->schedule("c", [&](float) { ++c; });
    frames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 2);
    n->scheduleUpdate();
    n->unscheduleAllCallbacks();
    frames(2);
    EXPECT_EQ(c, 2);
    EXPECT_FALSE(n->isScheduled("c"));
    // The count covers the whole scheduler and not just this node, so a cancelled timer left
    // behind in the list would be noticed.
    EXPECT_EQ(director->scheduler().timerCount(), 0);
}

TEST_F(EngineFixture, PauseStopsTimersAndActionsOfThatNodeOnly) {
    auto n = Node::create(), child = Node::create();
    scene->addChild(n);
    n->addChild(child);
    int mine = 0, childs = 0;
    n->schedule("t", [&](float) { ++mine; });
    // Same key as on the parent: keys belong to a node, so the two timers do not replace each
    // other.
    child->schedule("t", [&](float) { ++childs; });
    n->runAction(act::moveBy(1, {60, 0}));
    frames(10);
    n->pauseSchedulerAndActions();
    frames(10);
    EXPECT_EQ(mine, 10);
    EXPECT_EQ(childs, 20);
    // 60 units in one second is one unit a frame: ten frames ran before the pause, and the ten
    // paused ones add nothing.
    EXPECT_NEAR(n->position().x, 10, 1e-3);
    n->resumeSchedulerAndActions();
    frames(50);
    // 10 + 50 running frames complete the one-second move, so it resumes where it stopped instead
    // of restarting or catching up.
    EXPECT_FLOAT_EQ(n->position().x, 60);
    EXPECT_EQ(mine, 60);
}

TEST_F(EngineFixture, LeavingTheSceneDropsTimersAndActions) {
    auto n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule("t", [&](float) { ++calls; });
    n->runAction(act::moveBy(1, {60, 0}));
    frames(1);
    n->removeFromParent();            // with cleanup
    // The same node returns, so five frames without another call show that removal discarded the
    // timer instead of pausing it.
    scene->addChild(n);
    frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->runningActionCount(), 0);

    // Without cleanup they wait and go on when the node comes back.
    n->schedule("t", [&](float) { ++calls; });
    // No frame has run since the timer was set, so the count stays at 1 until the node is back in
    // the scene.
    n->removeFromParent(false);
    frames(5);
    EXPECT_EQ(calls, 1);
    scene->addChild(n);
    frames(1);
    EXPECT_EQ(calls, 2);
}

TEST_F(EngineFixture, TimersScheduledBeforeEnteringRunOnceRunning) {
    auto n = Node::create();
    int calls = 0;
    n->schedule("t", [&](float) { ++calls; });
    n->runAction(act::moveBy(0.5f, {10, 0}));
    // Neither the timer nor the move may use up these three frames. The 30 frames after entering
    // then give exactly 30 calls and the full half-second move.
    frames(3);
    EXPECT_EQ(calls, 0);
    scene->addChild(n);
    frames(30);
    EXPECT_EQ(calls, 30);
    EXPECT_FLOAT_EQ(n->position().x, 10);
}

TEST_F(EngineFixture, ANodeRemovedByAnotherNodesTimerIsNotTickedAgain) {
    int victimCalls = 0;
    auto killer = Node::create();
    scene->addChild(killer);
    // A plain pointer that does not keep the node alive. The Ref in the block below ends with it,
    // and the timer clears this pointer on removal so that later ticks leave the node alone.
    Node* victim;
    {
        auto v = Node::create();
        victim = v.get();
        scene->addChild(v);
    }
    killer->schedule("kill", [&](float) { if (victim) { victim->removeFromParent(); victim = nullptr; } });
    // Scheduled after "kill", so its turn would come later in the same frame. By then the node has
    // left the scene, and this timer must not add to the count even once.
    scene->children().back()->schedule("live", [&](float) { ++victimCalls; });
    scene->children().back()->runAction(act::repeatForever(act::call([&] { ++victimCalls; })));
    frames(3);
    // The victim's action ran once in the first frame (actions come before timers), then it was gone.
    EXPECT_EQ(victimCalls, 1);
    EXPECT_EQ(director->scheduler().actionNodeCount(), 0);
}
