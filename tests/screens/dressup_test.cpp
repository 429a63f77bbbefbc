// The dress-up room through real touches on the rig: the first wings strip that wakes only once
// it has landed, the category bar laid out per character (also when characters change quickly),
// every strip behind its button, putting each kind of piece on and taking it off again, the
// memories shared by the three characters, the pants' two heights and the voice-line counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "rooms/DressUp_View.h"
#include "kit/TamWindow.h"
#include "screen_helpers.h"

using screens::centreOf;
using screens::count;
using screens::normalImageOf;
using screens::textureOf;
using Character = DressUp_View::Character;
using Category = DressUp_View::Category;

namespace {

// Tags run from 1 to kTags inclusive, so loops over the bar start at 1 and the vectors indexed by
// tag hold kTags + 1 entries, leaving slot 0 unused.
constexpr int kTags = DressUp_View::kCategoryCount;

// The pattern is used as a printf format and must hold a single %d and no other conversion;
// "girl_cap%d.png" with 2 gives "girl_cap2.png". Results longer than 95 characters would be cut by
// snprintf.
std::string numbered(const std::string& pattern, int n) {
    char name[96];
    std::snprintf(name, sizeof name, pattern.c_str(), n);
    return name;
}

// Drives the room through the rig and reads its public members back. SetUp opens the room and
// records when it came up, settle() waits out the entry animation, and then pick(), open() and
// tapThumb() act as a player would, each letting game time pass afterwards. Tests that look at a
// state in mid-animation tap the nodes directly instead, because these waits would skip it.
class DressUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.openRoom(4);
        g.frames(5);
        room = g.screenAs<DressUp_View>();
        ASSERT_NE(room, nullptr);
        // The loop keeps the time of the last matching scene change, and it must run before
        // clearEvents() wipes the trace. With no match, entered stays at -1 and the check below
        // stops the test.
        for (const engine::TraceEvent& e : g.eventsNamed("scene.replace"))
            if (e.text("scene") == "DressUp_View") entered = e.t;
        ASSERT_GE(entered, 0);
        g.clearEvents();
    }

    // Until the room has been up for the given time.
    void until(double age) { g.advance(entered + age - g.now()); }
    // Four seconds of age is past the moment the entry test finds everything awake (3.35 s). Call
    // it first in a test: the target is an absolute age, so once the room is older the difference
    // handed to advance() turns negative.
    void settle() { until(4); }

    // Turns window units into the 1024 x 768 reference units in which the expected positions are
    // written.
    engine::Vec2 ref(engine::Vec2 window) { return screens::toReference(g, window); }
    engine::Vec2 buttonAt(int tag) { return ref(room->categoryButton[tag]->position()); }
    // Judged by the button's position alone, not its edges, so a button whose position lies just
    // outside counts as off screen even if part of it still shows.
    bool onScreen(int tag) {
        const engine::Vec2 p = buttonAt(tag);
        return p.x > 0 && p.x < 1024 && p.y > 0 && p.y < 768;
    }

    // One second is enough for the new bar to come to rest, which the bar test checks after the
    // same wait.
    void pick(Character c) {
        screens::tapNode(g, room->characterItem[c]);
        g.advance(1);
    }
    void open(int tag) {
        // A fatal assertion leaves only this helper; the calling test carries on, so later
        // failures may merely follow from this one.
        ASSERT_TRUE(onScreen(tag)) << tag;
        screens::tapNode(g, room->categoryItem[tag]);
        // The strip has come to rest by now; the strip test measures its resting position straight
        // after this call.
        g.advance(0.6);
    }
    // Indices start at 1, matching the numbers in the picture names. Ask again after a character
    // switch instead of keeping the pointer, since the same slot then shows another picture.
    TamButtonImage* thumb(int tag, int i) { return room->thumbnailSlots[tag][i].get(); }

    // A thumbnail out of reach (under the bar, or beyond the strip's top) is dragged into view
    // first, as a child would.
    void tapThumb(int tag, int i) {
        // After four drags the tap goes ahead wherever the thumbnail is, so one that cannot be
        // reached shows up as a failed expectation in the caller.
        for (int attempt = 0; attempt < 4; ++attempt) {
            const float y = centreOf(g, thumb(tag, i)).y;
            if (y > 300 && y < 730) break;
            // Aims for a height of 500, moving at most 250 per drag so that the finger stays
            // between 230 and 730. A thumbnail at y = 100 would need 400, gets 250, and is
            // measured again on the next round.
            const float by = std::clamp(500 - y, -250.f, 250.f);
            g.drag(975, 480, 975, 480 + by, 0.4, 20);
            // The strip has to stop moving before its thumbnail is measured again or tapped.
            g.advance(1.5);
        }
        screens::tapNode(g, thumb(tag, i));
        g.frames();
    }

    rig::Game g;
    // Borrowed from the running game, which must keep this room as its current screen while the
    // test uses it.
    DressUp_View* room = nullptr;
    // Game time at which the room came up; -1 means not found.
    double entered = -1;
};

// ---- Entry ------------------------------------------------------------------------------------

TEST_F(DressUpTest, TheGirlIsChosenAtEntryAndTheFirstWingsStripWakesOnlyOnceItHasLanded) {
    EXPECT_EQ(room->currentCharacter, DressUp_View::kGirl);
    int stars = 0;
    // Samples the particle count throughout the first second and keeps the peak, so a short burst
    // that has died out by the end is still caught.
    while (g.now() < entered + 1) {
        g.frames();
        stars = std::max(stars, room->toolFinishParticle->particleCount());
    }
    EXPECT_EQ(stars, 0) << "no stars before the first piece";
    until(2.1);
    EXPECT_EQ(count(g.effects(), "hey its my loving family.ogg"), 1);
    EXPECT_GT(room->characterItem[DressUp_View::kGirl]->fetchRunAction(), 0) << "the girl's button pulses";
    for (int tag = 1; tag <= 9; ++tag) {
        // At entry the bar rests at 190; after a character has been tapped it rests at 210, which
        // is why the later tests expect another height.
        EXPECT_NEAR(buttonAt(tag).y, 190, 0.5f) << tag;
        EXPECT_FALSE(room->categoryItem[tag]->isEnabled()) << tag;
    }
    for (int tag : {10, 11}) EXPECT_FALSE(onScreen(tag)) << tag;

    // Mid-flight at 2.1 s: the strip built 0.8 s after entry falls through the screen.
    ASSERT_NE(room->openStrip, nullptr);
    EXPECT_EQ(room->wingsStripCount, 1);
    EXPECT_GT(room->openStrip->fetchRunAction(), 0);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(normalImageOf(thumb(DressUp_View::kWings, i)), numbered("girl_wing_thumb%d.png", i));
        EXPECT_FALSE(thumb(DressUp_View::kWings, i)->isEnabled());
    }

    // Landed, but still asleep: neither the bar nor the thumbnails answer.
    until(3.2);
    // The strip's position is the foot of its content, so adding the height gives its top. When
    // that meets the top of the visible rectangle, the strip has landed.
    const engine::Rect r = room->openStrip->visibleRect();
    EXPECT_NEAR(room->openStrip->position().y + room->openStrip->contentSize().height, r.maxY(), 1);
    // Drops the sounds of the entry itself, so that the empty list expected below speaks for these
    // two taps alone.
    g.clearEvents();
    screens::tapNode(g, room->categoryItem[DressUp_View::kCap]);
    screens::tapNode(g, thumb(DressUp_View::kWings, 3));
    g.frames();
    EXPECT_TRUE(g.effects().empty());
    EXPECT_EQ(room->chosenItem[DressUp_View::kWings], 0);
    EXPECT_FALSE(room->isTouchEnabled());

    // Together with the taps at 3.2 s this pins the waking to a narrow window: asleep just after
    // 3.2 s, awake by 3.35 s.
    until(3.35);
    EXPECT_TRUE(room->isTouchEnabled());
    for (int tag = 1; tag <= kTags; ++tag) EXPECT_TRUE(room->categoryItem[tag]->isEnabled()) << tag;
    tapThumb(DressUp_View::kWings, 3);
    EXPECT_EQ(room->chosenItem[DressUp_View::kWings], 3);
    EXPECT_EQ(textureOf(room->girl.backWing), "girl_backWing3.png");
}

// ---- Characters -------------------------------------------------------------------------------

TEST_F(DressUpTest, EachCharacterGetsItsOwnBarAndAWingsStripReadyAtOnce) {
    struct Case {
        Character who;
        std::vector<std::pair<int, float>> shown;      // tag and resting x; every other tag off screen
        // The baby has no wing thumbnails of his own and shows the girl's.
        const char* wingThumbs;
    };
    const std::vector<std::pair<int, float>> girlBar = {{1, 85},  {2, 196}, {3, 301}, {4, 407}, {5, 517},
                                                        {6, 623}, {7, 731}, {8, 847}, {9, 945}};
    const Case cases[] = {
        {DressUp_View::kBoy,
         {{1, 85}, {2, 196}, {4, 301}, {5, 407}, {6, 517}, {7, 623}, {8, 731}, {10, 847}, {11, 960}},
         "boy_wing_thumb%d.png"},
        {DressUp_View::kBaby,
         {{1, 185}, {2, 296}, {3, 401}, {4, 507}, {5, 617}, {7, 723}, {8, 831}},
         "girl_wing_thumb%d.png"},
        {DressUp_View::kGirl, girlBar, "girl_wing_thumb%d.png"},
        {DressUp_View::kGirl, girlBar, "girl_wing_thumb%d.png"},      // again: the bar rises anew
    };
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        const int builds = room->wingsStripCount;
        // Holding a reference keeps the old strip alive after the room drops it. Without it,
        // reading its parent would touch freed memory, and a new strip could land at the same
        // address and defeat the comparison.
        engine::Ref<SlidingLayer> before(room->openStrip);
        // Tapped directly, not through pick(), because the strip must be swapped and the bar put
        // below the screen before any further time passes.
        screens::tapNode(g, room->characterItem[c.who]);
        EXPECT_EQ(before->parent(), nullptr);
        EXPECT_NE(room->openStrip, before.get());
        EXPECT_EQ(room->wingsStripCount, builds + 1);
        EXPECT_NEAR(buttonAt(1).y, -110, 0.5f) << "the bar starts below the screen";
        g.advance(1);

        EXPECT_EQ(room->currentCharacter, c.who);
        // Starts with every tag off screen and switches on those listed, so a button that should
        // have left the bar fails as surely as one that is missing.
        std::vector<bool> expected(kTags + 1, false);
        for (auto [tag, x] : c.shown) {
            expected[tag] = true;
            EXPECT_NEAR(buttonAt(tag).x, x, 0.5f) << tag;
            EXPECT_NEAR(buttonAt(tag).y, 210, 0.5f) << tag;
        }
        for (int tag = 1; tag <= kTags; ++tag) EXPECT_EQ(onScreen(tag), expected[tag]) << tag;
        for (int i = 1; i <= 7; ++i) {
            EXPECT_EQ(normalImageOf(thumb(DressUp_View::kWings, i)), numbered(c.wingThumbs, i));
            EXPECT_TRUE(thumb(DressUp_View::kWings, i)->isEnabled());
        }
        for (int who : {DressUp_View::kBaby, DressUp_View::kBoy, DressUp_View::kGirl}) {
            TamButtonImage* item = room->characterItem[who];
            // Just the chosen character's button may have an action running; the check covers both
            // starting the new pulse and stopping the old one.
            EXPECT_EQ(item->fetchRunAction() > 0, who == c.who) << who;
            if (who != c.who) {
                EXPECT_FLOAT_EQ(item->fetchScale(), 1) << "a stopped pulse leaves no button enlarged";
            }
        }
    }

    // Boy, then the baby before his bar has landed: his pants and shirt must not come back.
    screens::tapNode(g, room->characterItem[DressUp_View::kBoy]);
    g.advance(0.2);
    screens::tapNode(g, room->characterItem[DressUp_View::kBaby]);
    g.advance(1);
    // Horns, pants and shirt (6, 10, 11) are on the boy's bar, so a rise left running from it
    // would carry them back into view. Earrings (9) belong to neither bar.
    for (int tag : {6, 9, 10, 11}) EXPECT_FALSE(onScreen(tag)) << tag;
}

TEST_F(DressUpTest, ACategoryTapDuringTheRiseWobblesTheButtonWithoutStrandingIt) {
    settle();
    screens::tapNode(g, room->characterItem[DressUp_View::kBoy]);
    // The bar needs longer than this to rise, so the tap's wobble and the rise run on the same
    // button together. Neither may cancel the other: the button still has to reach its place and
    // return to its normal scale.
    g.advance(0.3);
    screens::tapNode(g, room->categoryItem[DressUp_View::kCap]);
    EXPECT_NE(room->openStrip, nullptr);
    g.advance(1);
    EXPECT_NEAR(buttonAt(DressUp_View::kCap).x, 196, 0.5f);
    EXPECT_NEAR(buttonAt(DressUp_View::kCap).y, 210, 0.5f);
    EXPECT_FLOAT_EQ(room->categoryButton[DressUp_View::kCap]->fetchScale(), TamWindow::fs());
}

// ---- Voice lines ------------------------------------------------------------------------------

struct VoiceCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> steps;       // a character's name, or "cap" / "shirt": a thumbnail tap
    const char* line;
    int times;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the struct's raw
// bytes.
void PrintTo(const VoiceCase& c, std::ostream* os) { *os << c.name; }

// DressUpTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DressUpVoice : public DressUpTest, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(DressUpVoice, PlaysOnTheCountedEventOnly) {
    settle();
    int piece = 0;
    for (const std::string& step : GetParam().steps) {
        if (step == "girl") pick(DressUp_View::kGirl);
        if (step == "boy") pick(DressUp_View::kBoy);
        if (step == "baby") pick(DressUp_View::kBaby);
        // Character steps give 0 and end here; the two piece names give the strip to open.
        const int tag = step == "cap" ? DressUp_View::kCap : step == "shirt" ? DressUp_View::kShirt : 0;
        if (!tag) continue;
        open(tag);
        // Walks through pieces 1 to 5 and round again, counting across both categories, so
        // consecutive taps never hit the same piece and none is taken as a repeat.
        tapThumb(tag, 1 + piece++ % 5);
        g.advance(0.5);
    }
    // Nothing clears the trace between steps, so this counts over the whole sequence.
    EXPECT_EQ(count(g.effects(), GetParam().line), GetParam().times);
}

// Taps on a character and on pieces feed the same count. In boy, shirt, boy, boy the shirt is the
// second event, so the next boy tap is already the third and papa's line is missed. In baby, cap,
// cap, cap the second cap is the third event and speaks; after three baby taps the cap is the
// fourth and stays silent.
INSTANTIATE_TEST_SUITE_P(
    Counts, DressUpVoice,
    ::testing::Values(
        VoiceCase{"MummaOnTheFirstGirlTapOnly", {"girl", "boy", "girl", "girl"}, "hey thats my mumma.ogg", 1},
        VoiceCase{"PapaOnTheSecondBoyTap", {"boy", "girl", "boy", "boy"}, "dress up my papa.ogg", 1},
        VoiceCase{"PapaNeverAfterSelectShirtSelect", {"boy", "shirt", "boy", "boy"}, "dress up my papa.ogg", 0},
        VoiceCase{"HandsomeWhenTheCountIsTwoOrFour", {"boy", "boy", "shirt", "shirt", "shirt"}, "he looks handsome.ogg", 2},
        VoiceCase{"AwesomeOnTheThirdBabyEventIfACap", {"baby", "cap", "cap", "cap"}, "wow i look awesome.ogg", 1},
        VoiceCase{"NoAwesomeWhenTheThirdEventIsASelection", {"baby", "baby", "baby", "cap"}, "wow i look awesome.ogg", 0}),
    [](const ::testing::TestParamInfo<VoiceCase>& info) { return std::string(info.param.name); });

// ---- Strips -----------------------------------------------------------------------------------

TEST_F(DressUpTest, EveryButtonOnTheBarOpensItsStripForTheChosenCharacter) {
    struct Strip {
        int tag;
        const char* sound;
        const char* thumbs;
        int count;
    };
    struct Case {
        Character who;
        std::vector<Strip> strips;
    };
    // Wings of the boy and the baby are left out, since picking a character already opens that
    // strip and the bar test checks its thumbnails.
    const Case cases[] = {
        {DressUp_View::kGirl,
         {{1, "wing button.ogg", "girl_wing_thumb%d.png", 7}, {2, "cap button.ogg", "girl_cap_thumb%d.png", 10},
          {3, "wing button.ogg", "girl_dress_thumb%d.png", 6}, {4, "tail button.ogg", "girl_tail_thumb%d.png", 7},
          {5, "hair button.ogg", "girl_hair_thumb%d.png", 7}, {6, "horn button.ogg", "girl_horn_thumb%d.png", 7},
          {7, "necklace button.ogg", "girl_necklace_thumb%d.png", 7},
          {8, "necklace button 2.ogg", "girl_shoes_thumb%d.png", 6},
          {9, "earing button.ogg", "girl_earring_thumb%d.png", 7}}},
        {DressUp_View::kBoy,
         {{2, "cap button.ogg", "boy_cap_thumb%d.png", 7}, {4, "tail button.ogg", "boy_tail_thumb%d.png", 7},
          {5, "hair button.ogg", "boy_hair_thumb%d.png", 7}, {6, "horn button.ogg", "boy_horn_thumb%d.png", 7},
          {7, "necklace button.ogg", "boy_neckObject_thumb%d.png", 7},
          {8, "necklace button 2.ogg", "boy_shoes_thumb%d.png", 6},
          {10, "shoe button.ogg", "boy_pants_thumb%d.png", 8}, {11, "cap button.ogg", "boy_shirt_thumb%d.png", 8}}},
        {DressUp_View::kBaby,
         {{2, "cap button.ogg", "baby_cap_thumb%d.png", 10}, {3, "wing button.ogg", "baby_dress_thumb%d.png", 6},
          {4, "tail button.ogg", "baby_tail_thumb%d.png", 7}, {5, "hair button.ogg", "baby_hair_thumb%d.png", 7},
          {7, "necklace button.ogg", "baby_neckObject_thumb%d.png", 7},
          {8, "necklace button 2.ogg", "baby_shoes_thumb%d.png", 6}}},
    };
    settle();
    for (const Case& c : cases) {
        pick(c.who);
        for (const Strip& s : c.strips) {
            SCOPED_TRACE(std::to_string(c.who) + " " + s.thumbs);
            engine::Ref<SlidingLayer> before(room->openStrip);
            g.clearEvents();
            open(s.tag);
            EXPECT_EQ(before->parent(), nullptr) << "one strip at a time";
            ASSERT_NE(room->openStrip, nullptr);
            EXPECT_EQ(room->openStrip->parent(), room);
            EXPECT_EQ(count(g.effects(), s.sound), 1);
            // The loop below looks at the listed slots alone; this total is what catches a surplus
            // thumbnail.
            EXPECT_EQ(room->stripItems->fetchObjectCount(), s.count);
            for (int i = 1; i <= s.count; ++i) {
                EXPECT_EQ(normalImageOf(thumb(s.tag, i)), numbered(s.thumbs, i));
                EXPECT_TRUE(thumb(s.tag, i)->isEnabled());
            }
            // Resting: the content's top at the rectangle's top.
            const engine::Rect r = room->openStrip->visibleRect();
            EXPECT_NEAR(room->openStrip->position().y + room->openStrip->contentSize().height, r.maxY(), 1);
        }
    }
}

TEST_F(DressUpTest, CategoriesACharacterLacksOpenNothingEvenWhenReached) {
    struct Case {
        Character who;
        int tag;
    };
    const Case cases[] = {
        {DressUp_View::kBaby, DressUp_View::kHorn},    {DressUp_View::kBaby, DressUp_View::kEarring},
        {DressUp_View::kBoy, DressUp_View::kEarring},  {DressUp_View::kBoy, DressUp_View::kDress},
        {DressUp_View::kGirl, DressUp_View::kPants},   {DressUp_View::kGirl, DressUp_View::kShirt},
        {DressUp_View::kBaby, DressUp_View::kShirt},
    };
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.who) + " tag " + std::to_string(c.tag));
        pick(c.who);
        EXPECT_FALSE(onScreen(c.tag));
        // Compared by address and not read through, so no reference is held: the wings strip
        // opened by pick() has to stay in place.
        SlidingLayer* before = room->openStrip;
        g.clearEvents();
        // Off screen, so no finger reaches them: the handler itself is called.
        room->func_Dress_Up_Action(room->categoryItem[c.tag]);
        g.frames();
        EXPECT_EQ(room->openStrip, before);
        EXPECT_EQ(g.effects(), std::vector<std::string>{});
        // The horn tag writes its log line even for the baby, who gets no strip from it; the other
        // tags must leave no such line.
        EXPECT_EQ(g.logged("in horn button"), c.tag == DressUp_View::kHorn);
    }
}

// ---- Thumbnails -------------------------------------------------------------------------------

TEST_F(DressUpTest, ATapPutsAPieceOnAndTheSameTapAgainTakesItOff) {
    struct Case {
        Character who;
        int tag;
        // Looked up through the room once the strip is open, not when the table is built.
        std::function<TamImage*(DressUp_View*)> sprite;
        // Must match the file names to the letter, including baby_shues and the extra underscore
        // in baby_dress_. The boy's wings and horns use girl_ pictures.
        const char* pictures;
        bool hides;                            // else the repeat puts back piece 1
        engine::Vec2 burst;                    // (0, 0): at the sprite
    };
    using V = DressUp_View;
    const Case cases[] = {
        {V::kGirl, V::kWings, [](V* r) { return r->girl.frontWing; }, "girl_frontWing%d.png", true, {733, 423}},
        {V::kGirl, V::kCap, [](V* r) { return r->girl.cap; }, "girl_cap%d.png", true, {}},
        {V::kGirl, V::kDress, [](V* r) { return r->girl.dress; }, "girl_dress%d.png", false, {}},
        {V::kGirl, V::kTail, [](V* r) { return r->girl.tail; }, "girl_tail%d.png", false, {}},
        {V::kGirl, V::kHair, [](V* r) { return r->girl.hair; }, "girl_hair%d.png", false, {}},
        {V::kGirl, V::kHorn, [](V* r) { return r->girl.horn; }, "girl_horn%d.png", true, {}},
        {V::kGirl, V::kNecklace, [](V* r) { return r->girl.necklace; }, "girl_necklace%d.png", true, {}},
        {V::kGirl, V::kShoes, [](V* r) { return r->girl.shoes; }, "girl_shoes%d.png", false, {}},
        {V::kGirl, V::kEarring, [](V* r) { return r->girl.earring; }, "girl_earring%d.png", true, {}},
        {V::kBoy, V::kWings, [](V* r) { return r->boy.backWing; }, "girl_backWing%d.png", true, {222, 408}},
        {V::kBoy, V::kHorn, [](V* r) { return r->boy.horn; }, "girl_horn%d.png", true, {}},
        {V::kBoy, V::kNecklace, [](V* r) { return r->boy.necklace; }, "boy_neckObject%d.png", true, {}},
        {V::kBoy, V::kShirt, [](V* r) { return r->boy.shirt; }, "boy_shirt%d.png", false, {}},
        {V::kBoy, V::kTail, [](V* r) { return r->boy.tail; }, "boy_tail%d.png", false, {}},
        {V::kBaby, V::kWings, [](V* r) { return r->baby.frontWing; }, "baby_frontWing%d.png", true, {494, 316}},
        {V::kBaby, V::kDress, [](V* r) { return r->baby.dress; }, "baby_dress_%d.png", false, {}},
        {V::kBaby, V::kShoes, [](V* r) { return r->baby.shoes; }, "baby_shues%d.png", false, {}},
        {V::kBaby, V::kNecklace, [](V* r) { return r->baby.necklace; }, "baby_neckObject%d.png", true, {}},
    };
    settle();
    int who = 0;
    // The memories are the family's, so each character takes another piece of a category.
    std::vector<int> uses(kTags + 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        // Rows are grouped by character, so a switch happens just where the group changes.
        if (c.who != who) pick(c.who);
        who = c.who;
        // The first use of a category takes piece 2, the next piece 3, so wings go 2, 3, 4 for
        // girl, boy and baby. Each round ends with its piece remembered, and the same number on
        // the next character would count as a repeat. Piece 1 is avoided because a repeat can put
        // it back, which would then look like no change.
        const int piece = 2 + uses[c.tag]++;
        open(c.tag);
        TamImage* sprite = c.sprite(room);
        engine::ParticleSystem* stars = room->toolFinishParticle;
        // A zero x selects the sprite's own position; other bursts are given in reference units
        // and converted to window units.
        const engine::Vec2 burst = c.burst.x ? TamWindow::point(c.burst.x, c.burst.y) : sprite->position();

        // A drag across a thumbnail moves the strip and chooses nothing.
        g.clearEvents();
        const float y0 = room->openStrip->position().y;
        const engine::Vec2 p = centreOf(g, thumb(c.tag, piece));
        g.down(p.x, p.y);
        // Ten steps of 4 units carry the finger 40 units, far enough to be taken as a drag and not
        // as a tap.
        for (int i = 1; i <= 10; ++i) {
            g.move(p.x, p.y + 4 * i);
            g.frames();
        }
        // Checked while the finger is still down, before the strip can spring back to rest.
        EXPECT_NE(room->openStrip->position().y, y0);
        g.up(p.x, p.y + 40);
        g.advance(1.5);
        EXPECT_EQ(count(g.effects(), "more button.ogg"), 0);

        g.clearEvents();
        tapThumb(c.tag, piece);
        EXPECT_EQ(count(g.effects(), "more button.ogg"), 1);
        EXPECT_EQ(textureOf(sprite), numbered(c.pictures, piece));
        EXPECT_TRUE(sprite->isVisible());
        EXPECT_NEAR(stars->position().x, burst.x, 1e-3f);
        EXPECT_NEAR(stars->position().y, burst.y, 1e-3f);
        EXPECT_TRUE(stars->isVisible());
        EXPECT_TRUE(stars->isActive());
        EXPECT_EQ(room->previousItem[c.tag], piece);
        g.advance(0.5);

        tapThumb(c.tag, piece);
        EXPECT_EQ(room->chosenItem[c.tag], DressUp_View::kRepeatTapped);
        EXPECT_EQ(room->previousItem[c.tag], DressUp_View::kRepeatTapped);
        // The stars are started on a repeat too; for pieces that come off they are merely hidden,
        // so activity alone does not tell the two outcomes apart.
        EXPECT_TRUE(stars->isActive());
        if (c.hides) {
            EXPECT_FALSE(sprite->isVisible());
            EXPECT_FALSE(stars->isVisible());
        } else {
            EXPECT_TRUE(sprite->isVisible());
            EXPECT_EQ(textureOf(sprite), numbered(c.pictures, 1));
            EXPECT_TRUE(stars->isVisible());
        }
        g.advance(0.5);

        // The repeat left 99 behind, so the same piece counts as new once more.
        tapThumb(c.tag, piece);
        EXPECT_EQ(textureOf(sprite), numbered(c.pictures, piece));
        EXPECT_TRUE(sprite->isVisible());
        // Both the repeat mark and the hidden sprite have to give way here, otherwise a piece
        // could not be worn again after being taken off.
        EXPECT_EQ(room->previousItem[c.tag], piece);
        g.advance(0.5);
    }
}

TEST_F(DressUpTest, OneMemoryPerCategoryIsSharedByTheWholeFamily) {
    settle();
    open(DressUp_View::kCap);
    tapThumb(DressUp_View::kCap, 2);
    EXPECT_TRUE(room->girl.cap->isVisible());
    // Switching character leaves the memory alone: the girl's 2 is still stored, so the baby's
    // first tap on 2 is treated as taking the cap off.
    pick(DressUp_View::kBaby);
    open(DressUp_View::kCap);
    tapThumb(DressUp_View::kCap, 2);
    EXPECT_EQ(room->chosenItem[DressUp_View::kCap], DressUp_View::kRepeatTapped);
    EXPECT_FALSE(room->baby.cap->isVisible()) << "counted as the girl's repeat";
    // The repeat also resets the hidden cap to picture 1, and it does so on the baby's sprite
    // while the girl keeps hers on.
    EXPECT_EQ(textureOf(room->baby.cap), "baby_cap1.png");
    EXPECT_TRUE(room->girl.cap->isVisible());
}

TEST_F(DressUpTest, PantsSitHigherForPiecesOneTwoAndSixAlsoWhenTakenOff) {
    settle();
    pick(DressUp_View::kBoy);
    open(DressUp_View::kPants);
    struct Step {
        int piece;
        const char* picture;
        float y;
    };
    // The picture is what is worn after the tap. Piece 6 returns after 3 and 1, so it counts as
    // new; tapped once more it is a repeat, which puts back piece 1 at that piece's height, 374.
    const Step steps[] = {{6, "boy_pants6.png", 374}, {3, "boy_pants3.png", 370}, {1, "boy_pants1.png", 374},
                          {6, "boy_pants6.png", 374}, {6, "boy_pants1.png", 374}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.picture);
        tapThumb(DressUp_View::kPants, s.piece);
        EXPECT_EQ(textureOf(room->boy.pants), s.picture);
        EXPECT_NEAR(ref(room->boy.pants->position()).x, 171, 1e-3f);
        EXPECT_NEAR(ref(room->boy.pants->position()).y, s.y, 1e-3f);
        // The sprite has to be moved before the stars are placed, or the burst would appear at the
        // previous piece's height.
        EXPECT_NEAR(room->toolFinishParticle->position().y, room->boy.pants->position().y, 1e-3f);
        g.advance(0.5);
    }
}

}  // namespace

// Wings slid under the shelf at the strip's foot are drawn covered and cannot be put on there.
TEST_F(DressUpTest, WingsUnderTheShelfTakeNoTap) {
    settle();
    ASSERT_NE(room->openStrip, nullptr);
    // The callback runs after each covered item is tapped and resets nothing, so one piece that
    // gets through can make later items fail too; the first tag reported is the one to look at.
    const size_t tapped = screens::tapEachCovered(g, room->openStrip, [&](engine::MenuItem* item) {
        EXPECT_EQ(count(g.effects(), "more button.ogg"), 0) << "wings " << item->tag();
        EXPECT_EQ(room->chosenItem[DressUp_View::kWings], 0) << "wings " << item->tag();
    });
    // Without this the test would pass when no covered item was found at all.
    EXPECT_GT(tapped, 0u);
}

// The wings under the wooden bar below the strip are not on screen, so taps on the bar cannot
// put them on: 2.6 s after the room is up, on the bar beside the last button and below it.
TEST_F(DressUpTest, WingsHiddenUnderTheBarTakeNoTapThroughIt) {
    ASSERT_TRUE(g.settleOn("DressUp_View"));
    // Remembers what she wears before the taps, so the check does not depend on which picture she
    // starts with.
    const std::string wings = textureOf(room->girl.backWing);
    g.clearEvents();
    g.advance(2.6);
    // Right of the girl's last button, which sits at x = 945, so no category button takes the tap.
    g.tap(1005, 235);
    g.advance(0.8);
    // By now the room has been up for at least 3.4 s, when the entry test finds the thumbnails
    // awake. A tap without effect here is therefore due to the covering bar and not to a sleeping
    // strip.
    g.tap(1005, 140);
    g.frames();
    EXPECT_EQ(room->chosenItem[DressUp_View::kWings], 0);
    EXPECT_EQ(textureOf(room->girl.backWing), wings);
    EXPECT_EQ(count(g.effects(), "more button.ogg"), 0);
}
