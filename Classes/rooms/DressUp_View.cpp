// The dress-up room on the room frame: the family in its drawing order, the character buttons,
// the category bar that rises into place for each character, one thumbnail strip per category
// and what a thumbnail tap puts on or takes off. All per-category values live in tables here.
//
// Sections, in the order the child meets them (search "[SECTION] Name"):
//   Tables      sprites, bar layouts, strips and what each category dresses
//   Set-up      the scene in its order, interleaved with the frame's steps
//   Touches     the room only remembers the finger
//   Characters  the three buttons, voice lines and the bar's layout per character
//   Categories  the bar's buttons and their dispatch to the strips
//   Strips      building one strip; the first wings strip's drop and slide_stop
//   Thumbnails  putting a piece on, taking it off, voice lines and the star burst
#include "rooms/DressUp_View.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/touch.h"
#include "kit/TamActions.h"
#include "kit/TamAudio.h"
#include "kit/TamTimer.h"
#include "kit/TamWindow.h"

using engine::Ref;
using engine::Vec2;

// [SECTION] Tables

namespace {

// Fills the number into a picture name: "boy_cap%d.png" with 3 gives "boy_cap3.png". The pattern
// must hold exactly one integer conversion, because snprintf reads a single argument. Names of 96
// characters or more would be cut short, not overrun the buffer.
std::string fileOf(const char* pattern, int n) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

using Pony = DressUp_View::Pony;
using PartSlot = TamImage* Pony::*;

// The values are separate bits, so one row can carry several: the boy's wings use kFlipped |
// kWing, which is 3. A new flag needs the next free power of two, 16.
enum PartFlags { kPlain = 0, kFlipped = 1, kWing = 2, kBabyLeftPupil = 4, kBabyRightPupil = 8 };

// One row of a pony's table. The slot is a pointer to a member of Pony, so addParts can serve the
// three ponies with one loop and store each sprite in the field its row names.
struct Part {
    PartSlot slot;
    const char* image;
    Vec2 at;
    int flags;
};

// Each pony in drawing order.
constexpr Part kBoyParts[] = {
    {&Pony::tail, "boy_tail1.png", {127, 355}, kPlain},
    {&Pony::backWing, "girl_backWing1.png", {287, 460}, kFlipped | kWing},
    {&Pony::body, "boy_body.png", {250, 451}, kPlain},
    {&Pony::hair, "boy_hair1.png", {300, 518}, kPlain},
    {&Pony::eyeWhites, "boyeye_white.png", {250, 451}, kPlain},
    {&Pony::lips, "boy_lips.png", {250, 451}, kPlain},
    {&Pony::eyelashes, "boy_eye_lash.png", {250, 451}, kPlain},
    {&Pony::leftPupil, "boyeye_L.png", {379, 554}, kPlain},
    {&Pony::rightPupil, "boyeye_R.png", {325, 562}, kPlain},
    {&Pony::eyelid, "dress_boy_eyeani_1.png", {344, 560}, kPlain},
    {&Pony::cap, "boy_cap1.png", {343, 608}, kPlain},
    {&Pony::horn, "girl_horn1.png", {388, 611}, kFlipped},
    {&Pony::pants, "boy_pants1.png", {171, 370}, kPlain},
    {&Pony::shoes, "boy_shoes1.png", {228, 281}, kPlain},
    {&Pony::shirt, "boy_shirt1.png", {275, 409}, kPlain},
    {&Pony::frontWing, "girl_frontWing1.png", {222, 408}, kFlipped | kWing},
    {&Pony::necklace, "boy_neckObject1.png", {293, 486}, kPlain},
};

// The row order is the drawing order, so moving a row changes what covers what: the back wing must
// stay ahead of the body and the front wing after the dress. The baby has no horn, earring, pants
// or shirt row, and the strip and wear tables hold null for it in those categories.
constexpr Part kBabyParts[] = {
    {&Pony::backWing, "baby_backWing1.png", {494, 316}, kWing},
    {&Pony::tail, "baby_tail1.png", {556, 299}, kPlain},
    {&Pony::body, "baby_body.png", {479, 333}, kPlain},
    {&Pony::hair, "baby_hair1.png", {461, 368}, kPlain},
    {&Pony::eyeWhites, "babyeye_white.png", {479, 333}, kPlain},
    {&Pony::leftPupil, "babyeye_L.png", {410, 389}, kBabyLeftPupil},
    {&Pony::rightPupil, "babyeye_R.png", {466, 384}, kBabyRightPupil},
    {&Pony::eyelid, "dress_baby_eyeani_1.png", {445, 387}, kPlain},
    {&Pony::shoes, "baby_shues1.png", {484, 238}, kPlain},
    {&Pony::dress, "baby_dress_1.png", {493, 285}, kPlain},
    {&Pony::necklace, "baby_neckObject1.png", {461, 324}, kPlain},
    {&Pony::frontWing, "baby_frontWing1.png", {511, 303}, kWing},
    {&Pony::cap, "baby_cap1.png", {449, 438}, kPlain},
};

// The horn comes last so that it is drawn over the cap and the hair. Both wing rows must be
// present here as in the other two tables, since addParts starts their flapping without testing
// the pointers.
constexpr Part kGirlParts[] = {
    {&Pony::tail, "girl_tail1.png", {873, 336}, kPlain},
    {&Pony::backWing, "girl_backWing1.png", {733, 423}, kWing},
    {&Pony::body, "girl_body.png", {718, 420}, kPlain},
    {&Pony::hair, "girl_hair1.png", {651, 440}, kPlain},
    {&Pony::eyeWhites, "girleye_white.png", {718, 420}, kPlain},
    {&Pony::lips, "girl_lips.png", {718, 420}, kPlain},
    {&Pony::leftPupil, "girleye_L.png", {587, 525}, kPlain},
    {&Pony::rightPupil, "girleye_R.png", {645, 532}, kPlain},
    {&Pony::eyelid, "dress_girl_eyeani_1.png", {624, 531}, kPlain},
    {&Pony::shoes, "girl_shoes1.png", {733, 278}, kPlain},
    {&Pony::dress, "girl_dress1.png", {762, 368}, kPlain},
    {&Pony::necklace, "girl_necklace1.png", {648, 464}, kPlain},
    {&Pony::frontWing, "girl_frontWing1.png", {781, 404}, kWing},
    {&Pony::earring, "girl_earring1.png", {687, 552}, kPlain},
    {&Pony::cap, "girl_cap1.png", {623, 578}, kPlain},
    {&Pony::horn, "girl_horn1.png", {576, 582}, kPlain},
};

// The boy's wings are mirrored, so they hinge near their right edge.
constexpr Vec2 kMirroredWingHinge{0.95f, 0.2f}, kWingHinge{0.15f, 0.2f};

// The category bar.
constexpr int kParked = -1;              // placed off to the right at once, not moved
// For a tag that lies within the rising range but must stay out of sight. It gets a real target at
// kParkX, so raise() moves it from (9450, 120) to (9450, 210), far beyond the right edge. With
// kParked it would rise to whatever target the previous character left behind.
constexpr int kParkedThenMoved = -2;     // placed off to the right, then moved to kParkX
constexpr Vec2 kParkPoint{9450, 120};
constexpr float kParkX = 9450;
constexpr float kBarStartY = -110, kBarEntryY = 190, kBarY = 210;
constexpr Vec2 kBarHidden{6500, 110};
constexpr float kBarRise = 0.5f;
constexpr int kWobbleTag = 7001;

// How the bar looks for one character. A tag above moved is not raised, so its x must be kParked
// or it would be left waiting at kBarStartY. A kParked tag must in turn lie above moved, because
// layOutBar gives it no fresh target.
struct BarLayout {
    std::array<int, DressUp_View::kCategoryCount + 1> x;   // by tag; [0] unused
    int moved;                                            // buttons 1 to moved rise
};
// By Character ([0] unused). The dress (3010) and the baby's horn (7230) lie beyond the right
// edge, so a character never sees a category it lacks.
const BarLayout kBars[4] = {
    {},
    {{0, 185, 296, 401, 507, 617, 7230, 723, 831, kParkedThenMoved, kParked, kParked}, 9},
    {{0, 85, 196, 3010, 301, 407, 517, 623, 731, kParkedThenMoved, 847, 960}, 11},
    {{0, 85, 196, 301, 407, 517, 623, 731, 847, 945, kParked, kParked}, 9},
};
// Where the bar stands at set-up, before it rises.
constexpr std::array<float, DressUp_View::kCategoryCount + 1> kEntryX{0,   85,  196, 301, 407, 517,
                                                                      623, 731, 847, 945, 945, 945};
// Tags 1 to 9 rise at entry, which is the girl's set of categories. Pants and shirt, tags 10 and
// 11, stay below the screen at y -110 until a character tap lays out the bar anew.
constexpr int kEntryRisers = 9;

// The strips.
struct StripLook {
    const char* sound;
    // A null entry makes buildStrip return before it touches the open strip. An entry with a
    // pattern needs a count of at least 1, because the panel is measured from the first thumbnail.
    std::array<const char*, 4> thumbs;      // by Character; null: no thumbnails
    std::array<int, 4> count;
    float width, height;                    // of the visible rectangle, reference units
    std::array<Vec2, 4> sizeRule;           // (A, B): panel height (h + A) * B, by Character
    float padding;                          // reference y units between thumbnails
};
constexpr Vec2 kStripOrigin{920, 210};
constexpr Vec2 kStripAt{960, 300};
constexpr float kFirstDropFrom = 1500, kFirstDropTo = -1500, kFirstDropTime = 2, kSlideStopDelay = 2.5f;
constexpr float kFirstWingsDelay = 0.8f;

// clang-format off
const StripLook kStrips[DressUp_View::kCategoryCount + 1] = {
    {},
    {"wing button.ogg", {nullptr, "girl_wing_thumb%d.png", "boy_wing_thumb%d.png", "girl_wing_thumb%d.png"},
     {0, 7, 7, 7}, 100, 550, {Vec2{}, {10, 8}, {10, 8}, {10, 8}}, 5},
    {"cap button.ogg", {nullptr, "baby_cap_thumb%d.png", "boy_cap_thumb%d.png", "girl_cap_thumb%d.png"},
     {0, 10, 7, 10}, 150, 500, {Vec2{}, {17, 10}, {5, 9}, {17, 10}}, 10},
    {"wing button.ogg", {nullptr, "baby_dress_thumb%d.png", nullptr, "girl_dress_thumb%d.png"},
     {0, 6, 0, 6}, 100, 550, {Vec2{}, {10, 8}, {10, 8}, {10, 8}}, 5},
    {"tail button.ogg", {nullptr, "baby_tail_thumb%d.png", "boy_tail_thumb%d.png", "girl_tail_thumb%d.png"},
     {0, 7, 7, 7}, 100, 550, {Vec2{}, {10, 7}, {10, 7}, {10, 7}}, 5},
    {"hair button.ogg", {nullptr, "baby_hair_thumb%d.png", "boy_hair_thumb%d.png", "girl_hair_thumb%d.png"},
     {0, 7, 7, 7}, 100, 550, {Vec2{}, {10, 7}, {10, 7}, {10, 7}}, 5},
    {"horn button.ogg", {nullptr, nullptr, "boy_horn_thumb%d.png", "girl_horn_thumb%d.png"},
     {0, 0, 7, 7}, 100, 550, {Vec2{}, {15, 7}, {15, 7}, {15, 7}}, 5},
    {"necklace button.ogg", {nullptr, "baby_neckObject_thumb%d.png", "boy_neckObject_thumb%d.png", "girl_necklace_thumb%d.png"},
     {0, 7, 7, 7}, 100, 550, {Vec2{}, {10, 7}, {10, 7}, {10, 7}}, 5},
    {"necklace button 2.ogg", {nullptr, "baby_shoes_thumb%d.png", "boy_shoes_thumb%d.png", "girl_shoes_thumb%d.png"},
     {0, 6, 6, 6}, 100, 550, {Vec2{}, {12, 7}, {12, 7}, {12, 7}}, 5},
    {"earing button.ogg", {nullptr, nullptr, nullptr, "girl_earring_thumb%d.png"},
     {0, 0, 0, 7}, 100, 550, {Vec2{}, {7, 7}, {7, 7}, {7, 7}}, 5},
    {"shoe button.ogg", {nullptr, nullptr, "boy_pants_thumb%d.png", nullptr},
     {0, 0, 8, 0}, 100, 550, {Vec2{}, {10, 8}, {10, 8}, {10, 8}}, 5},
    {"cap button.ogg", {nullptr, nullptr, "boy_shirt_thumb%d.png", nullptr},
     {0, 0, 8, 0}, 100, 550, {Vec2{}, {8, 8}, {8, 8}, {8, 8}}, 5},
};

// What a thumbnail puts on, by Character; null where the character has nothing to wear.
struct WearLook {
    // Patterns for the worn pictures, numbered like the thumbnails, so the tag of the tapped
    // thumbnail is also the number of the picture. For categories that fall back to the first
    // piece, number 1 is the picture the pony wears at set-up.
    std::array<const char*, 4> image;
    std::array<const char*, 4> front;       // wings only: the front wing's pictures
    bool hideOnRepeat;                      // else a repeat puts back the first piece
};
// The boy has no wing or horn pictures of his own. He takes the girl's, on sprites that kBoyParts
// marks as mirrored.
const WearLook kWear[DressUp_View::kCategoryCount + 1] = {
    {},
    {{nullptr, "baby_backWing%d.png", "girl_backWing%d.png", "girl_backWing%d.png"},
     {nullptr, "baby_frontWing%d.png", "girl_frontWing%d.png", "girl_frontWing%d.png"}, true},
    {{nullptr, "baby_cap%d.png", "boy_cap%d.png", "girl_cap%d.png"}, {}, true},
    {{nullptr, "baby_dress_%d.png", nullptr, "girl_dress%d.png"}, {}, false},
    {{nullptr, "baby_tail%d.png", "boy_tail%d.png", "girl_tail%d.png"}, {}, false},
    {{nullptr, "baby_hair%d.png", "boy_hair%d.png", "girl_hair%d.png"}, {}, false},
    {{nullptr, nullptr, "girl_horn%d.png", "girl_horn%d.png"}, {}, true},
    {{nullptr, "baby_neckObject%d.png", "boy_neckObject%d.png", "girl_necklace%d.png"}, {}, true},
    {{nullptr, "baby_shues%d.png", "boy_shoes%d.png", "girl_shoes%d.png"}, {}, false},
    {{nullptr, nullptr, nullptr, "girl_earring%d.png"}, {}, true},
    {{nullptr, nullptr, "boy_pants%d.png", nullptr}, {}, false},
    {{nullptr, nullptr, "boy_shirt%d.png", nullptr}, {}, false},
};
// clang-format on

// Wings burst at the back wing's hinge, not at the sprite's own point.
constexpr Vec2 kWingBurst[4] = {{}, {494, 316}, {222, 408}, {733, 423}};

// The boy's pants sit a little higher for the pieces with a waistband.
constexpr Vec2 kPantsHigh{171, 374}, kPantsLow{171, 370};
bool highPants(int piece) { return piece == 1 || piece == 2 || piece == 6; }

float fx() { return TamWindow::fx(); }
float fy() { return TamWindow::fy(); }
float fs() { return TamWindow::fs(); }

// Takes reference units and converts them to window units when the action is built. Passing a
// point that is already converted would scale it twice.
TamAction moveTo(float d, Vec2 reference) { return TamMoveTo::applyMove(d, TamWindow::x(reference.x), TamWindow::y(reference.y)); }

// The selected character's button breathes in and out.
engine::Ref<engine::Action> selectionPulse() {
    // One breath lasts a second, half up to 1.1 and half back to 1.0. The scales are absolute, so
    // the item's resting scale has to be 1, which selectCharacter restores.
    return TamRepeatForever::applyRepeatForever(
        TamSequence::applySequence(TamScaleTo::applyScale(0.5f, 1.1f), TamScaleTo::applyScale(0.5f, 1.0f), nullptr));
}

// One beat takes 0.5 + 0.2 + 0.5 = 1.2 seconds. The angles are absolute, so the wing comes back to
// exactly 0 and does not drift over many beats. It turns about the sprite's anchor, which addParts
// moves to the hinge.
engine::Ref<engine::Action> flap() {
    return TamRepeatForever::applyRepeatForever(TamSequence::applySequence(
        TamRotateTo::applyRotate(0.5f, -35), TamDelayTime::applyDelayTime(0.2f), TamRotateTo::applyRotate(0.5f, 0),
        nullptr));
}

}  // namespace

// [SECTION] Set-up

bool DressUp_View::init() {
    frameStart();
    windowSize = TamWindow::size();
    // The state comes first: the steps below fill categoryTargets and count the wings strips, and
    // a later reset would wipe that out.
    resetState();
    buildScenery();
    buildBoy();
    buildBaby();
    buildGirl();
    addScaled(this, "bed_Tree.png", 512, 434);
    addScaled(this, "food_panal.png", 950, 450);
    // The buttons must exist before startBarRise, which moves them through categoryButton without
    // testing for null.
    buildButtons();
    buildPanel();
    applySoundState();
    stripItems = TamArray::create();
    startBarRise();
    parkSparkle();
    // It waits unplaced at the corner for the first piece; a burst there at entry would show.
    if (toolFinishParticle) toolFinishParticle->stopSystem();
    startBreathing();
    // The bar needs 0.5 seconds to rise, so at 0.8 the first wings strip starts once the bar is in
    // place.
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_wings_Action), kFirstWingsDelay);
    startSchedules();
    tellHost();
    return true;
}

// Zero in previousItem means nothing has been tapped yet. Thumbnail tags start at 1, so the first
// tap in a category is taken as a new piece and not as a repeat. The girl as current character
// agrees with the pulse started in buildButtons and with the entry layout of the bar.
void DressUp_View::resetState() {
    wingsStripCount = 0;
    chosenItem.fill(0);
    previousItem.fill(0);
    girlVoiceCount = boyVoiceCount = babyVoiceCount = 0;
    currentCharacter = kGirl;
    categoryTargets.fill(Vec2{0, 0});
}

// The layers are added back to front: the sky and background, then the layer shared by boy and
// girl, then the baby's, which is therefore drawn in front of its parents. Anchoring at the bottom
// middle makes any scaling of a layer grow upwards from the ground.
void DressUp_View::buildScenery() {
    buildSky();
    addScaled(this, "treat_bg.png", 512, 384);
    familyLayer = TamLayer::layerAdd(this).get();
    familyLayer->applyAnchorPoint(0.5f, 0);
    babyLayer = TamLayer::layerAdd(this).get();
    babyLayer->applyAnchorPoint(0.5f, 0);
}

namespace {

// Turns a table into sprites. The children get no explicit z, so they are drawn in row order. The
// pony keeps plain pointers, which stay good only while the layer holds the sprites as children.
void addParts(engine::Node* layer, Pony& pony, const Part* parts, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Part& part = parts[i];
        Ref<TamImage> sprite = TamImage::imageAdd(part.image);
        sprite->setPosition(TamWindow::point(part.at.x, part.at.y));
        sprite->setScale(fx(), fy());
        // Replaces the scale set just above instead of multiplying it: the baby's left pupil ends
        // at half width and 0.7 height, the right one at 0.7 both ways.
        if (part.flags & kBabyLeftPupil) sprite->setScale(0.5f * fx(), 0.7f * fy());
        if (part.flags & kBabyRightPupil) sprite->setScale(0.7f * fx(), 0.7f * fy());
        if (part.flags & kFlipped) sprite->applyFlipX(true);
        if (part.flags & kWing) {
            // A sprite's position is where its anchor lies, so for a wing the table's point places
            // the hinge and not the middle of the picture. Changing a hinge constant therefore
            // also shifts the wing on screen.
            const Vec2 hinge = (part.flags & kFlipped) ? kMirroredWingHinge : kWingHinge;
            sprite->applyAnchorPoint(hinge.x, hinge.y);
        }
        layer->addChild(sprite);
        pony.*part.slot = sprite.get();
    }
    // Front wing first, then the back wing.
    pony.frontWing->runAction(flap());
    // Each wing gets an action of its own from flap(). Both start together with the same timing,
    // so the pair stays in step.
    pony.backWing->runAction(flap());
}

}  // namespace

void DressUp_View::buildBoy() { addParts(familyLayer, boy, kBoyParts, std::size(kBoyParts)); }
void DressUp_View::buildBaby() { addParts(babyLayer, baby, kBabyParts, std::size(kBabyParts)); }
// The girl joins the layer the boy is already on, so she is drawn over him where they overlap.
// Calling this before buildBoy would turn that round.
void DressUp_View::buildGirl() { addParts(familyLayer, girl, kGirlParts, std::size(kGirlParts)); }

void DressUp_View::buildButtons() {
    // The shelf under the bar is a button that does nothing. Switched off: menus of equal
    // priority are asked in the order they entered and the shelf enters first, so an active
    // shelf would take every tap meant for the category buttons and the strip's lower part.
    Ref<TamButtonImage> shelf = TamButtonImage::imageAdd("bed_panal.png", "bed_panal.png", this, TAM_SELECTOR(empty_func));
    Ref<TamButton> shelfMenu = TamButton::btnAdd(shelf.get(), nullptr, TamWindow::x(512), TamWindow::y(160));
    shelfMenu->setScale(fx(), fy());
    shelfMenu->applyAnchorPoint(0, 0);
    shelfMenu->applyEnabled(false);
    // Depth 55 puts the shelf above the character buttons at 52 and below the category buttons at
    // 56.
    addChild(shelfMenu, 55);
    shelfButton = shelfMenu.get();

    struct CharacterLook {
        Character who;
        const char* image;
        float x;
        TamSelector action;
    };
    const CharacterLook characters[] = {
        {kBoy, "pony-boy.png", 600, TAM_SELECTOR(func_ponyBoy_Action)},
        {kBaby, "pony-baby.png", 710, TAM_SELECTOR(func_ponyBaby_Action)},
        {kGirl, "pony-girl.png", 825, TAM_SELECTOR(func_ponyGirl_Action)},
    };
    // The menu holds the place and the window scale, while the item inside it carries the pulse.
    // Keeping the two apart lets the pulse work between 1.0 and 1.1 without disturbing fx and fy.
    // Both arrays are indexed by Character, so the row order here is free.
    for (const CharacterLook& look : characters) {
        Ref<TamButtonImage> item = TamButtonImage::imageAdd(look.image, look.image, this, look.action);
        Ref<TamButton> menu = TamButton::btnAdd(item.get(), nullptr, TamWindow::x(look.x), TamWindow::y(650));
        menu->applyAnchorPoint(0, 0);
        menu->setScale(fx(), fy());
        addChild(menu, 52);
        characterButton[look.who] = menu.get();
        characterItem[look.who] = item.get();
    }
    characterItem[kGirl]->applyAction(selectionPulse());

    for (int tag = 1; tag <= kCategoryCount; ++tag) {
        // The zero in the first pattern is a fixed character and not padding: tag 3 gives
        // "dressUp03.png" and "dressUp3.png", tag 10 gives "dressUp010.png" and "dressUp10.png".
        Ref<TamButtonImage> item = TamButtonImage::imageAdd(fileOf("dressUp0%d.png", tag), fileOf("dressUp%d.png", tag),
                                                            this, TAM_SELECTOR(func_Dress_Up_Action));
        // The tag is how the shared handler tells the buttons apart, and it also indexes the bar,
        // strip and wear tables.
        item->applyTag(tag);
        // The bar stays dead while the first wings strip drops. slide_stop switches it on, about
        // 0.8 + 2.5 = 3.3 seconds after entry if no character is tapped before then.
        item->applyEnabled(false);
        Ref<TamButton> menu = TamButton::btnAdd(item.get(), nullptr, TamWindow::x(kBarHidden.x), TamWindow::y(kBarHidden.y));
        menu->applyAnchorPoint(0, 0);
        menu->applyScale(fs());
        addChild(menu, 56);
        categoryButton[tag] = menu.get();
        categoryItem[tag] = item.get();
    }
    for (int tag = 1; tag <= kCategoryCount; ++tag) categoryButton[tag]->setPosition(at(kEntryX[tag], kBarStartY));
}

// At entry the bar rises to y 190; every character tap later lays it out at y 210.
void DressUp_View::startBarRise() {
    // The targets are written before the rise begins because raise() reads them from
    // categoryTargets.
    for (int tag = 1; tag <= kEntryRisers; ++tag) categoryTargets[tag] = {kEntryX[tag], kBarEntryY};
    for (int tag = 1; tag <= kEntryRisers; ++tag) categoryButton[tag]->setPosition(at(kEntryX[tag], kBarStartY));
    for (int tag = 1; tag <= kEntryRisers; ++tag) raise(tag);
}

// Sends one button to its stored target, so categoryTargets[tag] must be set first. Stopping the
// actions can cut a wobble short in a stretched state, which is why the scale is put back to fs().
// The easing overshoots the target a little and settles back.
void DressUp_View::raise(int tag) {
    TamButton* button = categoryButton[tag];
    button->stopAllActions();
    button->applyScale(fs());
    button->applyAction(TamEaseBackOut::applyAction(moveTo(kBarRise, categoryTargets[tag])));
}

TamImage* DressUp_View::eyelidFor(int blink, int side) {
    // Each pony has one eyelid sprite, handed out for side 0. The other side gets null, so the
    // same sprite is not reported twice.
    if (side != 0) return nullptr;
    switch (blink) {
    case kBoyBlink: return boy.eyelid;
    case kBabyBlink: return baby.eyelid;
    case kGirlBlink: return girl.eyelid;
    default: return nullptr;
    }
}

// [SECTION] Touches

void DressUp_View::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (!touches.empty()) touchPoint = toNode(touches.front()->location());
}

// Follows the first touch of the batch, converted to this layer's space. An empty batch leaves the
// last known point as it was.
void DressUp_View::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (!touches.empty()) touchPoint = toNode(touches.front()->location());
}

void DressUp_View::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (!touches.empty()) touchPoint = toNode(touches.front()->location());
}

// [SECTION] Characters

void DressUp_View::func_ponyGirl_Action(engine::Node*) { selectCharacter(kGirl); }
void DressUp_View::func_ponyBoy_Action(engine::Node*) { selectCharacter(kBoy); }
void DressUp_View::func_ponyBaby_Action(engine::Node*) { selectCharacter(kBaby); }

// The character changes before the bar and strip are rebuilt, since the strip code reads
// currentCharacter. The old strip goes at once: its thumbnails belong to the previous character,
// but a tap on them would dress the new one. Tapping the character already chosen runs through the
// same steps.
void DressUp_View::selectCharacter(Character c) {
    currentCharacter = c;
    removeStrip();
    audio().playEffect("more button.ogg");
    for (int who : {kBaby, kBoy, kGirl}) {
        characterItem[who]->stopAllActions();
        // A pulse stopped half-way would leave the button a little too big.
        characterItem[who]->applyScale(1);
    }
    characterItem[c]->applyAction(selectionPulse());

    switch (c) {
    case kGirl:
        if (++girlVoiceCount == 1) audio().playEffect("hey thats my mumma.ogg");
        break;
    case kBoy:
        // This counter is shared with the shirt taps in tapThumbnail. Choosing the boy twice in a
        // row plays the line, but boy, one shirt, boy counts 1, 2, 3 and skips it.
        if (++boyVoiceCount == 2) audio().playEffect("dress up my papa.ogg");
        break;
    case kBaby:
        // Counts silently here. The baby's line is played from tapThumbnail when a cap tap brings
        // the count to 3, for instance after choosing the baby once and tapping two caps.
        ++babyVoiceCount;
        break;
    }
    layOutBar(c);
    func_wings_Action();
}

// Works in passes: park what the character lacks, set the targets, put the visible buttons below
// the screen, then raise tags 1 to moved. The targets must be complete before the last pass. For
// the boy, tag 10 starts at (847, -110) and rises to (847, 210), while his earring button moves
// out of sight at x 9450.
void DressUp_View::layOutBar(Character c) {
    const BarLayout& bar = kBars[c];
    for (int tag = 1; tag <= kCategoryCount; ++tag) {
        if (bar.x[tag] != kParked && bar.x[tag] != kParkedThenMoved) continue;
        // A rise still running from the last character would bring the button back on screen.
        categoryButton[tag]->stopAllActions();
        categoryButton[tag]->setPosition(at(kParkPoint.x, kParkPoint.y));
    }
    for (int tag = 1; tag <= kCategoryCount; ++tag) {
        // A parked button keeps its old target, which does no harm because its tag lies above
        // moved and raise() is not called for it.
        if (bar.x[tag] == kParked) continue;
        categoryTargets[tag] = {bar.x[tag] == kParkedThenMoved ? kParkX : float(bar.x[tag]), kBarY};
    }
    for (int tag = 1; tag <= kCategoryCount; ++tag) {
        // Both parking codes are negative, so this one test keeps them from being used as
        // coordinates.
        if (bar.x[tag] < 0) continue;
        categoryButton[tag]->setPosition(at(float(bar.x[tag]), kBarStartY));
    }
    for (int tag = 1; tag <= bar.moved; ++tag) raise(tag);
}

// [SECTION] Categories

void DressUp_View::func_Dress_Up_Action(TamButtonImage* sender) {
    if (!sender) return;
    const int t = sender->fetchTag();
    // Keeps a stray tag from indexing outside the button array. The switch below ignores such tags
    // too.
    if (t >= 1 && t <= kCategoryCount) {
        // Only the wobble restarts: stopping everything would strand a button in mid-rise.
        TamButton* button = categoryButton[t];
        // Without this, quick taps would pile up several wobbles, all changing the scale of the
        // same button.
        button->stopActionByTag(kWobbleTag);
        engine::Action* wobble = button->applyAction(TamPress::wobble(fs()));
        if (wobble) wobble->setTag(kWobbleTag);
    }
    switch (t) {
    case kWings: func_wings_Action(); break;
    case kCap: func_cap_Action(); break;
    // There is no character test here, unlike for the horn or the pants. For the boy, buildStrip
    // finds no dress thumbnails and returns, leaving the open strip alone.
    case kDress: func_dress_Action(); break;
    case kTail: func_tail_Action(); break;
    case kHair: func_hair_Action(); break;
    case kHorn:
        engine::log("in horn button");
        if (currentCharacter == kBoy || currentCharacter == kGirl) func_horn_Action();
        break;
    case kNecklace: func_necklace_Action(); break;
    case kShoes: func_shoes_Action(); break;
    case kEarring:
        if (currentCharacter == kGirl) func_earring_Action();
        break;
    case kPants:
        if (currentCharacter == kBoy) func_pants_Action();
        break;
    case kShirt:
        if (currentCharacter == kBoy) func_shirt_Action();
        break;
    default: break;
    }
}

// [SECTION] Strips

void DressUp_View::removeStrip() {
    if (!openStrip) return;
    // Taking the strip off the tree does not release its thumbnails at once: thumbnailSlots still
    // holds references to them until the same category is built again. Clearing the pointer makes
    // a second call do nothing.
    openStrip->removeFromParent();
    openStrip = nullptr;
}

// Replaces the open strip with one for this category and the current character. The check for
// missing thumbnails comes before the old strip is removed, so a refused request changes nothing
// on screen.
void DressUp_View::buildStrip(Category k) {
    const int c = currentCharacter;
    const StripLook& look = kStrips[k];
    // A character without pieces of this kind gets no strip (its button lies off screen).
    if (c < kBaby || c > kGirl || !look.thumbs[c]) return;

    // Must be raised before the thumbnails are made, because the loop and the drop at the end both
    // compare it with 1 to recognise the first wings strip.
    if (k == kWings) ++wingsStripCount;
    removeStrip();
    audio().playEffect(look.sound);
    stripItems = TamArray::create();

    TamSelector tapped;
    switch (k) {
    case kWings: tapped = TAM_SELECTOR(func_wing_thumb_clicked); break;
    case kCap: tapped = TAM_SELECTOR(func_cap_thumb_clicked); break;
    case kDress: tapped = TAM_SELECTOR(func_dress_thumb_clicked); break;
    case kTail: tapped = TAM_SELECTOR(func_tail_thumb_clicked); break;
    case kHair: tapped = TAM_SELECTOR(func_hair_thumb_clicked); break;
    case kHorn: tapped = TAM_SELECTOR(func_horn_thumb_clicked); break;
    case kNecklace: tapped = TAM_SELECTOR(func_necklace_thumb_clicked); break;
    case kShoes: tapped = TAM_SELECTOR(func_shoes_thumb_clicked); break;
    case kEarring: tapped = TAM_SELECTOR(func_earring_thumb_clicked); break;
    case kPants: tapped = TAM_SELECTOR(func_pants_thumb_clicked); break;
    case kShirt: tapped = TAM_SELECTOR(func_shirt_thumb_clicked); break;
    }

    auto& slots = thumbnailSlots[k];
    // Empties the slots of the previous build. The boy has 7 caps and the baby 10, so without this
    // slots 8 to 10 could keep the baby's thumbnails.
    for (auto& slot : slots) slot = nullptr;
    const int n = std::min(look.count[c], kMaxThumbnails);
    for (int i = 1; i <= n; ++i) {
        Ref<TamButtonImage> thumb = TamButtonImage::imageAdd(fileOf(look.thumbs[c], i), "", this, tapped);
        thumb->setScale(fx(), fy());
        // The tag starts at 1 and doubles as the picture number when the thumbnail is tapped. Slot
        // 0 therefore stays empty.
        thumb->applyTag(i);
        // The first wings strip stays inert until it has landed.
        if (k == kWings) thumb->applyEnabled(wingsStripCount != 1);
        slots[i] = thumb;
        stripItems->setObject(thumb);
    }

    Ref<MenuPanel> panel = MenuPanel::createWithArray(stripItems.get());
    panel->alignItemsVerticallyWithPadding((k == kCap ? 10 : 5) * fy());

    Ref<SlidingLayer> strip = SlidingLayer::create(
        SlideDirectionVertical, engine::Size(0, 0),
        engine::Rect(TamWindow::x(kStripOrigin.x), TamWindow::y(kStripOrigin.y), TamWindow::x(look.width),
                     TamWindow::y(look.height)),
        engine::Color4{0, 0, 0, 0});

    // All thumbnails of a strip are taken to be the size of the first. It exists because each
    // table entry with a pattern also has a positive count.
    const TamButtonImage* first = slots[1].get();
    const Vec2 rule = look.sizeRule[c];
    const float width = first->fetchWidth() * (k == kWings ? 1 : 768);
    // For the baby's caps the rule is (17, 10), so a first thumbnail 50 high gives (50 + 17) * 10
    // = 670, times fy. The size must be set before the panel goes into the strip, which is handed
    // this very value.
    panel->setContentSize({width, (first->fetchHeight() + rule.x) * rule.y * fy()});

    strip->setPosition(at(kStripAt.x, kStripAt.y));
    strip->addChildWithSize(panel, panel->contentSize(), AlignmentCenter);
    addChild(strip);
    strip->setVisible(true);
    openStrip = strip.get();

    if (k == kWings && wingsStripCount == 1) {
        strip->setPosition(strip->position().x, TamWindow::y(kFirstDropFrom));
        // The x comes from the strip itself and is already in window units, so only the y values
        // are converted.
        strip->runAction(TamMoveTo::applyMove(kFirstDropTime, strip->position().x, TamWindow::y(kFirstDropTo)));
        // The drop takes 2 seconds and this fires after 2.5, which leaves half a second of rest
        // before anything reacts. The timer belongs to the room, so it still fires if a character
        // tap has replaced the strip meanwhile.
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(slide_stop), kSlideStopDelay);
    }
}

// Ends the waiting time of the first drop. It works on whatever thumbnails the wings slots hold by
// now, and slot 0 and unused slots are null, hence the test.
void DressUp_View::slide_stop() {
    for (auto& thumb : thumbnailSlots[kWings])
        if (thumb) thumb->applyEnabled(true);
    for (int tag = 1; tag <= kCategoryCount; ++tag) categoryItem[tag]->applyEnabled(true);
    setTouchEnabled(true);
}

// [SECTION] Thumbnails

std::array<TamImage*, 2> DressUp_View::wearing(int category, int character) {
    Pony& p = pony(character);
    switch (category) {
    case kWings: return {p.backWing, p.frontWing};
    case kCap: return {p.cap, nullptr};
    case kDress: return {p.dress, nullptr};
    case kTail: return {p.tail, nullptr};
    case kHair: return {p.hair, nullptr};
    case kHorn: return {p.horn, nullptr};
    case kNecklace: return {p.necklace, nullptr};
    case kShoes: return {p.shoes, nullptr};
    case kEarring: return {p.earring, nullptr};
    case kPants: return {p.pants, nullptr};
    case kShirt: return {p.shirt, nullptr};
    default: return {nullptr, nullptr};
    }
}

// Handles a tap in any category: a new piece is put on, a repeated one is taken off or swapped for
// the first piece. The tapped tag is compared with previousItem, so that is updated only at the
// end. Without the star burst or an item nothing happens at all.
void DressUp_View::tapThumbnail(Category k, TamButtonImage* item) {
    if (!item || !toolFinishParticle) return;
    const int t = item->fetchTag();
    const int c = currentCharacter;
    chosenItem[k] = t;
    audio().playEffect("more button.ogg");

    item->stopAllActions();
    // Four steps of 0.1 seconds, ending at the resting scale fx, fy. The scales are absolute and
    // the old actions are stopped first, so fast tapping cannot leave the thumbnail enlarged.
    item->applyAction(TamSequence::applySequence(
        TamScaleTo::applyScale(0.1f, 1.3f * fx(), fy()), TamScaleTo::applyScale(0.1f, fx(), 1.1f * fy()),
        TamScaleTo::applyScale(0.1f, 1.3f * fx(), fy()), TamScaleTo::applyScale(0.1f, fx(), fy()), nullptr));

    // Done before the burst is placed, because the burst uses the sprite's position. Piece 6 puts
    // the pants at y 374, piece 3 at 370.
    if (k == kPants) {
        const Vec2 p = highPants(t) ? kPantsHigh : kPantsLow;
        boy.pants->setPosition(at(p.x, p.y));
    }

    const WearLook& wear = kWear[k];
    const std::array<TamImage*, 2> targets = wearing(k, c);
    if (c >= kBaby && c <= kGirl && wear.image[c] && targets[0]) {
        if (k == kCap && c == kBaby && ++babyVoiceCount == 3) audio().playEffect("wow i look awesome.ogg");
        if (k == kShirt && c == kBoy) {
            // The test comes before the increase. After choosing the boy once the count is 1, so
            // the first shirt passes silently, the second plays the line at 2, and the fourth
            // plays it again at 4.
            if (boyVoiceCount == 2 || boyVoiceCount == 4) audio().playEffect("he looks handsome.ogg");
            ++boyVoiceCount;
        }

        const char* formats[2] = {wear.image[c], wear.front[c]};
        if (t != previousItem[k]) {
            for (int side = 0; side < 2; ++side) {
                // The second side is skipped for everything but wings, where both a front sprite
                // and a front pattern are present.
                if (!targets[side] || !formats[side]) continue;
                targets[side]->imageChange(fileOf(formats[side], t));
                // Needed because a repeat may have hidden the sprite earlier; a new picture alone
                // would not bring it back.
                targets[side]->setVisible(true);
            }
            const Vec2 burst = k == kWings ? at(kWingBurst[c].x, kWingBurst[c].y) : targets[0]->position();
            toolFinishParticle->setPosition(burst);
            toolFinishParticle->setVisible(true);
        } else {
            // The marker replaces the tag, so a third tap on the same thumbnail counts as new.
            // With cap 3 the taps go on, off, on. The marker must differ from every thumbnail tag
            // for this to work.
            chosenItem[k] = kRepeatTapped;
            if (wear.hideOnRepeat) {
                for (TamImage* sprite : targets)
                    if (sprite) sprite->setVisible(false);
                // The system is restarted below in either case, so hiding it is what keeps stars
                // from showing when a piece comes off.
                toolFinishParticle->setVisible(false);
            } else {
                targets[0]->imageChange(fileOf(formats[0], 1));
                toolFinishParticle->setVisible(true);
            }
        }
    }
    previousItem[k] = chosenItem[k];
    // Stopping and then resetting makes the burst begin afresh on each tap, even if the previous
    // one is still running.
    toolFinishParticle->stopSystem();
    toolFinishParticle->resetSystem();
    func_create_particle();
}
