// The bed room: its set-up, the category strips, what a thumbnail tap changes and the face
// that follows the finger. Leans on the room frame for the panel, the full face and its cycle.
//
// Sections, in the order the child meets them (search "[SECTION] Name"):
//   Set-up   the scene in its order, interleaved with the frame's steps
//   Touches  the face parts that follow the finger and return home
//   Strips   the four categories and the strip each one builds
//   Choices  bed, sheet, cradle toy and toy thumbnails
#include "rooms/Bed_View.h"

#include <cstdio>
#include <string>

#include "engine/director.h"
#include "kit/TamActions.h"
#include "kit/TamAudio.h"
#include "kit/TamTimer.h"
#include "kit/TamWindow.h"

using engine::Ref;
using engine::Vec2;

namespace {

std::string fileOf(const char* pattern, int a) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, a);
    return name;
}

std::string fileOf(const char* pattern, int a, int b) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

// Off to the right of everything until chosen.
constexpr float kParkedX = 51200;

struct StripSpec {
    const char* chime;
    const char* pattern;        // the sheet pattern also takes the current bed
    int count;
    float gap;                  // reference y units between thumbnails
    float bottom, height;       // of the strip's visible rectangle, reference units
};
// The tall strips reach up to 700, not 740, so their first thumbnail stays below 704, the top
// of what every safe frame shape shows (fit.h); their foot lies under the shelf.

constexpr std::array<StripSpec, Bed_View::kCategoryCount> kStrips{{
    {"chimes 1.ogg", "bed_thumb%d.png", 5, 5, 200, 500},
    {"chimes 2.ogg", "Cradle toy Thumb%d.png", 10, 10, 240, 400},
    {"chimes 3.ogg", "bed%d_thumbtex%d.png", 6, 6, 200, 500},
    {"chimes 4.ogg", "thumb_toy%d.png", 10, 10, 240, 400},
}};

// The strips' visible rectangle and resting place, reference units.
constexpr float kStripRectX = 920, kStripRectW = 100;
constexpr Vec2 kStripAt{960, 230};
constexpr float kBedStripDropY = 1500, kBedStripDropTime = 2;

constexpr Vec2 kCradleToyAt{512, 676};
constexpr Vec2 kBedToyAt{512, 384};
constexpr float kButtonScale = 0.9f;
constexpr float kReturnHome = 0.5f;
constexpr float kReminderInterval = 25;
constexpr float kBedStripDelay = 0.8f;

}  // namespace

// [SECTION] Set-up

bool Bed_View::init() {
    frameStart();
    windowSize = TamWindow::size();
    buildScenery();
    buildBaby();
    buildCategoryButtons();
    buildPanel();
    applySoundState();
    buildParkedToys();
    startBreathing();
    parkSparkle();
    startSchedules();
    TamTimer::TamSchedule(this, TAM_SELECTOR(func_toy_plz_sound), kReminderInterval);
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_Bed_Action), kBedStripDelay);
    tellHost();
    return true;
}

void Bed_View::buildScenery() {
    addScaled(this, "bed_bg.png", 512, 384);
    addScaled(this, "bed_Tree.png", 512, 428, 51);
    addScaled(this, "side_panal.png", 950, 450);
    addScaled(this, "piece-down.png", 952, 154, 50);
    addScaled(this, "piece-up.png", 950, 700, 50);

    // The shelf is a menu whose item does nothing. Switched off, so that it never takes the
    // touches meant for the category buttons lying on it (menus of equal priority are asked in
    // the order they entered, and the shelf enters first).
    Ref<TamButton> shelf = TamButton::btnAdd(TamButtonImage::imageAdd("bed_panal.png", "bed_panal.png"), nullptr,
                                             TamWindow::x(512), TamWindow::y(160));
    shelf->applyAnchorPoint(0, 0);
    shelf->applyEnabled(false);
    scaleToWindow(shelf);
    addChild(shelf, 55);

    bedImage = TamImage::imageAdd(this, "bed1.png", TamWindow::x(512), TamWindow::y(480));
    bedImage->applyScale(TamWindow::fs());
}

void Bed_View::buildBaby() {
    Ref<TamLayer> body = TamLayer::layerAdd(this);
    Ref<TamLayer> head = TamLayer::layerAdd(this);
    babyLayer = body.get();
    faceLayer = head.get();
    babyLayer->applyAnchorPoint(0.5f, 0.25f);
    faceLayer->applyAnchorPoint(0.5f, 0);

    lowerHair = addScaled(babyLayer, "hair-down.png", 516, 495);
    addScaled(babyLayer, "bed_body.png", 512, 480);
    FullFaceParts faceParts = buildFullFace(faceLayer, 0.7f);
    face = faceParts.face;
    nose = faceParts.nose;
    addScaled(babyLayer, "hand.png", 512, 480);
    addScaled(babyLayer, "leg.png", 512, 480);
    upperHair = addScaled(faceLayer, "hair-up.png", 512, 480);

    homes = {leftPupil->position(), rightPupil->position(), nose->position(), lips->position(),
             upperHair->position(), lowerHair->position(), face->position()};
}

void Bed_View::buildCategoryButtons() {
    struct Button {
        const char* image;
        float x;
        TamSelector action;
    };
    const Button buttons[kCategoryCount] = {
        {"bed_button.png", 200, TAM_SELECTOR(func_Bed_Action)},
        {"Cradle toy_button.png", 400, TAM_SELECTOR(func_Cradle_Toy_Action)},
        {"bed_sheet_button.png", 600, TAM_SELECTOR(func_BedSheet_Action)},
        {"toys_button1.png", 800, TAM_SELECTOR(func_Toys_Action)},
    };
    for (int c = 0; c < kCategoryCount; ++c) {
        const Button& b = buttons[c];
        Ref<TamButton> menu = TamButton::btnAdd(TamButtonImage::imageAdd(b.image, b.image, this, b.action), nullptr,
                                                TamWindow::x(b.x), TamWindow::y(195));
        menu->applyAnchorPoint(0, 0);
        scaleToWindow(menu, kButtonScale);
        addChild(menu, 60);
        categoryButtons[c] = menu.get();
    }
}

void Bed_View::buildParkedToys() {
    cradleToy = addScaled(this, "Cradle toy1.png", kParkedX, kCradleToyAt.y);
    scaleToWindow(cradleToy, 0.5f);
    addScaled(babyLayer, "Baby_Pamper1.png", 512, 480);
    bedToy = addScaled(this, "thumb_toy1.png", kParkedX, kBedToyAt.y);

    // Hangs mostly above the top edge, so only the drops show over the strip's corner.
    Ref<TamButton> corner = TamButton::btnAdd(TamButtonImage::imageAdd("water drops copy.png", "water drops copy.png"),
                                              nullptr, TamWindow::x(974), TamWindow::y(828));
    corner->applyAnchorPoint(0, 0);
    corner->applyEnabled(false);     // decoration only: it must not swallow taps on the strip's top
    corner->applyScaleX(1.2f * TamWindow::fx());
    corner->applyScaleY(1.5f * TamWindow::fy());
    addChild(corner, 200);
}

// [SECTION] Touches

std::array<Bed_View::TrackedPart, 7> Bed_View::trackedParts() const {
    return {{
        {leftPupil, homes.leftPupil, 0.015f, false},
        {rightPupil, homes.rightPupil, 0.018f, false},
        {nose, homes.nose, 0.009f, false},
        {lips, homes.lips, 0.009f, false},
        {upperHair, homes.upperHair, -0.002f, false},
        {lowerHair, homes.lowerHair, -0.002f, false},
        {face, homes.face, 0.002f, true},
    }};
}

void Bed_View::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = toNode(touches.front()->location());
}

void Bed_View::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = toNode(touches.front()->location());
    stopExpressionCycle();
    // A sad or weird face keeps its look while the finger moves.
    if (faceNormal != 1) return;
    const Vec2 centre{windowSize.width / 2, windowSize.height / 2 + TamWindow::y(50)};
    const Vec2 fromCentre = touchPoint - centre;
    for (const TrackedPart& part : trackedParts()) {
        // A return still running would pull the part away from the finger.
        part.sprite->stopAllActions();
        const Vec2 offset = part.fromHome ? touchPoint - part.home : fromCentre;
        part.sprite->setPosition(part.home + offset * part.follow);
    }
}

void Bed_View::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = toNode(touches.front()->location());
    for (const TrackedPart& part : trackedParts()) {
        part.sprite->stopAllActions();
        part.sprite->runAction(TamMoveTo::applyMove(kReturnHome, part.home.x, part.home.y));
    }
    startExpressionCycle();
}

// [SECTION] Strips

void Bed_View::func_Bed_Action(engine::Node*) { openCategory(kBeds); }
void Bed_View::func_Cradle_Toy_Action(engine::Node*) { openCategory(kCradleToys); }
void Bed_View::func_BedSheet_Action(engine::Node*) { openCategory(kSheets); }
void Bed_View::func_Toys_Action(engine::Node*) { openCategory(kToys); }

void Bed_View::func_toy_plz_sound() { audio().playEffect("i need a toy to play.ogg"); }

void Bed_View::removeStrips() {
    for (SlidingLayer*& strip : strips) {
        if (strip) strip->removeFromParent();
        strip = nullptr;
    }
    stripMenus.fill(nullptr);
    for (Ref<TamArray>& list : thumbnails) list = nullptr;
}

TamSelector Bed_View::thumbnailTap(Category category) {
    switch (category) {
    case kBeds: return TAM_SELECTOR(func_bed_thumb_clicked);
    case kCradleToys: return TAM_SELECTOR(func_cradle_toy_thumb_clicked);
    case kSheets: return TAM_SELECTOR(func_bed_sheet_thumb_clicked);
    default: return TAM_SELECTOR(func_toy_thumb_clicked);
    }
}

void Bed_View::openCategory(Category category) {
    const StripSpec& spec = kStrips[category];
    const float s = TamWindow::fs(), fx = TamWindow::fx(), fy = TamWindow::fy();

    TamButton* button = categoryButtons[category];
    button->stopAllActions();
    button->applyAction(TamSequence::applySequence(
        TamScaleTo::applyScale(0.1f, 1.1f * s, s), TamScaleTo::applyScale(0.1f, s, 1.1f * s),
        TamScaleTo::applyScale(0.1f, 1.1f * s, s), TamScaleTo::applyScale(0.1f, kButtonScale * s, kButtonScale * s),
        nullptr));
    audio().playEffect(spec.chime);

    removeStrips();

    Ref<TamArray> list = TamArray::create();
    for (int i = 1; i <= spec.count; ++i) {
        const std::string file = category == kSheets ? fileOf(spec.pattern, selectedBed, i) : fileOf(spec.pattern, i);
        Ref<TamButtonImage> thumb = TamButtonImage::imageAdd(file, "", this, thumbnailTap(category));
        thumb->setScale(fx, fy);
        thumb->applyTag(i);
        list->setObject(thumb);
    }
    thumbnails[category] = list;

    Ref<MenuPanel> menu = MenuPanel::createWithArray(list);
    menu->alignItemsVerticallyWithPadding(spec.gap * fy);
    const float firstHeight = list->fetchObjectAs<TamButtonImage>(0)->fetchHeight();
    menu->setContentSize({menu->contentSize().width, (firstHeight + 10) * spec.count * fy});

    const engine::Rect visible(TamWindow::x(kStripRectX), TamWindow::y(spec.bottom), TamWindow::x(kStripRectW),
                               TamWindow::y(spec.height));
    Ref<SlidingLayer> strip =
        SlidingLayer::create(SlideDirectionVertical, engine::Size(0, 0), visible, engine::Color4{0, 0, 0, 0});
    strip->setPosition(at(kStripAt.x, kStripAt.y));
    strip->addChildWithSize(menu, menu->contentSize(), AlignmentCenter);
    addChild(strip);
    strips[category] = strip.get();
    stripMenus[category] = menu.get();

    if (category == kBeds && ++bedStripOpenings == 1) {
        // The first bed strip comes down from above the screen.
        strip->setPosition(strip->position().x, TamWindow::y(kBedStripDropY));
        strip->runAction(TamMoveTo::applyMove(kBedStripDropTime, strip->position().x, TamWindow::y(kStripAt.y)));
    }
}

// [SECTION] Choices

void Bed_View::praise(int& count, int limit, const char* line) {
    if (++count < limit) return;
    audio().playEffect(line);
    count = 0;
}

void Bed_View::pressThumbnail(engine::Node* item) {
    const float fx = TamWindow::fx(), fy = TamWindow::fy();
    item->stopAllActions();
    item->runAction(TamSequence::applySequence(
        TamScaleTo::applyScale(0.1f, 1.3f * fx, fy), TamScaleTo::applyScale(0.1f, fx, 1.1f * fy),
        TamScaleTo::applyScale(0.1f, 1.3f * fx, fy), TamScaleTo::applyScale(0.1f, fx, fy), nullptr));
}

void Bed_View::sparkleOn(const engine::Node* sprite) {
    if (!toolFinishParticle) return;
    toolFinishParticle->setPosition(sprite->position());
    toolFinishParticle->stopSystem();
    toolFinishParticle->resetSystem();
}

// A toy makes the baby happy at once; the cycle then counts its 10 s anew.
void Bed_View::cheerUp() {
    stopExpressionCycle();
    func_happy_expressions();
    startExpressionCycle();
}

void Bed_View::func_bed_thumb_clicked(engine::Node* sender) {
    if (!sender) return;
    selectedBed = sender->tag();
    audio().playEffect("more button.ogg");
    praise(bedTapCount, 5, "ahaa.ogg");
    pressThumbnail(sender);
    // A new bed comes without a sheet; the sheet strip then offers this bed's sheets.
    selectedSheet = 0;
    bedImage->imageChange(fileOf("bed%d.png", selectedBed));
    sparkleOn(bedImage);
}

void Bed_View::func_bed_sheet_thumb_clicked(engine::Node* sender) {
    if (!sender) return;
    selectedSheet = sender->tag();
    audio().playEffect("more button.ogg");
    praise(sheetTapCount, 4, "i love it.ogg");
    pressThumbnail(sender);
    bedImage->imageChange(fileOf("bed%d_tex%d.png", selectedBed, selectedSheet));
    sparkleOn(bedImage);
}

void Bed_View::func_cradle_toy_thumb_clicked(engine::Node* sender) {
    if (!sender) return;
    selectedCradleToy = sender->tag();
    audio().playEffect("more button.ogg");
    praise(cradleTapCount, 5, "they so nice.ogg");
    audio().playEffect("plant bed change.ogg");
    pressThumbnail(sender);
    cradleToy->imageChange(fileOf("Cradle toy%d.png", selectedCradleToy));
    cradleToy->setPosition(at(kCradleToyAt.x, kCradleToyAt.y));
    sparkleOn(cradleToy);
    cheerUp();
}

void Bed_View::func_toy_thumb_clicked(engine::Node* sender) {
    if (!sender) return;
    TamTimer::TamUnschedule(this, TAM_SELECTOR(func_toy_plz_sound));
    selectedToy = sender->tag();
    audio().playEffect("more button.ogg");
    pressThumbnail(sender);
    // The toys differ in size, so the sprite takes the whole new picture, not the old rectangle.
    bedToy->imageChangeWhole(fileOf("thumb_toy%d.png", selectedToy));
    bedToy->setPosition(at(kBedToyAt.x, kBedToyAt.y));
    sparkleOn(bedToy);
    cheerUp();
}
