// Transitions: the fade through black, exactly; lifecycle order; no touches meanwhile; every
// kind draws from two off-screen pictures.
#include "backend/null/null_backend.h"
#include "fixture.h"

#include "engine/actions.h"

using namespace engine;
using enginetest::EngineFixture;
using enginetest::kFrame;

namespace {
// Remembers what the last frame drew into the screen (not into targets).
struct SeeingRenderer : Renderer {
    // `alpha` is taken from the first vertex only, and a null `texture` marks a plain coloured
    // shape such as the black cover of a fade.
    struct Call { Texture* texture; uint8_t alpha; int count; };
    // Draws collect in `building` and are copied to `frame` when the frame ends, so a test reading
    // between steps sees the last complete frame.
    std::vector<Call> frame, building;
    // These pointers own nothing and may outlive their pictures. Use them to count targets and
    // compare identity, not to reach into them.
    std::vector<Texture*> targets;
    int depth = 0;
    const char* name() const override { return "seeing"; }
    void beginFrame(const Viewport&, Color4) override { building.clear(); }
    void drawTriangles(Texture* t, const Vertex* v, int n, BlendMode) override {
        // Inside beginTarget and endTarget the depth is above zero, so what goes into an
        // off-screen picture is left out of the count.
        if (depth == 0) building.push_back({t, v[0].color.a, n});
    }
    void endFrame() override { frame = building; }
    Ref<Texture> createTarget(int w, int h) override {
        Image img; img.width = w; img.height = h;
        auto t = make<Texture>("target", std::move(img));
        targets.push_back(t.get());
        return t;
    }
    void beginTarget(Texture*, Color4) override { ++depth; }
    void endTarget() override { --depth; }
    bool readFrame(Image&) override { return false; }
    void releaseTexture(Texture*) override {}
    void releaseAllTextures() override {}
};

// Enter and arrival are logged after the base class has done its part, exit before it. The log
// must outlive the layer, since leaving the scene writes to it.
struct Lifecycle : Layer {
    std::vector<std::string>* log;
    std::string name;
    Lifecycle(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void onEnter() override { Layer::onEnter(); log->push_back(name + ".enter"); }
    void onEnterTransitionDidFinish() override { Layer::onEnterTransitionDidFinish(); log->push_back(name + ".arrived"); }
    void onExit() override { log->push_back(name + ".exit"); Layer::onExit(); }
};
}  // namespace

struct TransitionFixture : ::testing::Test {
    // The test keeps its own share of the renderer, so it can look at the frames after the
    // services have been handed to the director.
    std::shared_ptr<SeeingRenderer> renderer = std::make_shared<SeeingRenderer>();
    std::unique_ptr<Director> director;
    Ref<Scene> a = Scene::create(), b;
    void SetUp() override {
        Services s;
        s.renderer = renderer;
        director = std::make_unique<Director>(withNullServices(s));
        a = Scene::create();
        b = Scene::create();
        a->addChild(Sprite::create(director->textures(), "a.png"));
        b->addChild(Sprite::create(director->textures(), "b.png"));
        director->runWithScene(a);
    }
    void TearDown() override {
        // The fixture drops its scenes first because their sprites were created through the
        // director's textures.
        a = b = nullptr;
        director.reset();
    }
    // Transitions advance only by these fixed steps, so a duration is an exact number of frames:
    // 60 for one second.
    void frames(int n) { for (int i = 0; i < n; ++i) director->step(kFrame); }
};

TEST_F(TransitionFixture, FadeThroughBlackIsExact) {
    director->replaceScene(b, TransitionKind::FadeBlack, 1.0f);
    frames(1);   // begins: progress 1/60
    ASSERT_TRUE(director->inTransition());
    ASSERT_EQ(renderer->targets.size(), 1u);   // only the old scene is needed in the first half
    Texture* oldPic = renderer->targets[0];
    // Black is 255 times twice the progress in the first half and twice the remainder in the
    // second. Frame 15 gives 15/60 * 2 * 255 = 127.5, about 128; frame 59 gives 1/60 * 2 * 255 =
    // 8.5, about 9. At frame 30 the cover is opaque, which hides the change of picture.
    struct Case { int frame; bool old; int black; } cases[] = {
        {15, true, 128}, {29, true, 247}, {30, false, 255}, {45, false, 128}, {59, false, 9},
    };
    // One frame has already run. The cases name absolute frames, so each step is the difference
    // from the last: 14, 14, 1, 15 and 14.
    int at = 1;
    for (auto& c : cases) {
        frames(c.frame - at);
        at = c.frame;
        // The order is fixed: the scene's picture first, then the untextured black cover on top of
        // it.
        ASSERT_EQ(renderer->frame.size(), 2u) << c.frame;
        Texture* shown = renderer->frame[0].texture;
        EXPECT_EQ(shown == oldPic, c.old) << c.frame;
        EXPECT_EQ(renderer->frame[1].texture, nullptr);
        EXPECT_NEAR(renderer->frame[1].alpha, c.black, 1) << c.frame;
    }
    frames(1);   // 60 frames: the new scene has arrived
    EXPECT_FALSE(director->inTransition());
    EXPECT_EQ(director->runningScene(), b.get());
    // Once arrived, the scene is drawn straight to the screen again: one textured sprite and no
    // cover.
    ASSERT_EQ(renderer->frame.size(), 1u);
    EXPECT_NE(renderer->frame[0].texture, nullptr);
}

TEST_F(TransitionFixture, NewSceneEntersAtTheStartOldLeavesAtTheEnd) {
    std::vector<std::string> log;
    a->addChild(make<Lifecycle>(&log, "old"));
    b->addChild(make<Lifecycle>(&log, "new"));
    // Scene a is already running, so adding "old" to it logs an enter that is not part of the
    // transition.
    log.clear();
    int oldTicks = 0, newTicks = 0;
    a->schedule("t", [&](float) { ++oldTicks; });
    b->schedule("t", [&](float) { ++newTicks; });
    director->replaceScene(b, TransitionKind::CrossFade, 0.5f);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"new.enter"}));
    EXPECT_EQ(director->presentedScene(), b.get());
    // Half a second is 30 frames and one has run. On the last of them the old scene exits before
    // the new one is told it has arrived.
    frames(29);
    EXPECT_EQ(log, (std::vector<std::string>{"new.enter", "old.exit", "new.arrived"}));
    EXPECT_EQ(oldTicks, 30);   // both scenes tick while the transition runs
    EXPECT_EQ(newTicks, 30);
    frames(5);
    // The old scene's timer stops for good at the end, so five more frames leave its count
    // unchanged.
    EXPECT_EQ(oldTicks, 30);
    director.reset();   // the layers log into this test's locals as they leave
}

TEST_F(TransitionFixture, TouchesWaitForTheNewScene) {
    struct Counting : Layer {
        int* n;
        explicit Counting(int* c) : n(c) { setTouchEnabled(true); }
        void onTouchesBegan(const std::vector<Touch*>&) override { ++*n; }
    };
    int hits = 0;
    b->addChild(make<Counting>(&hits));
    // A quarter second is 15 frames: the first touch comes at frame 2, during the slide, and the
    // second at frame 22, well after it.
    director->replaceScene(b, TransitionKind::SlideInLeft, 0.25f);
    frames(2);
    director->touches().touchesBegan({{1, {10, 10}}});
    director->touches().touchesEnded({{1, {10, 10}}});
    EXPECT_EQ(hits, 0);
    frames(20);
    director->touches().touchesBegan({{2, {10, 10}}});
    EXPECT_EQ(hits, 1);
}

TEST_F(TransitionFixture, EveryKindDrawsAndFinishes) {
    Ref<Scene> from = a;
    for (int k = 0; k < kTransitionKindCount; ++k) {
        auto to = Scene::create();
        to->addChild(Sprite::create(director->textures(), "x.png"));
        // The cast walks through every kind from 0 up. Each transition takes 12 frames; the loop
        // runs 6 and the call after it 7, one more than needed. Each new scene replaces the one
        // that arrived in the round before.
        director->replaceScene(to, TransitionKind(k), 0.2f);
        for (int f = 0; f < 6; ++f) {
            frames(1);
            if (f > 0 && f < 5) { EXPECT_FALSE(renderer->frame.empty()) << "kind " << k; }
        }
        frames(7);
        EXPECT_EQ(director->runningScene(), to.get()) << "kind " << k;
        from = to;
    }
}

TEST_F(TransitionFixture, ReplacingDuringATransitionFinishesItFirst) {
    director->replaceScene(b, TransitionKind::FadeBlack, 1.0f);
    frames(10);
    auto c = Scene::create();
    // Frame 10 of 60 is far from the end, so one step must both complete the fade and bring in c.
    // Neither a nor b may be left running.
    director->replaceScene(c);
    frames(1);
    EXPECT_FALSE(director->inTransition());
    EXPECT_EQ(director->runningScene(), c.get());
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
}
