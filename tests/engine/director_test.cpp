// The director: the no-border fit for any frame, view-to-window conversion, scene changes at
// the start of the next frame, the scene stack, the animation switch and the frame's drawing.
#include "fixture.h"
#include "capture_renderer.h"

#include "backend/null/null_backend.h"
#include "engine/actions.h"

using namespace engine;
using enginetest::EngineFixture;

TEST(Fit, NoBorderCoversTheFrameAndCropsTheOverflow) {
    // The scale is the larger of w / 480 and h / 320, and each offset is half of what is left
    // over. For 1280x720 that is max(2.667, 2.25) = 2.667; the height becomes 853.33, so the
    // vertical offset is (720 - 853.33) / 2 = -66.67.
    struct Case { int w, h; float scale, ox, oy; } cases[] = {
        {480, 320, 1, 0, 0},
        {960, 640, 2, 0, 0},            // 3:2
        {1280, 720, 2.6666667f, 0, -66.666667f},   // wider: top and bottom cut
        {1024, 768, 2.4f, -64, 0},       // narrower: left and right cut
        {320, 480, 1.5f, -200, 0},       // portrait
        {1, 1, 1 / 320.0f, -0.25f, 0},
        {0, 0, 1, -240, -160},           // nothing to show, still no division by zero
    };
    for (auto& c : cases) {
        Viewport v = fitNoBorder(c.w, c.h, 480, 320);
        EXPECT_NEAR(v.scale, c.scale, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(v.offsetX, c.ox, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(v.offsetY, c.oy, 1e-3) << c.w << "x" << c.h;
        if (c.w > 0) {
            // The scaled window must reach across the frame on both axes; the small slack is for
            // float rounding.
            EXPECT_GE(480 * v.scale, c.w - 1e-3);
            EXPECT_GE(320 * v.scale, c.h - 1e-3);
        }
    }
}

TEST(Fit, TheSafeRectangleIsTheWholeFrameWithinTheSafeAspectsAndTheNearestOneOutside) {
    // The rows put the safe aspects at 1.45 to 1.8. A narrower frame keeps its width: 1024 / 1.45
    // rounds to 706 high, centred at (768 - 706) / 2 = 31. A wider one keeps its height: 1080 *
    // 1.8 = 1944 wide, centred at (2560 - 1944) / 2 = 308. Negative sides count as zero.
    struct Case { const char* what; int w, h; FrameRect r; } cases[] = {
        {"3:2", 960, 640, {0, 0, 960, 640}},
        {"16:9", 1920, 1080, {0, 0, 1920, 1080}},
        {"the narrowest safe", 1450, 1000, {0, 0, 1450, 1000}},
        {"the widest safe", 1800, 1000, {0, 0, 1800, 1000}},
        {"4:3", 1024, 768, {0, 31, 1024, 706}},
        {"2:1", 2000, 1000, {100, 0, 1800, 1000}},
        {"21:9", 2560, 1080, {308, 0, 1944, 1080}},
        {"32:9", 3840, 1080, {948, 0, 1944, 1080}},
        {"1:1", 1000, 1000, {0, 155, 1000, 690}},
        {"portrait", 800, 1280, {0, 364, 800, 552}},
        {"a sliver", 10000, 10, {4991, 0, 18, 10}},
        {"nothing", 0, 0, {0, 0, 0, 0}},
        {"negative", -5, 3, {0, 0, 0, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(safeFrame(c.w, c.h), c.r) << c.what;
}

// Outside the safe aspects the window covers the centred rectangle only, and maps through it.
TEST(Fit, TheSafeFitCoversOnlyTheSafeRectangle) {
    const Viewport v = fitSafe(2560, 1080, 480, 320);
    EXPECT_EQ(v.frameWidth, 2560);
    EXPECT_EQ(FrameRect({v.contentX, v.contentY, v.contentWidth, v.contentHeight}), FrameRect({308, 0, 1944, 1080}));
    EXPECT_NEAR(v.scale, 4.05f, 1e-4);                  // 1944 / 480
    EXPECT_NEAR(v.offsetX, 308, 1e-3);
    // Inside the 1944x1080 rectangle the no-border rule still holds: 320 * 4.05 = 1296 is taller
    // than 1080, so 108 pixels are cut at the top and at the bottom.
    EXPECT_NEAR(v.offsetY, (1080 - 320 * 4.05f) / 2, 1e-3);
}

TEST_F(EngineFixture, TouchesOnTheBorderAroundTheGameAreNobodys) {
    director->setFrameSize(2560, 1080);
    struct Catch : TargetedTouchHandler {
        int began = 0;
        // Counts the call and then returns true, which claims the touch.
        bool onTouchBegan(Touch*) override { return ++began, true; }
        void onTouchMoved(Touch*) override {}
        void onTouchEnded(Touch*) override {}
        void onTouchCancelled(Touch*) override {}
    } handler;
    auto owner = make<Node>();
    director->touches().addTargeted(&handler, owner.get(), 0, false);
    // The safe rectangle spans x from 308 to 2252 on this frame, so 307 and 2253 lie one pixel
    // outside it on either side.
    for (float x : {10.f, 307.f, 2253.f, 2550.f}) director->touches().touchesBegan({{1, {x, 500}}});
    EXPECT_EQ(handler.began, 0);
    director->touches().touchesBegan({{2, {1280, 500}}});
    EXPECT_EQ(handler.began, 1);
    director->touches().touchesEnded({{2, {1280, 500}}});
    // The handler lives on this function's stack while the director lives until TearDown, so it
    // has to be taken out before the test returns.
    director->touches().removeTargeted(&handler);
}

TEST_F(EngineFixture, ViewToWindowRoundTripsOnAnyFrame) {
    for (auto [w, h] : {std::pair{1280, 720}, {1024, 768}, {1, 1}, {0, 0}}) {
        director->setFrameSize(w, h);
        // The game's own coordinates stay 480 by 320 whatever the frame; only the mapping between
        // the two changes.
        EXPECT_EQ(director->windowSize(), Size(480, 320));
        Vec2 centre = director->viewToWindow({w / 2.0f, h / 2.0f});
        EXPECT_NEAR(centre.x, 240, 1e-2) << w;
        EXPECT_NEAR(centre.y, 160, 1e-2) << w;
        Vec2 v = director->windowToView({100, 50});
        Vec2 back = director->viewToWindow(v);
        EXPECT_NEAR(back.x, 100, 1e-2);
        EXPECT_NEAR(back.y, 50, 1e-2);
        EXPECT_TRUE(std::isfinite(back.x));
    }
    director->setFrameSize(1280, 720);
    // View y runs down and window y runs up. The cut of 66.67 pixels at scale 2.667 is 25 units,
    // so the top edge of the frame is at 320 - 25 = 295.
    Vec2 top = director->viewToWindow({0, 0});   // the top edge of the frame is cut 25 units in
    EXPECT_NEAR(top.x, 0, 1e-3);
    EXPECT_NEAR(top.y, 295, 1e-3);
}

namespace {
struct Named : Layer {
    // The trace names a scene by this string of its child, not by the C++ type, as the check on
    // "scene" below shows.
    const char* typeName() const override { return "HelloWorld"; }
};
}  // namespace

TEST_F(EngineFixture, ReplaceTakesEffectAtTheStartOfTheNextFrameAndIsTraced) {
    auto next = Scene::create();
    next->addChild(make<Named>());
    bool oldTimerRan = false;
    // Would fire in the next step if the old scene still got its timers; it staying false proves
    // that the swap comes before timers run.
    scene->schedule("t", [&](float) { oldTimerRan = true; });
    director->replaceScene(next);
    // The request is only queued here: the old scene runs on until the next step.
    EXPECT_EQ(director->runningScene(), scene.get());
    frames(1);
    EXPECT_EQ(director->runningScene(), next.get());
    EXPECT_FALSE(scene->isRunning());
    EXPECT_FALSE(oldTimerRan);
    EXPECT_TRUE(next->children()[0]->isRunning());
    const TraceEvent& e = recorder->events().back();
    EXPECT_EQ(e.ev, "scene.replace");
    EXPECT_EQ(e.text("scene"), "HelloWorld");
    // A plain replacement, without a transition, is recorded as -1.
    EXPECT_EQ(e.number("transition"), -1);
}

TEST_F(EngineFixture, PushAndPopKeepTheSceneBelowAlive) {
    auto top = Scene::create();
    int below = 0;
    scene->schedule("t", [&](float) { ++below; });
    // The push is applied at the start of the first of the two frames, before timers, so the timer
    // of the scene below does not run even once.
    director->pushScene(top);
    frames(2);
    EXPECT_EQ(director->runningScene(), top.get());
    EXPECT_EQ(below, 0);
    director->popScene();
    frames(2);
    EXPECT_EQ(director->runningScene(), scene.get());
    // Exactly two: the pop also takes effect before timers, so both frames reach the resumed
    // scene, whose timer survived being covered.
    EXPECT_EQ(below, 2);
    EXPECT_FALSE(top->isRunning());
}

TEST_F(EngineFixture, StoppedAnimationStepsNothingAndTimeIsSimulated) {
    int calls = 0;
    scene->schedule("t", [&](float) { ++calls; });
    frames(30);
    director->stopAnimation();
    frames(30);
    EXPECT_EQ(calls, 30);
    // 30 frames of 1/60 s make 0.5 s; the 30 frames stepped while stopped add nothing to the time,
    // and nothing to the frame count checked below.
    EXPECT_NEAR(director->time(), 0.5, 1e-5);
    director->startAnimation();
    frames(30);
    EXPECT_EQ(calls, 60);
    EXPECT_EQ(director->frameCount(), 60u);
    // The recorder stamps events with the director's simulated time, so after 60 counted frames
    // the probe carries 1.0 s, however long the test really took.
    recorder->record("probe");
    EXPECT_NEAR(recorder->events().back().t, 1.0, 1e-5);
}

TEST_F(EngineFixture, DrawingBatchesQuadsOfOneTextureAndBlend) {
    auto& r = static_cast<NullRenderer&>(director->renderer());
    // The sprites are left at their default position and so lie over one another, which keeps a
    // later one from joining an earlier batch past a different one.
    for (int i = 0; i < 50; ++i) scene->addChild(Sprite::create(director->textures(), "one.png"));
    auto other = Sprite::create(director->textures(), "two.png");
    scene->addChild(other);
    scene->addChild(Sprite::create(director->textures(), "one.png"));
    auto glow = Sprite::create(director->textures(), "one.png");
    glow->setBlendMode(BlendMode::Additive);
    scene->addChild(glow);
    long before = r.triangles;
    director->drawScene();
    // The four calls are the 50 sprites of one.png, then two.png, then one.png again, then the
    // additive one. The last shares its texture with the call before it but not its blend.
    EXPECT_EQ(r.drawCallsLastFrame(), 4);
    // The triangle count runs on across frames, hence the difference: 50 + 1 + 1 + 1 quads of two
    // triangles each.
    EXPECT_EQ(r.triangles - before, 53 * 2);
}

// A quad joins an earlier batch of its texture and blend only past batches it does not
// overlap; the calls keep the order in which overlapping quads were drawn.
TEST(DrawBatches, QuadsJoinEarlierBatchesOnlyPastWhatTheyDoNotOverlap) {
    // The table below holds raw pointers to these textures, so a and b must stay alive through the
    // loop.
    auto a = make<Texture>("a", Image{}), b = make<Texture>("b", Image{});
    struct Quad { Texture* tex; BlendMode blend; float x; };
    struct Call { Texture* tex; BlendMode blend; int quads; };
    const BlendMode N = BlendMode::Normal, Add = BlendMode::Additive;
    // Each quad is 10 by 10 with its left edge at x. In "over the other" the third covers 25 to 35
    // and the second 20 to 30, so it needs a call of its own. In "edges touch" the second ends at
    // 20 where the third starts, which is no overlap, so the third joins the first.
    const struct {
        const char* name;
        std::vector<Quad> quads;
        std::vector<Call> calls;
    } cases[] = {
        {"apart", {{a.get(), N, 0}, {b.get(), N, 20}, {a.get(), N, 40}}, {{a.get(), N, 2}, {b.get(), N, 1}}},
        {"edges touch", {{a.get(), N, 0}, {b.get(), N, 10}, {a.get(), N, 20}}, {{a.get(), N, 2}, {b.get(), N, 1}}},
        {"over the other", {{a.get(), N, 0}, {b.get(), N, 20}, {a.get(), N, 25}},
         {{a.get(), N, 1}, {b.get(), N, 1}, {a.get(), N, 1}}},
        {"blend differs", {{a.get(), N, 0}, {a.get(), Add, 20}, {a.get(), N, 40}, {a.get(), Add, 45}},
         {{a.get(), N, 2}, {a.get(), Add, 2}}},
        // The last quad lies over the first, and its batch is drawn after the first's anyway.
        {"over an earlier batch", {{a.get(), N, 0}, {b.get(), N, 50}, {a.get(), N, 20}, {b.get(), N, 5}},
         {{a.get(), N, 2}, {b.get(), N, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::CapturingRenderer r;
        DrawContext ctx;
        ctx.renderer = &r;
        for (const Quad& q : c.quads) {
            Color4 w{255, 255, 255, 255};
            ctx.addQuad(q.tex, q.blend, {q.x, 0, 0, 1, w}, {q.x + 10, 0, 1, 1, w}, {q.x, 10, 0, 0, w},
                        {q.x + 10, 10, 1, 0, w});
        }
        // Sends the collected batches to the renderer; the counts below hold only after it.
        ctx.flush();
        // Fatal on a mismatch, because the loop indexes both lists by the expected length.
        ASSERT_EQ(r.calls.size(), c.calls.size());
        for (size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(r.calls[i].texture, c.calls[i].tex) << i;
            EXPECT_EQ(r.calls[i].blend, c.calls[i].blend) << i;
            // A quad reaches the renderer as two separate triangles, six vertices.
            EXPECT_EQ(r.calls[i].vertices.size(), size_t(c.calls[i].quads) * 6) << i;
        }
        EXPECT_EQ(ctx.drawCalls, int(c.calls.size()));
    }
}

TEST_F(EngineFixture, BackKeyGoesToLayersThatAskedForIt) {
    struct Keyed : Layer {
        int* count;
        explicit Keyed(int* c) : count(c) {}
        void onBackKey() override { ++*count; }
    };
    int a = 0, b = 0;
    auto la = make<Keyed>(&a), lb = make<Keyed>(&b);
    // Only this layer asks for the key; the other is in the same running scene and must still hear
    // nothing.
    la->setBackKeyEnabled(true);
    scene->addChild(la);
    scene->addChild(lb);
    director->backKey();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}
