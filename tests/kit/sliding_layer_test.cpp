// The sliding strip, frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/MenuPanel.h"
#include "kit/SlidingLayer.h"
#include "kit/TamButtonImage.h"
#include "kit/TamImage.h"
#include "kit_world.h"

using engine::Ref;
using engine::Size;
using engine::Vec2;

namespace {

// A vertical strip with rectangle (10, 40, 100, 200): Ltop = 240, margins mV = 5, mH = 4.
struct StripWorld {
    kit::World w;
    Ref<SlidingLayer> strip;
    const engine::Rect rect{10, 40, 100, 200};

    explicit StripWorld(std::vector<float> heights, SlideDirection dir = SlideDirectionVertical) {
        // The strip is created with no size of its own; its length along the sliding direction
        // comes from the children added below.
        strip = SlidingLayer::create(dir, Size(0, 0), rect, engine::Color4{0, 0, 0, 0});
        for (float h : heights) {
            auto node = engine::Node::create();
            // h is the length along the sliding direction, and the 60 lies across it.
            const Size size = dir == SlideDirectionVertical ? Size(60, h) : Size(h, 60);
            node->setContentSize(size);
            strip->addChildWithSize(node, size, AlignmentCenter);
        }
        // No frame is stepped after this, so a test sees the strip as it stands before any easing
        // and has to call settle() itself when it wants the resting place.
        w.layer->addChild(strip);
    }
    float bottom() const { return strip->position().y; }
    float top() const { return strip->position().y + strip->contentSize().height; }
    float left() const { return strip->position().x; }
    // Each entry is taken after its frame, so the first one already includes a step of movement.
    std::vector<float> trackY(int frames) {
        std::vector<float> ys;
        for (int i = 0; i < frames; ++i) {
            w.frames(1);
            ys.push_back(bottom());
        }
        return ys;
    }
    // Four seconds are ample: a glide that keeps 96 % of its speed per frame is down to less than
    // a ten-thousandth by then.
    void settle() { w.frames(240); }
};

}  // namespace

TEST(SlidingLayer, ChildrenStackDownFromTheTopAndTheStripGrows) {
    StripWorld s({100, 50});
    const auto& kids = s.strip->children();
    ASSERT_EQ(kids.size(), 2u);
    // Content height 2*5 + 100 + 50; the first child sits mV below the top, the second under it.
    EXPECT_FLOAT_EQ(s.strip->contentSize().height, 160);
    EXPECT_EQ(kids[0]->tag(), 0);
    EXPECT_EQ(kids[1]->tag(), 1);
    // Positions are child centres, counted from the strip's bottom. Alone, the first child lay at
    // 110 - 5 - 50 = 55, so adding the second has to lift it by the 50 of new height to 105.
    EXPECT_FLOAT_EQ(kids[0]->position().y, 160 - 5 - 50);
    EXPECT_FLOAT_EQ(kids[1]->position().y, 160 - 5 - 25 - 100);
    EXPECT_FLOAT_EQ(s.bottom(), 200 - 160);      // content top at Rh right after adding
}

TEST(SlidingLayer, AlignmentsSetAnchorAndPosition) {
    const struct { int alignment; Vec2 anchor; float x; } cases[] = {
        {AlignmentCenter, {0.5f, 0.5f}, 50}, {AlignmentLeft, {0, 0.5f}, 4}, {AlignmentRight, {1, 0.5f}, 96},
        {AlignmentTop, {0.5f, 1}, 50},       {AlignmentBottom, {0.5f, 0}, 50},
    };
    for (const auto& c : cases) {
        kit::World w;
        auto strip = SlidingLayer::create(SlideDirectionVertical, Size(100, 0), engine::Rect(0, 0, 100, 200),
                                          engine::Color4{0, 0, 0, 0});
        auto node = engine::Node::create();
        node->setContentSize(Size(30, 40));
        strip->addChildWithSize(node, Size(30, 40), c.alignment);
        EXPECT_EQ(node->anchorPoint(), c.anchor) << c.alignment;
        EXPECT_FLOAT_EQ(node->position().x, c.x) << c.alignment;
        // The strip is 10 + 40 = 50 high, which puts the middle of the slot at 25. Top and bottom
        // alignment change the anchor and leave this y as it is.
        EXPECT_FLOAT_EQ(node->position().y, 50 - 5 - 20) << c.alignment;
    }
    kit::World w;
    auto strip = SlidingLayer::create(SlideDirectionVertical, Size(100, 0), engine::Rect(0, 0, 100, 200),
                                      engine::Color4{0, 0, 0, 0});
    auto node = engine::Node::create();
    node->setPosition(7, 8);
    // 9 is none of the alignments above. The child is still accepted, but the position it already
    // had is kept.
    strip->addChildWithSize(node, Size(30, 40), 9);
    EXPECT_EQ(node->position(), Vec2(7, 8));
}

TEST(SlidingLayer, RightAfterCreationItSlidesUpByTheRectanglesY) {
    StripWorld s({100});                 // content 110 high, starts with its top at 200
    EXPECT_FLOAT_EQ(s.top(), 200);
    const auto ys = s.trackY(40);
    // Half of the remaining distance to 240 each frame: 20, 10, 5, 2.5, ...
    std::vector<float> steps;
    float prev = 200 - 110;
    for (float y : ys) {
        // Frames without movement are left out, so the check does not depend on when the easing
        // starts.
        if (y != prev) steps.push_back(y - prev);
        prev = y;
    }
    ASSERT_GE(steps.size(), 4u);
    EXPECT_FLOAT_EQ(steps[0], 20);
    EXPECT_FLOAT_EQ(steps[1], 10);
    EXPECT_FLOAT_EQ(steps[2], 5);
    EXPECT_FLOAT_EQ(steps[3], 2.5f);
    // Halving leaves a small remainder, hence the tolerance here and in the tests below.
    EXPECT_NEAR(s.top(), 240, 0.2);
}

TEST(SlidingLayer, AShortStripPulledAwayComesBack) {
    // The content is 110 high in a rectangle of 200, so there is nothing to scroll and its one
    // resting place is with the top at 240. The pull of 150 carries the finger to y 300, above the
    // rectangle, and the strip still follows because the touch was claimed where it landed.
    for (float pull : {-60.0f, 60.0f, 150.0f}) {
        StripWorld s({100});
        s.settle();
        const Vec2 at{50, 150};
        s.w.down(at);
        s.w.frames(1);
        s.w.move(at + Vec2(0, pull));
        s.w.frames(1);
        EXPECT_NEAR(s.top(), 240 + pull, 0.2) << "the finger moves it";
        s.w.up(at + Vec2(0, pull));
        s.settle();
        EXPECT_NEAR(s.top(), 240, 0.2) << pull;
    }
}

TEST(SlidingLayer, AFlickGlidesAtNinetySixPercentAndIsEasedBackPastTheEnd) {
    // At rest the bottom lies at 240 - 410 = -170, and it may rise until it meets the rectangle's
    // bottom at 40.
    StripWorld s({100, 100, 100, 100});  // 410 high in a 200 high rectangle
    s.settle();
    EXPECT_NEAR(s.top(), 240, 0.2);
    const float lbot = s.rect.origin.y;

    Vec2 at{50, 100};
    s.w.down(at);
    s.w.frames(1);
    // Three moves of 30 bring the bottom to about -80, leaving 120 to the limit. A glide from 15
    // per frame at 96 % could cover some 360, so the strip is sure to overshoot.
    for (int i = 0; i < 3; ++i) {
        at = at + Vec2(0, 30);
        s.w.move(at);
        s.w.frames(1);
    }
    s.w.up(at);
    // The first entry already holds the step of 0.96 * 15 = 14.4, so the first difference taken
    // below is the second step, 13.824.
    const auto ys = s.trackY(200);
    // Gliding: each step 96 % of the one before (v = 30 * 0.5 when released).
    EXPECT_NEAR(ys[1] - ys[0], 0.96f * 0.96f * 15, 1e-3);
    EXPECT_NEAR(ys[2] - ys[1], 0.96f * (ys[1] - ys[0]), 1e-3);
    // It passes the lower limit with its bottom, then comes back down to it.
    float highest = -1e9f;
    bool wentDown = false;
    for (size_t i = 1; i < ys.size(); ++i) {
        highest = std::max(highest, ys[i]);
        // A downward step counts only once the bottom has been above the limit, so wentDown really
        // stands for the return from the overshoot.
        if (highest > lbot && ys[i] < ys[i - 1]) wentDown = true;
    }
    EXPECT_GT(highest, lbot);
    EXPECT_TRUE(wentDown);
    EXPECT_NEAR(s.bottom(), lbot, 0.2);
}

// A finger held still for three frames must not build up speed, or the strip would drift after the
// lift.
TEST(SlidingLayer, ATapInsideDoesNotMoveIt) {
    StripWorld s({100, 100, 100, 100});
    s.settle();
    const float y = s.bottom();
    s.w.down({50, 100});
    s.w.frames(3);
    s.w.up({50, 100});
    s.w.frames(60);
    EXPECT_FLOAT_EQ(s.bottom(), y);
}

TEST(SlidingLayer, TouchesOutsideTheRectangleAreNotClaimed) {
    StripWorld s({100, 100, 100, 100});
    s.settle();
    const float y = s.bottom();
    // The rectangle ends at x 110, so the finger lands well to its right. The move of 80 that
    // follows would be plain to see if the touch had been claimed.
    s.w.down({300, 100});
    s.w.move({300, 180});
    s.w.frames(1);
    EXPECT_FLOAT_EQ(s.bottom(), y);
    EXPECT_FALSE(s.strip->isDragging());
    s.w.up({300, 180});
}

TEST(SlidingLayer, ACancelledTouchEndsTheDrag) {
    StripWorld s({100});
    s.settle();
    s.w.down({50, 100});
    s.w.move({50, 120});
    EXPECT_TRUE(s.strip->isDragging());
    // Ten frames pass without a move. The easing has to stay off during a drag, or the strip would
    // creep back from 260 to 240 under the finger.
    s.w.frames(10);
    EXPECT_NEAR(s.top(), 260, 0.2) << "held by the finger";
    // A cancel has to release the strip as a lift does; otherwise the easing would never take over
    // again.
    s.w.cancel({50, 120});
    EXPECT_FALSE(s.strip->isDragging());
    s.settle();
    EXPECT_NEAR(s.top(), 240, 0.2);
}

TEST(SlidingLayer, HorizontalStripsMirrorTheVerticalRules) {
    // Content lies left to right from the rectangle's left edge and returns there when pulled.
    for (float pull : {-40.0f, 40.0f}) {
        StripWorld s({30, 30}, SlideDirectionHorizontal);    // 2*4 + 60 = 68 wide in a 100 wide rectangle
        EXPECT_FLOAT_EQ(s.strip->contentSize().width, 68);
        // The second child's centre lies past the margin of 4, the first child's 30 and half its
        // own 30, at 49.
        EXPECT_FLOAT_EQ(s.strip->children()[1]->position().x, 4 + 15 + 30);
        s.settle();
        EXPECT_NEAR(s.left(), 10, 0.2);
        s.w.down({50, 60});
        s.w.move({50 + pull, 60});
        s.w.frames(1);
        EXPECT_NEAR(s.left(), 10 + pull, 0.2);
        s.w.up({50 + pull, 60});
        s.settle();
        EXPECT_NEAR(s.left(), 10, 0.2) << pull;
    }
    StripWorld wide({60, 60, 60}, SlideDirectionHorizontal);   // 188 wide
    wide.settle();
    wide.w.down({50, 60});
    // Pulled 150 to the left, the strip runs from -140 to 48, short of the rectangle's right edge
    // at 110. It returns until its right end is there, with its left at -78.
    wide.w.move({-100, 60});
    wide.w.frames(1);
    wide.w.up({-100, 60});
    wide.settle();
    EXPECT_NEAR(wide.left() + 188, 110, 0.2) << "its right end comes back to the rectangle's";
}

// ---- Thumbnails take a tap only where they show -------------------------------------------

namespace {

struct Taps : engine::Layer {
    int count = 0;
    void func_thumb() { ++count; }
    Ref<TamButtonImage> thumb() { return TamButtonImage::imageAdd("thumb.png", "thumb.png", this, TAM_SELECTOR(func_thumb)); }
};

struct Cover {
    const char* what;
    const char* picture;
    int z;            // the strip is at z 1
    // shown is part of the setup, while hides is the expected outcome.
    bool shown;
    bool hides;
};

class StripThumbnails : public ::testing::TestWithParam<Cover> {};

}  // namespace

// A picture laid over the lower half of a thumbnail: a tap there reaches the thumbnail only when
// the picture does not hide it; a tap on the upper half always does.
TEST_P(StripThumbnails, TakeATapOnlyWhereTheyShow) {
    const Cover c = GetParam();
    kit::World w;
    w.picture("thumb.png", 60, 60);
    w.picture("solid.png", 100, 30);
    engine::Image clear;
    clear.width = 100;
    clear.height = 30;
    // Zero alpha in every pixel. The size equals that of solid.png, so the two differ in their
    // pixels alone, and a check by rectangle could not tell them apart.
    clear.rgba.assign(size_t(100 * 30 * 4), 0);
    w.director->textures().add("clear.png", clear);

    Ref<Taps> taps(new Taps());
    w.layer->addChild(taps);
    Ref<TamButtonImage> thumb = taps->thumb();
    // MenuPanel fires on the lift of a finger that hardly moved, which a tap in one spot
    // satisfies.
    Ref<MenuPanel> menu = MenuPanel::create(thumb.get(), nullptr);
    Ref<SlidingLayer> strip =
        SlidingLayer::create(SlideDirectionVertical, Size(0, 0), engine::Rect(10, 40, 100, 200), engine::Color4{0, 0, 0, 0});
    strip->addChildWithSize(menu, Size(60, 60), AlignmentCenter);
    w.layer->addChild(strip, 1);
    // The strip slides into place after it is added. Measuring before it rests would let the
    // thumbnail move away from the tap points.
    w.frames(240);

    const engine::Rect box = thumb->nodeToWorld().applyToRect(engine::Rect(0, 0, 60, 60));
    const Vec2 upper{box.midX(), box.midY() + 15}, lower{box.midX(), box.midY() - 15};
    Ref<TamImage> cover = TamImage::imageAdd(c.picture);
    // The cover is 30 high and centred 15 below the thumbnail's middle, so its upper edge lies
    // exactly on that middle. Each tap point is then 15 away from the edge.
    cover->setPosition(box.midX(), box.midY() - 15);
    cover->setVisible(c.shown);
    // Cover and strip are children of the same layer, so their z values decide which is drawn
    // later.
    w.layer->addChild(cover, c.z);
    w.frames(1);

    w.tap(lower);
    w.frames(1);
    EXPECT_EQ(taps->count, c.hides ? 0 : 1) << c.what;
    w.tap(upper);
    w.frames(1);
    // The count carries over from the first tap, so the upper tap adds exactly one in both cases:
    // 0 to 1 or 1 to 2.
    EXPECT_EQ(taps->count, c.hides ? 1 : 2) << c.what;
}

// Each of the last three cases changes one thing about the first, its order, its pixels or its
// visibility, and any one of them is enough to let the tap through.
INSTANTIATE_TEST_SUITE_P(Covers, StripThumbnails,
                         ::testing::Values(Cover{"a solid picture drawn after the strip", "solid.png", 2, true, true},
                                           Cover{"the same picture drawn before it", "solid.png", 0, true, false},
                                           Cover{"a clear picture drawn after it", "clear.png", 2, true, false},
                                           Cover{"a hidden picture drawn after it", "solid.png", 2, false, false}));
