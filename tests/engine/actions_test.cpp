// Action timing over fixed 1/60 s steps, easing values, sequences and forever loops that keep
// their phase, and actions that stop or remove their own node.
#include "fixture.h"

#include <cmath>

#include "engine/actions.h"
#include "engine/progress.h"

using namespace engine;
using enginetest::EngineFixture;
using enginetest::kFrame;

// The table holds plain one-argument curves, so those that take a rate or a period cannot go in it
// and are checked one by one below. Several rows follow from each other: bounceIn(0.5) = 1 -
// bounceOut(0.5) = 1 - 0.765625 = 0.234375, and bounceInOut(0.25) is half of that, 0.1171875.
TEST(Easing, KnownValues) {
    struct Case { const char* name; float (*f)(float); float t, value; } cases[] = {
        {"backIn", ease::backIn, 0.5f, -0.0876975f},
        {"backOut", ease::backOut, 0.5f, 1.0876975f},
        {"backInOut", ease::backInOut, 0.25f, -0.0996818f},
        {"bounceOut", ease::bounceOut, 0.5f, 0.765625f},
        {"bounceOut", ease::bounceOut, 0.9f, 0.988125f},
        {"bounceIn", ease::bounceIn, 0.5f, 0.234375f},
        {"bounceInOut", ease::bounceInOut, 0.25f, 0.1171875f},
        {"bounceInOut", ease::bounceInOut, 0.75f, 0.8828125f},
        {"sineIn", ease::sineIn, 0.5f, 0.2928932f},
        {"sineOut", ease::sineOut, 0.5f, 0.7071068f},
        {"sineInOut", ease::sineInOut, 0.25f, 0.1464466f},
    };
    for (auto& c : cases) EXPECT_NEAR(c.f(c.t), c.value, 1e-5) << c.name << " at " << c.t;

    // The second argument is an exponent: in gives 0.5^2 = 0.25, out takes the root, 0.25^(1/2) =
    // 0.5, and inOut joins two halves, 0.5 * (2 * 0.25)^3 = 0.0625 and its mirror 1 - 0.0625 =
    // 0.9375.
    EXPECT_NEAR(ease::in(0.5f, 2), 0.25f, 1e-6);
    EXPECT_NEAR(ease::out(0.25f, 2), 0.5f, 1e-6);
    EXPECT_NEAR(ease::inOut(0.25f, 3), 0.0625f, 1e-6);
    EXPECT_NEAR(ease::inOut(0.75f, 3), 0.9375f, 1e-6);
    // Elastic with the default period: 2^(-10t) sin((t - p/4) 2 pi / p) + 1.
    EXPECT_NEAR(ease::elasticOut(0.1f, 0.3f), 1.25f, 1e-5);
    // The in curve is the out curve mirrored: 1 - elasticOut(0.1) = 1 - 1.25 = -0.25.
    EXPECT_NEAR(ease::elasticIn(0.9f, 0.3f), -0.25f, 1e-5);
    EXPECT_NEAR(ease::elasticOut(0.2f, 0.6f), 1 + 0.25f * std::sin((0.2f - 0.15f) * 2 * 3.14159265f / 0.6f), 1e-5);
    // The second half runs the out formula at 2 * 0.75 - 1 = 0.5 with half the amplitude, hence
    // 2^-5 and the factor 0.5.
    EXPECT_NEAR(ease::elasticInOut(0.75f, 0.3f), 1 + 0.5f * std::pow(2.0f, -5.0f) * std::sin((0.5f - 0.075f) * 2 * 3.14159265f / 0.3f), 1e-5);
    for (auto f : {ease::backIn, ease::backOut, ease::backInOut, ease::bounceIn, ease::bounceOut, ease::bounceInOut,
                   ease::sineIn, ease::sineOut, ease::sineInOut}) {
        EXPECT_NEAR(f(0), 0, 1e-6);
        EXPECT_NEAR(f(1), 1, 1e-6);
    }
    // Equality is exact here because the formula alone misses the ends: at t = 1 with period 0.3
    // it gives 1 + 2^-10 * 0.5, about 1.0005. The ends have to be handled apart from it, whatever
    // the period.
    for (float p : {0.3f, 0.45f}) {
        EXPECT_EQ(ease::elasticIn(0, p), 0);
        EXPECT_EQ(ease::elasticOut(1, p), 1);
        EXPECT_EQ(ease::elasticInOut(1, p), 1);
    }
}

// A duration takes duration * 60 frames, neither one more nor one fewer, so the step that starts
// an action already counts in full and summed float steps must not spill into an extra frame. A
// zero duration still needs one frame to apply its move.
TEST_F(EngineFixture, IntervalActionsEndOnTheirLastFrame) {
    struct Case { float duration; int frames; } cases[] = {{1, 60}, {0.5f, 30}, {0.1f, 6}, {2.5f, 150}, {0, 1}};
    for (auto& c : cases) {
        auto n = Node::create();
        scene->addChild(n);
        n->runAction(act::moveBy(c.duration, {60, 0}));
        frames(c.frames - 1);
        if (c.frames > 1) {
            EXPECT_EQ(n->runningActionCount(), 1) << c.duration;
            // Multiplying from the left keeps this in floats; (frames - 1) / frames on its own
            // would be an integer 0. For 0.1 s it is 60 * 5 / 6 = 50.
            EXPECT_NEAR(n->position().x, 60.0f * (c.frames - 1) / c.frames, 1e-3) << c.duration;
        }
        frames(1);
        EXPECT_EQ(n->runningActionCount(), 0) << c.duration;
        EXPECT_FLOAT_EQ(n->position().x, 60) << c.duration;
        n->removeFromParent();
    }
}

TEST_F(EngineFixture, LeafActionsReachTheirTargets) {
    auto s = Sprite::create(director->textures(), "a.png");
    scene->addChild(s);
    s->setOpacity(100);
    s->runAction(act::spawn({act::scaleTo(0.5f, 2, 3), act::rotateTo(0.5f, 270), act::fadeTo(0.5f, 200),
                             act::tintTo(0.5f, {0, 128, 255}), act::jumpBy(0.5f, {30, 0}, 20, 2)}));
    frames(15);   // halfway
    EXPECT_NEAR(s->scaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(s->rotation(), -45, 1e-3);       // 270 is reached the short way, through -90
    EXPECT_EQ(s->opacity(), 150);
    EXPECT_NEAR(s->position().y, 0, 1e-3);       // between two hops
    frames(15);
    EXPECT_FLOAT_EQ(s->scaleY(), 3);
    EXPECT_NEAR(s->rotation(), -90, 1e-3);
    EXPECT_EQ(s->opacity(), 200);
    EXPECT_EQ(s->color().g, 128);
    EXPECT_FLOAT_EQ(s->position().x, 30);

    // The points are absolute, and the curve starts where the jump left the sprite, at (30, 0).
    // Halfway, a cubic weighs its four points 1/8, 3/8, 3/8, 1/8, which makes x 53.75 and y 0.375
    // * 200 = 75.
    s->runAction(act::bezierTo(1, {{0, 100}, {100, 100}, {100, 0}}));
    frames(30);
    EXPECT_NEAR(s->position().x, 0.125f * 30 + 0.375f * 0 + 0.375f * 100 + 0.125f * 100, 1e-3);
    EXPECT_NEAR(s->position().y, 75, 1e-3);
}

TEST_F(EngineFixture, SequenceHandsOverTheRestOfAFrame) {
    // Boundaries fall inside frames: each action gets exactly the time left by the one before.
    auto n = Node::create();
    scene->addChild(n);
    n->runAction(act::sequence({act::moveBy(0.025f, {10, 0}), act::moveBy(0.05f, {0, 10})}));
    frames(2);   // 1/30 s: the first is done, 1/120 s into the second
    EXPECT_FLOAT_EQ(n->position().x, 10);
    // 0.03333 - 0.025 leaves 0.00833 s of the 0.05 s move, so y is about 1.67. Dropping the
    // remainder at the handover would leave it at 0.
    EXPECT_NEAR(n->position().y, 10 * (2 * kFrame - 0.025f) / 0.05f, 1e-4);
}

TEST_F(EngineFixture, ForeverLoopsKeepTheirPhase) {
    auto n = Node::create();
    scene->addChild(n);
    // A 0.35 s loop never lines up with frames; after 600 frames it must be where 10 s says.
    n->runAction(act::repeatForever(act::sequence({act::moveBy(0.2f, {20, 0}), act::moveBy(0.15f, {-20, 0})})));
    frames(600);
    // 10 s is 28 loops of 0.35 s plus 0.2 s, right at the turning point where x is about 20.
    // Losing the leftover time at each restart would add up over the 28 loops and show here.
    double t = std::fmod(600.0 * kFrame, 0.35);
    double expected = t < 0.2 ? 20 * t / 0.2 : 20 - 20 * (t - 0.2) / 0.15;
    EXPECT_NEAR(n->position().x, expected, 1e-2);

    auto counter = Node::create();
    scene->addChild(counter);
    int calls = 0;
    counter->runAction(act::repeatForever(act::sequence({act::delay(0.1f), act::call([&] { ++calls; })})));
    frames(600);
    // One loop is 6 frames, so the hundredth call falls due on the very last frame and even a
    // small lag would give 99.
    EXPECT_EQ(calls, 100);
}

TEST_F(EngineFixture, RepeatRunsItsCountAndEasedSequencesFinish) {
    auto n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->runAction(act::repeat(act::sequence({act::moveBy(0.1f, {1, 0}), act::call([&] { ++calls; })}), 3));
    // Three rounds need only 18 frames; the other 42 would expose a fourth. Each moveBy starts
    // from where the last one ended, so x adds up to 3.
    frames(60);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(n->position().x, 3);

    n->runAction(act::easeBackOut(act::moveTo(1, {100, 0})));
    frames(30);
    // The eased move starts at 3 and has 97 to go. backOut(0.5) is about 1.088, so x is near
    // 108.5, past the target, and the easing must not be clamped to 1.
    EXPECT_NEAR(n->position().x, 3 + 97 * ease::backOut(0.5f), 1e-2);
    frames(30);
    EXPECT_FLOAT_EQ(n->position().x, 100);
    EXPECT_EQ(n->runningActionCount(), 0);
}

TEST_F(EngineFixture, CallbackThatStopsOrRemovesItsNodeEndsEverythingAtOnce) {
    struct Case { const char* what; std::function<void(Node*)> act; } cases[] = {
        {"stopAllActions", [](Node* n) { n->stopAllActions(); }},
        {"removeFromParent", [](Node* n) { n->removeFromParent(); }},
    };
    for (auto& c : cases) {
        // The owning handle ends with the inner block, leaving a bare pointer, so the test itself
        // does not keep the node alive while its callback removes it. After the frames have run,
        // raw must not be used: in the second case the node may be gone.
        Node* raw;
        bool afterwards = false;
        int moves = 0;
        {
            auto n = Node::create();
            raw = n.get();
            scene->addChild(n);
        }
        auto fn = c.act;
        // The stopping callback comes first, both in its sequence and on the node. afterwards
        // watches the rest of the same sequence, moves a separate action due in the same frame.
        raw->runAction(act::sequence({act::callN([fn](Node* n) { fn(n); }), act::call([&] { afterwards = true; })}));
        raw->runAction(act::repeatForever(act::call([&] { ++moves; })));
        frames(3);
        EXPECT_FALSE(afterwards) << c.what;
        EXPECT_EQ(moves, 0) << c.what;   // the second action ran after the first stopped everything
    }
}

TEST_F(EngineFixture, ShowHidePlaceAndAnimateAreInstant) {
    auto s = Sprite::create(director->textures(), "frame0.png");
    scene->addChild(s);
    s->runAction(act::sequence({act::hide(), act::place({5, 6})}));
    frames(1);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->position(), Vec2(5, 6));
    auto anim = Animation::createFromFiles(director->textures(), {"f1.png", "f2.png"}, 0.1f);
    ASSERT_EQ(anim->frames.size(), 2u);
    s->runAction(act::animate(anim));
    // 7 frames are about 0.117 s, clearly inside the second picture's span from 0.1 to 0.2 s; 6
    // would sit on the boundary.
    frames(7);
    EXPECT_EQ(s->texture(), anim->frames[1].get());
}

TEST_F(EngineFixture, ProgressActionsSweepATimer) {
    auto p = ProgressTimer::create(Sprite::create(director->textures(), "bar.png"));
    scene->addChild(p);
    p->runAction(act::progressFromTo(1, 20, 80));
    frames(30);
    EXPECT_NEAR(p->percentage(), 50, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(p->percentage(), 80);
    p->runAction(act::progressTo(0.5f, 0));
    frames(15);
    // progressTo starts from the current percentage, 80, so 15 of its 30 frames leave 40.
    EXPECT_NEAR(p->percentage(), 40, 1e-3);
}

TEST_F(EngineFixture, SpeedAndReverse) {
    auto n = Node::create();
    scene->addChild(n);
    n->runAction(act::speed(act::moveBy(1, {60, 0}), 2));
    frames(30);
    EXPECT_FLOAT_EQ(n->position().x, 60);
    // Reversing a relative move negates its offset, which brings the node from 60 back to 0.
    // moveTo knows only its destination, so its reverse is empty and callers have to check for
    // that.
    auto back = act::moveBy(1, {60, 0})->reverse();
    ASSERT_TRUE(back);
    n->runAction(back);
    frames(60);
    EXPECT_FLOAT_EQ(n->position().x, 0);
    EXPECT_FALSE(act::moveTo(1, {1, 1})->reverse());
}
