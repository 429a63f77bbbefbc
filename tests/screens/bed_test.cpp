// The bed room through real touches on the rig: strips that rebuild on every category tap, a
// drag over a thumbnail that chooses nothing, what each tap changes, the praise counts, the
// toy reminder, and the face that follows the finger and comes home.
#include <gtest/gtest.h>

#include <functional>

#include "app/AppDelegate.h"
#include "rooms/Bed_View.h"
#include "kit/TamWindow.h"
#include "screen_helpers.h"

using screens::centreOf;
using screens::count;
using screens::normalImageOf;
using screens::textureOf;
using Category = Bed_View::Category;

namespace {

constexpr float kEps = 1e-3f;

class BedTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.openRoom(1);
        g.frames(65);
        bed = g.screenAs<Bed_View>();
        ASSERT_NE(bed, nullptr);
        // The first bed strip comes down by itself; let it land.
        g.advance(3);
        ASSERT_NE(bed->strips[Bed_View::kBeds], nullptr);
        g.clearEvents();
    }

    void open(Category c) {
        screens::tapNode(g, bed->categoryButtons[c]->items().front());
        g.frames();
    }
    engine::MenuItemImage* thumb(Category c, int i) {
        return bed->thumbnails[c]->fetchObjectAs<engine::MenuItemImage>(i - 1);
    }
    void tapThumb(Category c, int i) {
        screens::tapNode(g, thumb(c, i));
        g.frames();
    }
    static void expectAt(const engine::Node* node, engine::Vec2 window) {
        EXPECT_NEAR(node->position().x, window.x, kEps);
        EXPECT_NEAR(node->position().y, window.y, kEps);
    }

    rig::Game g;
    Bed_View* bed = nullptr;
};

TEST_F(BedTest, TheFirstBedStripSlidesDownOnceAndRestsUnderItsTop) {
    SlidingLayer* strip = bed->strips[Bed_View::kBeds];
    EXPECT_EQ(bed->bedStripOpenings, 1);
    EXPECT_EQ(strip->fetchRunAction(), 0);
    const engine::Rect r = strip->visibleRect();
    EXPECT_NEAR(strip->position().y + strip->contentSize().height, r.maxY(), 0.5f);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(normalImageOf(thumb(Bed_View::kBeds, i)), "bed_thumb" + std::to_string(i) + ".png");
}

TEST_F(BedTest, EveryCategoryTapRebuildsOneStripAndDropsThePreviousAtOnce) {
    struct Case {
        Category category;
        const char* chime;
        int thumbnails;
    };
    const Case cases[] = {
        {Bed_View::kBeds, "chimes 1.ogg", 5},       // the same category again
        {Bed_View::kBeds, "chimes 1.ogg", 5},
        {Bed_View::kCradleToys, "chimes 2.ogg", 10},
        {Bed_View::kSheets, "chimes 3.ogg", 6},
        {Bed_View::kToys, "chimes 4.ogg", 10},
        {Bed_View::kCradleToys, "chimes 2.ogg", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chime);
        engine::Ref<SlidingLayer> before;
        for (SlidingLayer* s : bed->strips)
            if (s) before = s;
        ASSERT_TRUE(before);
        g.clearEvents();
        screens::tapNode(g, bed->categoryButtons[c.category]->items().front());

        // No frame has run: the old strip is already gone and only the new one is there.
        EXPECT_EQ(before->parent(), nullptr);
        for (int other = 0; other < Bed_View::kCategoryCount; ++other)
            EXPECT_EQ(bed->strips[other] != nullptr, other == c.category) << other;
        SlidingLayer* strip = bed->strips[c.category];
        ASSERT_NE(strip, nullptr);
        EXPECT_NE(strip, before.get());
        EXPECT_EQ(strip->parent(), bed);
        EXPECT_EQ(bed->thumbnails[c.category]->fetchObjectCount(), c.thumbnails);
        EXPECT_EQ(count(g.effects(), c.chime), 1);
        // Only the very first bed strip slides in from above.
        EXPECT_EQ(strip->fetchRunAction(), 0);
        EXPECT_LT(strip->position().y, TamWindow::y(768));
        g.advance(1);
    }
    EXPECT_EQ(bed->bedStripOpenings, 3);
}

TEST_F(BedTest, ADragOverAThumbnailChoosesNothingATapChoosesIt) {
    struct Case {
        Category category;
        std::function<int(Bed_View*)> selection;
        std::function<engine::Node*(Bed_View*)> changed;
        const char* picture;
        engine::Vec2 at;          // reference point the changed sprite ends at
        bool happy;
    };
    const Case cases[] = {
        {Bed_View::kBeds, [](Bed_View* b) { return b->selectedBed; }, [](Bed_View* b) { return b->bedImage; },
         "bed2.png", {512, 480}, false},
        {Bed_View::kSheets, [](Bed_View* b) { return b->selectedSheet; }, [](Bed_View* b) { return b->bedImage; },
         "bed2_tex2.png", {512, 480}, false},   // on the bed the case before chose
        {Bed_View::kCradleToys, [](Bed_View* b) { return b->selectedCradleToy; },
         [](Bed_View* b) { return b->cradleToy; }, "Cradle toy2.png", {512, 676}, true},
        {Bed_View::kToys, [](Bed_View* b) { return b->selectedToy; }, [](Bed_View* b) { return b->bedToy; },
         "thumb_toy2.png", {512, 384}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        open(c.category);
        g.advance(1);
        const int before = c.selection(bed);
        g.clearEvents();

        const engine::Vec2 p = centreOf(g, thumb(c.category, 2));
        g.drag(p.x, p.y, p.x, p.y - 30, 0.3);
        g.advance(1.5);
        EXPECT_EQ(c.selection(bed), before);
        EXPECT_EQ(count(g.effects(), "more button.ogg"), 0);

        tapThumb(c.category, 2);
        EXPECT_EQ(c.selection(bed), 2);
        EXPECT_EQ(count(g.effects(), "more button.ogg"), 1);
        engine::Node* changed = c.changed(bed);
        EXPECT_EQ(textureOf(changed), c.picture);
        expectAt(changed, TamWindow::point(c.at.x, c.at.y));
        expectAt(bed->toolFinishParticle, changed->position());
        EXPECT_TRUE(bed->toolFinishParticle->isActive());
        EXPECT_EQ(textureOf(bed->eyebrows) == "eyebrow_happy.png", c.happy);
        g.advance(4.5);     // back to the normal face before the next case
    }
    // A toy on the bed shows its whole picture, whatever the size of the one before.
    const engine::Texture* toy = static_cast<engine::Sprite*>(bed->bedToy)->texture();
    EXPECT_EQ(bed->bedToy->contentSize(), toy->size());
}

TEST_F(BedTest, TheSheetStripBelongsToTheCurrentBedAndANewBedDropsTheSheet) {
    auto expectSheetsOf = [&](int bedNumber) {
        open(Bed_View::kSheets);
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(normalImageOf(thumb(Bed_View::kSheets, i)),
                      "bed" + std::to_string(bedNumber) + "_thumbtex" + std::to_string(i) + ".png");
    };
    expectSheetsOf(1);

    open(Bed_View::kBeds);
    tapThumb(Bed_View::kBeds, 3);
    expectSheetsOf(3);
    tapThumb(Bed_View::kSheets, 4);
    EXPECT_EQ(textureOf(bed->bedImage), "bed3_tex4.png");

    // The fifth bed starts under the panel at the strip's foot; it takes taps once the strip
    // has slid up to rest.
    open(Bed_View::kBeds);
    g.advance(1);
    tapThumb(Bed_View::kBeds, 5);
    EXPECT_EQ(textureOf(bed->bedImage), "bed5.png");
    EXPECT_EQ(bed->selectedSheet, 0);
    expectSheetsOf(5);
}

TEST_F(BedTest, PraiseComesOnTheLimitTapAndTheCountStartsOver) {
    struct Case {
        Category category;
        int limit;
        const char* praise;
    };
    const Case cases[] = {
        {Bed_View::kBeds, 5, "ahaa.ogg"},
        {Bed_View::kSheets, 4, "i love it.ogg"},
        {Bed_View::kCradleToys, 5, "they so nice.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.praise);
        open(c.category);
        g.advance(1);
        for (int tap = 1; tap <= c.limit + 1; ++tap) {
            g.clearEvents();
            tapThumb(c.category, 1 + tap % 3);
            const auto effects = g.effects();
            EXPECT_EQ(count(effects, "more button.ogg"), 1) << tap;
            EXPECT_EQ(count(effects, c.praise), tap == c.limit ? 1 : 0) << tap;
        }
    }
    // Toys have no praise line; cradle toys also play their own sound on every tap.
    g.clearEvents();
    tapThumb(Bed_View::kCradleToys, 1);
    EXPECT_EQ(count(g.effects(), "plant bed change.ogg"), 1);
}

TEST_F(BedTest, TheToyReminderRepeatsUntilTheFirstToyTap) {
    g.advance(50);
    EXPECT_EQ(count(g.effects(), "i need a toy to play.ogg"), 2);
    open(Bed_View::kToys);
    tapThumb(Bed_View::kToys, 1);
    g.clearEvents();
    g.advance(60);
    EXPECT_EQ(count(g.effects(), "i need a toy to play.ogg"), 0);
}

// Somewhere nothing else takes the finger: left of the baby, below the tree's crown.
constexpr float kFreeX = 300, kFreeY = 500;

TEST_F(BedTest, AMovingFingerHoldsTheExpressionCycleAndTheLiftGivesItAFullTenSeconds) {
    const int step = bed->expressionStep;
    g.down(kFreeX, kFreeY);
    for (int i = 0; i < 25 * 60; ++i) {
        g.move(kFreeX + (i % 2 ? 20 : -20), kFreeY);
        g.frames();
    }
    EXPECT_EQ(bed->expressionStep, step);
    g.up(kFreeX, kFreeY);
    g.advance(9.9);
    EXPECT_EQ(bed->expressionStep, step);
    g.advance(0.2);
    EXPECT_EQ(bed->expressionStep, step + 1);
}

TEST_F(BedTest, TheFaceFollowsTheFingerAndEveryPartIsHomeHalfASecondAfterTheLift) {
    ASSERT_EQ(bed->faceNormal, 1);
    const Bed_View::Homes& h = bed->homes;
    EXPECT_EQ(h.lowerHair, TamWindow::point(516, 495));

    g.down(kFreeX, kFreeY);
    g.move(200, 650);
    const engine::Vec2 finger = TamWindow::point(200, 650);
    const engine::Size w = TamWindow::size();
    const engine::Vec2 d = finger - engine::Vec2(w.width / 2, w.height / 2 + TamWindow::y(50));
    expectAt(bed->leftPupil, h.leftPupil + d * 0.015f);
    expectAt(bed->rightPupil, h.rightPupil + d * 0.018f);
    expectAt(bed->lowerHair, h.lowerHair - d * 0.002f);
    expectAt(bed->face, h.face + (finger - h.face) * 0.002f);
    EXPECT_LT(bed->nose->position().x, h.nose.x);
    EXPECT_GT(bed->upperHair->position().x, h.upperHair.x) << "the hair moves against the finger";

    g.up(200, 650);
    g.advance(0.5);
    g.frames();
    const std::pair<engine::Node*, engine::Vec2> parts[] = {
        {bed->leftPupil, h.leftPupil}, {bed->rightPupil, h.rightPupil}, {bed->nose, h.nose},
        {bed->lips, h.lips},           {bed->upperHair, h.upperHair},   {bed->lowerHair, h.lowerHair},
        {bed->face, h.face},
    };
    for (const auto& [node, home] : parts) expectAt(node, home);
}

TEST_F(BedTest, ASadFaceDoesNotFollowTheFinger) {
    bed->func_sad_expressions();
    g.advance(0.3);
    const engine::Vec2 pupil = bed->leftPupil->position(), nose = bed->nose->position();
    g.down(kFreeX, kFreeY);
    g.move(200, 650);
    expectAt(bed->leftPupil, pupil);
    expectAt(bed->nose, nose);
    g.up(200, 650);
}

}  // namespace

// A touch while the face is sad or weird sends the face parts home; the normal face that follows
// still puts the pupils at home instead of undoing the offsets a second time.
TEST_F(BedTest, TheNormalFaceAfterATouchPutsThePupilsHome) {
    const struct {
        const char* face;
        int Bed_View::*flag;
    } cases[] = {{"sad", &Bed_View::eyesLowered}, {"weird", &Bed_View::eyesShifted}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        int waited = 0;
        while (bed->*c.flag != 1 && waited++ < 60 * 30) g.frames();
        ASSERT_EQ(bed->*c.flag, 1);
        g.advance(0.5);
        g.tap(150, 650);
        g.advance(1);
        waited = 0;
        while (bed->faceNormal != 1 && waited++ < 60 * 30) g.frames();
        ASSERT_EQ(bed->faceNormal, 1);
        g.advance(0.5);
        expectAt(bed->leftPupil, bed->homes.leftPupil);
        expectAt(bed->rightPupil, bed->homes.rightPupil);
    }
}
