// Touch dispatch: targeted handlers by priority, then drawing order, then registration;
// then standard layers; changes made while dispatching; touches switched off in a handler.
#include <cmath>
#include <limits>

#include "fixture.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {
using Log = std::vector<std::string>;

// It is both a Node and a TargetedTouchHandler, so one pointer can serve as both arguments of
// addTargeted. `claim` is returned afresh for each began, which lets a test change the answer
// between taps.
struct Handler : Node, TargetedTouchHandler {
    Log* log;
    std::string name;
    bool claim;
    std::function<void()> onBegan;
    Handler(Log* l, std::string n, bool c) : log(l), name(std::move(n)), claim(c) {}
    bool onTouchBegan(Touch*) override {
        log->push_back(name + ".began");
        // The hook runs after the log entry and before `claim` is read, so whatever it changes
        // happens in the middle of a dispatch, with later listeners still waiting for the same
        // touch.
        if (onBegan) onBegan();
        return claim;
    }
    void onTouchMoved(Touch*) override { log->push_back(name + ".moved"); }
    void onTouchEnded(Touch*) override { log->push_back(name + ".ended"); }
    void onTouchCancelled(Touch*) override { log->push_back(name + ".cancelled"); }
};

// Began records the size of the set, so two fingers in one call give "L.began2"; moved and ended
// leave the size out. Cancelling is not recorded, so the log cannot show it for a layer.
struct Standard : Layer {
    Log* log;
    std::string name;
    std::function<void()> onBegan;
    Standard(Log* l, std::string n) : log(l), name(std::move(n)) {}
    void onTouchesBegan(const std::vector<Touch*>& t) override {
        log->push_back(name + ".began" + std::to_string(t.size()));
        if (onBegan) onBegan();
    }
    void onTouchesMoved(const std::vector<Touch*>&) override { log->push_back(name + ".moved"); }
    void onTouchesEnded(const std::vector<Touch*>&) override { log->push_back(name + ".ended"); }
};
}  // namespace

struct TouchFixture : EngineFixture {
    Log log;
    Ref<Handler> handler(const std::string& name, int priority, bool claim, bool swallow) {
        auto h = make<Handler>(&log, name, claim);
        // The handler is registered but never added to the scene, and still hears touches.
        // Standard layers differ: they listen only while they are running.
        director->touches().addTargeted(h.get(), h.get(), priority, swallow);
        return h;
    }
    Ref<Standard> layer(const std::string& name) {
        auto l = make<Standard>(&log, name);
        l->setTouchEnabled(true);
        scene->addChild(l);
        return l;
    }
    // All three calls use id 1, which ties them to one touch. The id is free again after the end,
    // so a test can tap repeatedly.
    void tap(float x = 10, float y = 10) {
        director->touches().touchesBegan({{1, {x, y}}});
        director->touches().touchesMoved({{1, {x + 1, y}}});
        director->touches().touchesEnded({{1, {x + 1, y}}});
    }
};

TEST_F(TouchFixture, PriorityThenRegistrationThenLayers) {
    auto l1 = layer("L1");
    // c is registered before a, yet a goes first because -10 sorts before 5. c and b share
    // priority 5, so their registration order decides. a refuses the touch and therefore gets no
    // moved or ended; nobody swallows, so both layers hear everything.
    auto c = handler("c", 5, true, false);
    auto a = handler("a", -10, false, false);
    auto b = handler("b", 5, true, false);
    auto l2 = layer("L2");
    tap();
    EXPECT_EQ(log, (Log{"a.began", "c.began", "b.began", "L1.began1", "L2.began1",
                        "c.moved", "b.moved", "L1.moved", "L2.moved",
                        "c.ended", "b.ended", "L1.ended", "L2.ended"}));
}

TEST_F(TouchFixture, SwallowingHidesTheTouchFromEveryoneAfter) {
    auto l = layer("L");
    // a claims and swallows at priority 0, so b at 1 and the layer miss the whole touch, its move
    // and end included, not just the began.
    auto a = handler("a", 0, true, true);
    auto b = handler("b", 1, true, false);
    tap();
    EXPECT_EQ(log, (Log{"a.began", "a.moved", "a.ended"}));

    // A handler that refuses does not swallow, whatever it was registered with.
    log.clear();
    a->claim = false;
    tap();
    EXPECT_EQ(log, (Log{"a.began", "b.began", "L.began1", "b.moved", "L.moved", "b.ended", "L.ended"}));
}

TEST_F(TouchFixture, ChangesDuringDispatch) {
    auto l = layer("L");
    Ref<Handler> late;
    auto a = handler("a", 0, false, false);
    auto b = handler("b", 1, false, false);
    // The hook runs while the touch is being handed round. b at priority 1 is still to come, so
    // its absence from the log proves the removal counts at once. The new handler at -5 sorts
    // before a, whose turn has already come, and must wait for the next event.
    a->onBegan = [&] {
        director->touches().removeTargeted(b.get());               // at once
        late = handler("late", -5, false, false);                   // from the next event
    };
    director->touches().touchesBegan({{1, {0, 0}}});
    EXPECT_EQ(log, (Log{"a.began", "L.began1"}));
    // Without this the second began would run the hook again and register another "late" handler.
    a->onBegan = nullptr;
    log.clear();
    // A new id is needed because finger 1 is still down.
    director->touches().touchesBegan({{2, {0, 0}}});
    EXPECT_EQ(log, (Log{"late.began", "a.began", "L.began1"}));
}

TEST_F(TouchFixture, ALayerSwitchedOffInsideItsHandlerHearsNothingMore) {
    auto l1 = layer("L1");
    auto l2 = layer("L2");
    // l1 switches off itself and l2 during the began. l2 would be next in the same pass and must
    // already be skipped, while l1 must miss its own move and end.
    l1->onBegan = [&] { l1->setTouchEnabled(false); l2->setTouchEnabled(false); };
    tap();
    EXPECT_EQ(log, (Log{"L1.began1"}));
    log.clear();
    l2->setTouchEnabled(true);
    tap();
    EXPECT_EQ(log, (Log{"L2.began1", "L2.moved", "L2.ended"}));
}

TEST_F(TouchFixture, LayersGetTouchSetsAndOnlyRunningLayersListen) {
    auto l = layer("L");
    auto off = make<Standard>(&log, "Off");
    off->setTouchEnabled(true);   // never in the scene
    // Both points travel in one call and arrive as one set, hence a single "L.began2" instead of
    // two entries of one.
    director->touches().touchesBegan({{1, {0, 0}}, {2, {5, 5}}});
    EXPECT_EQ(log, (Log{"L.began2"}));
    EXPECT_EQ(director->touches().activeTouchCount(), 2);
    director->touches().touchesEnded({{1, {0, 0}}, {2, {5, 5}}});
    EXPECT_EQ(director->touches().activeTouchCount(), 0);
    // `l` still holds a reference and its touch flag is still set, so the silence that follows
    // comes from leaving the scene, not from the layer being destroyed.
    l->removeFromParent();
    log.clear();
    tap();
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchFixture, NothingIsDeliveredWhileDispatchIsOffAndClaimsAreCancelled) {
    auto l = layer("L");
    auto a = handler("a", 0, true, false);
    director->touches().touchesBegan({{1, {0, 0}}});
    // Switching off cancels the touch a has claimed right away. The move and end of finger 1 and
    // the began of finger 2 are then dropped, so the log stays at three entries.
    director->touches().setDispatchEnabled(false);
    director->touches().touchesMoved({{1, {1, 0}}});
    director->touches().touchesEnded({{1, {1, 0}}});
    director->touches().touchesBegan({{2, {0, 0}}});
    EXPECT_EQ(log, (Log{"a.began", "L.began1", "a.cancelled"}));
    director->touches().setDispatchEnabled(true);
    director->touches().touchesMoved({{1, {2, 0}}});   // a touch from before: forgotten
    EXPECT_EQ(log.size(), 3u);
}

// No host puts a point at infinity (or so far off that sums of it overflow) into the scene:
// such a touch does not begin, such a move is dropped, such an end lands where the finger was.
TEST_F(TouchFixture, PointsThatAreNotFiniteNeverReachAHandler) {
    const float big = std::numeric_limits<float>::max();
    // The last two points are finite: they show that a coordinate can also be refused for its size
    // alone, and -2e6 in one axis is enough.
    const Vec2 bad[] = {{INFINITY, 1}, {1, -INFINITY}, {NAN, 5}, {big, big}, {-2e6f, 3}};
    struct Seen : Handler {
        using Handler::Handler;
        std::vector<Vec2> points;
        bool onTouchBegan(Touch* t) override { points.push_back(t->locationInView()); return Handler::onTouchBegan(t); }
        void onTouchMoved(Touch* t) override { points.push_back(t->locationInView()); Handler::onTouchMoved(t); }
        void onTouchEnded(Touch* t) override { points.push_back(t->locationInView()); Handler::onTouchEnded(t); }
    };
    auto h = make<Seen>(&log, "h", true);
    director->touches().addTargeted(h.get(), h.get(), 0, true);
    auto& t = director->touches();
    // In each round finger 1 fails to begin at the bad point. Finger 2 begins at (10, 20), its
    // move to the bad point is dropped, and its end there is reported at (10, 20). Each round thus
    // adds two log entries, ten for the five points.
    for (Vec2 p : bad) {
        t.touchesBegan({{1, p}});
        EXPECT_EQ(t.activeTouchCount(), 0);
        t.touchesBegan({{2, {10, 20}}});
        t.touchesMoved({{2, p}});
        t.touchesEnded({{2, p}});
        EXPECT_EQ(t.activeTouchCount(), 0) << "the touch ended all the same";
    }
    for (Vec2 p : h->points) EXPECT_TRUE(p.x == 10 && p.y == 20) << p.x << ", " << p.y;
    EXPECT_EQ(log.size(), 2 * std::size(bad)) << "began and ended; the moves were dropped";
    int named = 0;
    // The comparison adds 0 or 1 per line. Fifteen points were refused, three per round, but only
    // one line may say so.
    for (const auto& line : logLines) named += line.find("such points are ignored") != std::string::npos;
    EXPECT_EQ(named, 1);
}

TEST_F(EngineFixture, TouchLocationsGoThroughTheFit) {
    director->setFrameSize(960, 640);
    struct Where : Node, TargetedTouchHandler {
        std::vector<Vec2> seen;
        bool onTouchBegan(Touch* t) override { seen.push_back(t->location()); return true; }
        void onTouchMoved(Touch* t) override {
            // The order matters to `want`: one entry from began, then location, previous and start
            // from the move. After a single move, previous and start are the same point.
            for (Vec2 p : {t->location(), t->previousLocation(), t->startLocation()}) seen.push_back(p);
        }
    };
    auto h = make<Where>();
    director->touches().addTargeted(h.get(), h.get(), 0, true);
    director->touches().touchesBegan({{1, {480, 0}}});
    director->touches().touchesMoved({{1, {0, 640}}});
    director->touches().removeTargeted(h.get());
    ASSERT_EQ(h->seen.size(), 4u);
    // The frame is twice the scene's size and its y runs downwards. (480, 0) at the top middle
    // becomes (240, 320), and (0, 640) at the bottom left becomes (0, 0).
    const Vec2 want[] = {{240, 320}, {0, 0}, {240, 320}, {240, 320}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(h->seen[i].x, want[i].x, 1e-4) << i;
        EXPECT_NEAR(h->seen[i].y, want[i].y, 1e-4) << i;
    }
    // A touch made outside the dispatcher knows no fit: its window point is its view point.
    EXPECT_FLOAT_EQ(Touch(2, {7, 9}).location().y, 9);
}
