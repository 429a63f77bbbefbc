// The care room on the room frame: its set-up, the tool row and the guided sequence, what each
// tool does under the finger, the powder taps, releases, and the nappy and toy strips. Hit tests
// compare the two nodes' boxes as the engine gives them, each in its own parent's space.
//
// Sections, in the order the child meets them (search "[SECTION] Name"):
//   Set-up        the scene in its order, the greeting, the touch gate, home points
//   Hints         the arrow's start points and loops
//   Taking tools  what taking each tool from the row does
//   Touches       began (powder taps), moved (face, hair, each tool), ended (releases)
//   Settling      func_reveal_item and the end of the feeding
//   Sequence      completion handlers: each retires its button and releases the next
//   Strips        nappies and toys in the side panel
#include "rooms/Care_View.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/director.h"
#include "engine/touch.h"
#include "kit/TamActions.h"
#include "kit/TamAudio.h"
#include "kit/TamTimer.h"
#include "kit/TamWindow.h"

using engine::Ref;
using engine::Vec2;

namespace {

// Factors from reference units to window units, one per axis. They are asked for on each call, so
// nothing here holds a stale scale.
float fx() { return TamWindow::fx(); }
float fy() { return TamWindow::fy(); }

// The pattern must hold exactly one integer conversion: "pampers%d.png" with 3 gives
// "pampers3.png". A result longer than 63 characters is cut by snprintf, not overrun.
std::string fileOf(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// One row of the tool table. The table is indexed by the CareTool value, so its rows must stay in
// the order of that enum.
struct ToolLook {
    const char* button;
    const char* sprite;      // null: the tool opens a strip instead
    // Reference height at which the sprite is created off-screen. The strip tools have no sprite,
    // so their 0 is not read.
    float parkedY;
    // Called through the room pointer by the row's callback in buildToolRow, so a tap on button n
    // runs the handler in row n.
    void (Care_View::*take)();
};
constexpr ToolLook kTools[Care_View::kToolCount] = {
    {"cream_button.png", "cream_tool.png", 500, &Care_View::func_cream_Action},
    {"hair_brush_button.png", "hair_brush_tool.png", 530, &Care_View::func_brush_Action},
    {"towel_button.png", "towel.png", 530, &Care_View::func_towel_Action},
    {"Nipple_button.png", "Nipple_1.png", 530, &Care_View::func_nipple_Action},
    {"milk_button.png", "milk_tool.png", 530, &Care_View::func_milk_Action},
    {"powder_button.png", "powder_tool.png", 530, &Care_View::func_powder_Action},
    {"Pamper_button.png", nullptr, 0, &Care_View::func_diaper_Action},
    {"toy-button.png", nullptr, 0, &Care_View::func_toy_Action},
};

// Stray locks, made in pairs: "hair1.png" then "hair2.png" (flipped).
constexpr Vec2 kStrandRest[12][2] = {
    {{522, 623}, {374, 509}}, {{498, 637}, {488, 668}}, {{637, 528}, {493, 680}}, {{638, 513}, {411, 644}},
    {{443, 637}, {488, 611}}, {{440, 629}, {580, 622}}, {{578, 678}, {446, 679}}, {{597, 662}, {428, 561}},
    {{625, 638}, {625, 638}}, {{383, 494}, {383, 494}}, {{627, 435}, {627, 435}}, {{446, 473}, {446, 473}},
};

constexpr const char* kBurst = "ToolFinish_phase1.plist";
// Multiplied by the window scale like other positions, so it lies about fifty screen widths to the
// right, well clear of the view.
constexpr float kCreated = 51200;        // reference x of what waits off-screen from the start
constexpr int kBurstZ = 1000;
// The cream mask sits at 51 and the body layer starts at 53. Dropping the body to 50 is what lets
// the mask show on top of it.
constexpr int kToolZ = 101, kCreamHeldZ = 700, kBodyUnderMaskZ = 50;
// This equals both kSettle and kNextStep on purpose of timing: a tool sent home lands just as the
// following callback parks it. Lengthen the flight alone and the tool vanishes in mid-air.
constexpr float kHome = 0.5f;            // seconds of a flight home
constexpr float kSettle = 0.5f;          // from a release or a success to func_reveal_item
constexpr float kNextStep = 0.5f;        // from func_reveal_item to the completion handler
// Alpha added or removed per move event. From 0 to 255 the cream needs 51 overlapping moves; the
// towel needs 51 to reach 0 and one more to notice it is done.
constexpr int kOpacityStep = 5;
constexpr float kLowerLeft = 7, kLowerRight = 10, kShift = 15;   // the frame's pupil offsets

// Finger tracking, shares of the finger's offset.
constexpr float kLeftPupilFollow = 0.015f, kRightPupilFollow = 0.018f, kNoseLipsFollow = 0.009f;
// Hair and strands are pushed against the finger while the face leans towards it. With the finger
// 100 units right of the gaze point, the left pupil goes 1.5 right, the right pupil 1.8 right and
// the hair 0.2 left.
constexpr float kHairAway = 0.002f, kFaceFollow = 0.002f, kStrandAway = 0.014f;

// The strips: visible rectangle and resting place, reference units. Centred at 950, on the
// panel, the widest thumbnail (a nappy, 104 wide) ends at 1002, inside 1007, the right edge of
// what the narrowest safe frame shape shows (fit.h).
constexpr float kStripX = 900, kStripY = 240, kStripW = 100, kStripH = 400;
constexpr Vec2 kStripAt{950, 230};
// Starting height for the first showing of a strip, well above the reference height, so that it
// can drop into view.
constexpr float kStripDropY = 1500;

}  // namespace

// [SECTION] Set-up

bool Care_View::init() {
    frameStart();
    resetState();
    windowSize = TamWindow::size();
    buildRoomPicture();
    buildBaby();
    // The steps after this one use the row: the sprites are paired with its buttons and the home
    // points come from it. A row that cannot be built therefore fails the whole set-up.
    if (!buildToolRow()) return false;
    buildToolSprites();
    buildArrow();
    buildPanel();
    applySoundState();
    startBreathing();
    captureHomePoints();
    buildBursts();
    startSchedules();
    tellHost();
    return true;
}

// Runs before anything is built, because the hint, touch and expression code branches on these
// values. faceNormal has to start at 1 or the face would not follow the finger.
void Care_View::resetState() {
    toolState.fill(kIdle);
    creamDone = brushDone = towelDone = nippleDone = milkDone = powderDone = 0;
    nappyUnlocked = 0;
    arrowStep = 1;
    combContactFrames = towelRubFrames = powderTaps = 0;
    nappyChanges = nappyStripBuilds = toyStripBuilds = 0;
    selectedThumb = 0;
    faceNormal = 1;
    eyesLowered = eyesShifted = 0;
    expressionStep = 0;
}

void Care_View::buildRoomPicture() {
    addScaled(this, "bed_bg.png", 512, 384);
    // The three panel pieces wait off the right edge. func_powder_Action_done moves each of them
    // 300 units left (1250 to 950, 1252 to 952), so changing one x here means changing its partner
    // there.
    sidePanel = addScaled(this, "side_panal.png", 1250, 450);
    panelFoot = addScaled(this, "piece-down.png", 1252, 154, 54);
    // At 54 the head and foot lie above the strip, which buildStrip adds at 53, so thumbnails pass
    // beneath them where they overlap.
    panelHead = addScaled(this, "piece-up.png", 1250, 700, 54);
    addScaled(this, "bed_Tree.png", 512, 428, 55);
    // An item outside any menu: it looks like the shelf buttons stand on and never takes a tap.
    Ref<TamButtonImage> rail = TamButtonImage::imageAdd("bed_panal.png", "bed_panal.png");
    rail->setPosition(at(512, 170));
    scaleToWindow(rail);
    addChild(rail, 55);
    addScaled(this, "bed1.png", 512, 480);
}

// Body and head are separate layers so that they can be animated and reordered apart. Parts that
// follow the finger are placed in one of these layers, and their rest points are in that layer's
// space.
void Care_View::buildBaby() {
    Ref<TamLayer> body = TamLayer::layerAdd(nullptr);
    Ref<TamLayer> head = TamLayer::layerAdd(nullptr);
    addChild(body, 53);
    addChild(head, 53);
    bodyLayer = body.get();
    faceLayer = head.get();
    bodyLayer->applyAnchorPoint(0.5f, 0.25f);
    faceLayer->applyAnchorPoint(0.5f, 0);

    hairBack = addScaled(bodyLayer, "hair-down.png", 516, 495);
    addScaled(bodyLayer, "bed_body.png", 512, 480);
    FullFaceParts faceParts = buildFullFace(faceLayer, 0.75f);
    babyFace = faceParts.face;
    nose = faceParts.nose;
    nappySprite = addScaled(bodyLayer, "pampers1.png", 512, 319);
    addScaled(bodyLayer, "leg.png", 512, 480);
    addScaled(bodyLayer, "hand.png", 512, 480);
    // A child of the room, not of the body layer, so its depth can be compared with the body's.
    // Its alpha is also the progress meter: moveCream raises it to 255 and moveTowel brings it
    // back to 0.
    creamMask = addScaled(this, "cream_mask_yellow.png", 516, 368, 51);
    scaleToWindow(creamMask, 1.2f);
    creamMask->applyAlpha(0);
    hairFront = addScaled(faceLayer, "hair-up.png", 512, 480);
    for (int i = 0; i < kStrands; ++i) {
        Ref<TamImage> strand = TamImage::imageAdd(faceLayer, i % 2 ? "hair2.png" : "hair1.png");
        scaleToWindow(strand);
        strand->applyFlipX(i % 2 == 1);
        hairStrand[i] = strand.get();
    }

    // Taken once every part is in place and before any touch can move one. followFinger and
    // settleFace both work from these points. The values are matched to the fields by position, so
    // keep the order.
    rest = {leftPupil->position(), rightPupil->position(), nose->position(), lips->position(),
            hairFront->position(), hairBack->position(), babyFace->position()};
    func_scattered_hair();
}

// Strand i takes pair i / 2 and side i % 2: strand 5 reads pair 2, second entry, (493, 680). The
// converted position is stored as well, since the strands swing about it and return to it.
void Care_View::func_scattered_hair() {
    for (int i = 0; i < kStrands; ++i) {
        const Vec2 p = kStrandRest[i / 2][i % 2];
        hairStrand[i]->setPosition(at(p.x, p.y));
        strandRest[i] = hairStrand[i]->position();
    }
}

// The file list is filled in table order, so the index handed to the callback picks the matching
// row of kTools.
bool Care_View::buildToolRow() {
    const char* files[kToolCount];
    for (int t = 0; t < kToolCount; ++t) files[t] = kTools[t].button;
    if (!tools.build(this, files, [this](int tool) { (this->*kTools[tool].take)(); }, 30, 100)) return false;
    tools.raise(kCream, 100);
    return true;
}

void Care_View::buildToolSprites() {
    // Nappy and toy are left out because their sprite entry is null; they open strips instead of
    // being dragged.
    for (int t : {kCream, kComb, kTowel, kMilk, kSoother, kPowder})
        toolSprite[t] = addScaled(this, kTools[t].sprite, kCreated, kTools[t].parkedY, kToolZ);
    const Vec2 talcAt[2] = {{482, 330}, {547, 368}};
    for (int i = 0; i < 2; ++i) {
        talcPatch[i] = addScaled(bodyLayer, "powder_talc.png", talcAt[i].x, talcAt[i].y);
        talcPatch[i]->applyRotation(-45);
        // The patches start invisible. Their alpha shows how far the powder step has come, and
        // tapTin tests it for the finish.
        talcPatch[i]->applyAlpha(0);
    }
    // Kept off-screen until func_toy_thumb_clicked gives it the chosen picture and brings it to
    // the middle.
    toyDisplay = addScaled(bodyLayer, "thumb_toy1.png", kCreated, 384);

    // Hidden sprites that serve as hit areas: nothing is drawn, but their bounding boxes can still
    // be tested. The factor k enlarges the small picture to the size of the area wanted.
    auto hitBox = [this](float x, float y, float k) {
        TamImage* box = addScaled(this, "pixel3.png", x, y);
        scaleToWindow(box, k);
        box->applyHidden(true);
        return box;
    };
    mouthTarget = hitBox(520, 450, 5);
    // Starts off-screen so that it touches nothing; moveComb carries it along beside the finger.
    combTip = hitBox(5200, 450, 3);
    powderTarget = hitBox(500, 533, 5);
}

void Care_View::buildArrow() {
    arrow = addScaled(this, "arrow.png", 171, 283, 500);
    arrow->applyHidden(true);
    arrowStep = 1;
    // The arrow stays hidden for two seconds, then appears and starts the cream loop through
    // func_arrow_indication.
    arrow->applyAction(TamSequence::applySequence(TamDelayTime::applyDelayTime(2), TamShow::create(),
                                                  TamCallFunc::create(this, TAM_SELECTOR(func_arrow_indication)),
                                                  nullptr));
}

// Two bursts are kept so that one effect can be replaced without cutting off the other.
// finishBurst is the same node as the frame's toolFinishParticle, a link that replaceBurst has to
// maintain.
void Care_View::buildBursts() {
    parkSparkle();
    finishBurst = toolFinishParticle;
    Ref<engine::ParticleSystem> second = engine::ParticleSystem::create(engine::Director::instance()->context(), values().sparkleFile);
    second->setPosition(at(kCreated, values().sparkleY));
    addChild(second, values().sparkleZ);
    toolBurst = second.get();
}

void Care_View::func_begin_sound() {
    RoomFrame::func_begin_sound();
    // Cream is the first tool of the sequence. The later buttons are released one by one by the
    // completion handlers.
    tools.button[kCream]->applyEnabled(true);
    captureHomePoints();
}

void Care_View::func_enable_touch() {
    RoomFrame::func_enable_touch();
    if (tools.row) tools.row->applyTouchEnabled(true);
}

// The flag is set before the frame's handler runs, so the handler sees the current state of the
// cream and not that of the previous call.
void Care_View::func_weird_expressions() {
    // The cream holds a weird face until the cream step is over.
    holdWeirdFace = toolState[kCream] != kIdle;
    RoomFrame::func_weird_expressions();
}

// Covers the tools numbered below kDraggable, which must therefore come first in the enum. Nappy
// and toy have no flight home and need no point.
void Care_View::captureHomePoints() {
    for (int t = 0; t < kDraggable; ++t) tools.captureHome(t);
}

// [SECTION] Hints

void Care_View::func_arrow_indication() { startHint(1); }

// Also the last call in each arrow loop, which is what makes the arrow jump back and start again.
// It reads the home points afresh every time, so a recaptured home moves the hint too. Other
// values of arrowStep leave the arrow where it is.
void Care_View::func_arrow_origPos() {
    Vec2 start;
    switch (arrowStep) {
    case 1: start = at(165, 255); break;
    case 2: start = tools.home[kComb] + off(50, 120); break;
    case 3: start = tools.home[kTowel] + off(50, 120); break;
    case 4: start = tools.home[kSoother] + off(0, 120); break;
    case 5: start = tools.home[kMilk] + off(0, 150); break;
    // The comb's point: by this step the row has slid back and the comb is off screen.
    case 6: start = tools.home[kComb] + off(185, 120); break;
    default: return;
    }
    arrow->setPosition(start);
}

void Care_View::startHint(int step) {
    // The old loops repeat forever. Left running, they would pull the arrow between two paths.
    arrow->stopAllActions();
    // Must be set before func_arrow_origPos is called below, as that picks the starting point from
    // it.
    arrowStep = step;
    auto bezier = [](Vec2 c1, Vec2 c2, Vec2 end) {
        return engine::act::bezierTo(1, {at(c1.x, c1.y), at(c2.x, c2.y), at(end.x, end.y)});
    };
    auto back = [this] { return TamCallFunc::create(this, TAM_SELECTOR(func_arrow_origPos)); };
    auto forever = [this](TamAction loop) { arrow->applyAction(TamRepeatForever::applyRepeatForever(loop)); };
    // Steps 4 to 6 push the tool up to the mouth or chest and tilt it as it goes.
    auto pushAndTilt = [&](float wait, Vec2 to) {
        const Vec2 p = at(to.x, to.y);
        forever(TamSequence::applySequence(TamDelayTime::applyDelayTime(wait), TamMoveTo::applyMove(1, p.x, p.y),
                                           TamDelayTime::applyDelayTime(0.3f), back(), nullptr));
        // Movement and tilt are two loops running side by side. Both last wait + 1 + 0.3 seconds,
        // 1.8 with a wait of 0.5, so they stay in step. Change a delay in one and the arrow will
        // drift out of phase with its tilt.
        forever(TamSequence::applySequence(TamDelayTime::applyDelayTime(wait), TamRotateTo::applyRotate(1, 90),
                                           TamDelayTime::applyDelayTime(0.3f), TamRotateTo::applyRotate(0, 0),
                                           nullptr));
    };
    switch (step) {
    case 1:
        arrow->setPosition(at(165, 255));
        forever(TamSequence::applySequence(TamDelayTime::applyDelayTime(1), bezier({366, 567}, {629, 546}, {661, 319}),
                                           TamDelayTime::applyDelayTime(0.5f), back(), nullptr));
        break;
    case 2:
        func_arrow_origPos();
        forever(TamSequence::applySequence(TamDelayTime::applyDelayTime(1), bezier({336, 732}, {715, 732}, {639, 439}),
                                           TamDelayTime::applyDelayTime(0.5f), back(), nullptr));
        break;
    case 3:
        func_arrow_origPos();
        forever(TamSequence::applySequence(TamDelayTime::applyDelayTime(1), bezier({629, 546}, {366, 567}, {369, 314}),
                                           TamDelayTime::applyDelayTime(0.5f), back(),
                                           TamDelayTime::applyDelayTime(0.5f), nullptr));
        break;
    case 4:
    case 5:
        arrow->applyRotation(0);
        func_arrow_origPos();
        pushAndTilt(0.5f, {587, 480});
        break;
    case 6:
        // Parked mid-tilt during the milk step, so straighten it first.
        arrow->applyRotation(0);
        func_arrow_origPos();
        arrow->applyHidden(true);
        // Hides the arrow for the first second, while the row is still sliding to its new place.
        // The push and tilt loops start at once underneath, so the arrow appears partway through
        // its first pass.
        arrow->applyAction(TamSequence::applySequence(TamHide::create(), TamDelayTime::applyDelayTime(1),
                                                      TamShow::create(), nullptr));
        pushAndTilt(0.7f, {587, 500});
        break;
    default: break;
    }
}

// [SECTION] Taking tools

void Care_View::func_cream_Action() {
    toolState[kCream] = kPicked;
    func_hide_sett_button();
    tools.button[kCream]->changeNormalImage("cream_bottle.png");
    tools.button[kCream]->changeSelectedImage("cream_bottle.png");
    captureHomePoints();
    toolSprite[kCream]->setPosition(tools.home[kCream]);
    stopExpressionCycle();
    func_normal_expressions();
}

// Taking a tool only arms it. From kPicked on, onTouchesMoved drags it with the finger, and
// func_show_sett_button undoes the hiding of the settings button on release.
void Care_View::pickTool(CareTool tool) {
    toolState[tool] = kPicked;
    tools.take(tool);
    func_hide_sett_button();
}

void Care_View::func_brush_Action() { pickTool(kComb); }
void Care_View::func_towel_Action() { pickTool(kTowel); }
void Care_View::func_nipple_Action() { pickTool(kSoother); }
void Care_View::func_milk_Action() { pickTool(kMilk); }
void Care_View::func_powder_Action() { pickTool(kPowder); }

// [SECTION] Touches

void Care_View::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = toNode(touches.front()->location());
    tapTin();
}

void Care_View::tapTin() {
    TamImage* tin = toolSprite[kPowder];
    // Taps count only between movePowder setting the tin on its target and the fifth tap here. The
    // change to kPowderFinished below shuts this gate, so the finish cannot run twice.
    if (toolState[kPowder] != kPowderPlaced) return;
    if (!tin->boundingBox().contains(touchPoint)) return;

    putAway(arrow);
    playToolSound("powder.ogg");
    if (++powderTaps == 2) play("the talc is having a great fragnance.ogg");

    // Quick taps replace the cloud instead of piling up emitters. A finished cloud is merely
    // hidden and stays until the next tap removes it.
    if (powderCloud) powderCloud->removeFromParent();
    Ref<engine::ParticleSystem> cloud = engine::ParticleSystem::create(engine::Director::instance()->context(), "PowderParticles.plist");
    cloud->setPosition(tin->position() - off(0, 70));
    addChild(cloud, 300);
    powderCloud = cloud.get();
    powderCloud->runAction(TamSequence::applySequence(TamDelayTime::applyDelayTime(0.8f), TamHide::create(), nullptr));

    // A tap during the last squeeze restarts it: the tin narrows to half width in 0.4 seconds and
    // widens to its normal scale in 0.7.
    tin->stopAllActions();
    tin->applyAction(TamSequence::applySequence(TamScaleTo::applyScale(0.4f, 0.5f * fx(), fy()),
                                                TamScaleTo::applyScale(0.7f, fx(), fy()), nullptr));

    // Four taps give 50, 100, 150 and 200. The fifth is set straight to 255, because 5 times 50 is
    // 250 and would miss the test for full below.
    const int opacity = powderTaps >= 5 ? 255 : powderTaps * 50;
    for (TamImage* patch : talcPatch) patch->applyAlpha(float(opacity));
    if (talcPatch[0]->fetchAlpha() != 255 || talcPatch[1]->fetchAlpha() != 255) return;

    toolState[kPowder] = kPowderFinished;
    powderDone = 1;
    replaceBurst(toolBurst, nappySprite->position(), kBurstZ);
    finishChime();
    tin->stopAllActions();
    tin->applyAction(TamRotateTo::applyRotate(0.5f, 0));
    tin->applyAction(TamScaleTo::applyScale(0.5f, fx(), fy()));
    // The tin goes to a spot by the comb's home point, as its own is off-screen by now. It waits
    // 0.6 seconds, while the half-second straightening ends, then moves for 0.5. That adds up to
    // the 1.1 seconds after which func_reveal_item runs.
    const Vec2 aside = tools.home[kComb] + off(175, 25);
    tin->applyAction(TamSequence::applySequence(TamDelayTime::applyDelayTime(0.6f),
                                                TamMoveTo::applyMove(0.5f, aside.x, aside.y), nullptr));
    for (TamImage* patch : talcPatch) patch->applyAction(TamFadeOut::applyFadeOut(10));
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_reveal_item), 1.1f);
}

// The face follows the finger whether or not a tool is held. Each tool's function runs only while
// its state is kPicked, so a tool that finishes during a move ignores the rest of the drag.
void Care_View::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = toNode(touches.front()->location());
    stopExpressionCycle();
    followFinger();
    if (toolState[kCream] == kPicked) moveCream();
    if (toolState[kComb] == kPicked) moveComb();
    if (toolState[kTowel] == kPicked) moveTowel();
    if (toolState[kSoother] == kPicked) moveSoother();
    if (toolState[kMilk] == kPicked) moveMilk();
    if (toolState[kPowder] == kPicked) movePowder();
}

// Positions are worked out from the rest points, not added to the present ones, so repeated moves
// do not build up drift. The gaze point lies 50/768 of the height above the middle: 434 on a
// window 768 high.
void Care_View::followFinger() {
    if (faceNormal == 1) {
        const engine::Size w = TamWindow::size();
        const Vec2 gaze{w.width * 0.5f, w.height * 0.5f + w.height * 50 / 768};
        const Vec2 d = touchPoint - gaze;
        leftPupil->setPosition(rest.leftPupil + d * kLeftPupilFollow);
        rightPupil->setPosition(rest.rightPupil + d * kRightPupilFollow);
        nose->setPosition(rest.nose + d * kNoseLipsFollow);
        lips->setPosition(rest.lips + d * kNoseLipsFollow);
        hairFront->setPosition(rest.hairFront - d * kHairAway);
        hairBack->setPosition(rest.hairBack - d * kHairAway);
        babyFace->setPosition(rest.face + (touchPoint - rest.face) * kFaceFollow);
    }
    // Outside the faceNormal test, so loose strands sway even while the face holds an expression.
    // Each is pushed from its own rest point by 1.4 percent of its distance to the finger.
    for (int i = 0; i < kStrands; ++i)
        hairStrand[i]->setPosition(strandRest[i] - (touchPoint - strandRest[i]) * kStrandAway);
}

// The slot is a reference to one of the room's burst members: the old emitter leaves the scene and
// the member is pointed at the new one. Callers must use the member afterwards, not a copied
// pointer.
engine::ParticleSystem* Care_View::replaceBurst(engine::ParticleSystem*& slot, Vec2 where, int z) {
    // Compared before the slot changes. When the caller passes finishBurst itself, the assignment
    // below alters both sides at once and the old identity could no longer be told.
    const bool wasFinish = slot == finishBurst;
    if (slot) slot->removeFromParent();
    Ref<engine::ParticleSystem> burst = engine::ParticleSystem::create(engine::Director::instance()->context(), kBurst);
    burst->setPosition(where);
    addChild(burst, z);
    slot = burst.get();
    // The frame's sparkle is the finish burst; keep it pointing at a live node.
    if (wasFinish) toolFinishParticle = finishBurst;
    return slot;
}

// The stop comes first. It ends any looping rub or comb sound, and the other way round it would
// cut off the chime as well.
void Care_View::finishChime() {
    stopToolSounds();
    playToolSound("Partical_small.ogg");
}

// The mask gains alpha per move event while the boxes overlap, so a bottle held still adds
// nothing. The alpha is not reset on release, so a child who lets go at 100 carries on from 100.
void Care_View::moveCream() {
    TamImage* cream = toolSprite[kCream];
    creamMask->applyHidden(false);
    putAway(arrow);
    // Breathing stops on both layers so the body holds still under the mask.
    // func_cream_Action_done starts it again.
    bodyLayer->stopAllActions();
    if (bodyLayer->zOrder() != kBodyUnderMaskZ) reorderChild(bodyLayer, kBodyUnderMaskZ);
    faceLayer->stopAllActions();
    stopExpressionCycle();
    cream->setPosition(touchPoint);
    if (cream->zOrder() != kCreamHeldZ) reorderChild(cream, kCreamHeldZ);
    const int opacity = creamMask->fetchAlpha();
    if (cream->boundingBox().intersects(creamMask->boundingBox()) && opacity != 255)
        creamMask->applyAlpha(float(std::min(255, opacity + kOpacityStep)));
    if (creamMask->fetchAlpha() == 255) {
        creamDone = 1;
        stopToolSounds();
        // Leaving kPicked here keeps later moves of the same drag from scheduling the reveal
        // again, and tells releaseTools to let the bottle be.
        toolState[kCream] = kFinished;
        replaceBurst(toolBurst, nappySprite->position(), kBurstZ);
        finishChime();
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_reveal_item), kSettle);
    }
    tools.captureHome(kCream);
}

void Care_View::moveComb() {
    putAway(arrow);
    toolSprite[kComb]->setPosition(touchPoint);
    // The contact point is a small box up and to the left of the finger, so combing is judged
    // there and not by the comb's whole picture.
    combTip->setPosition(touchPoint + off(-25, 15));
    const engine::Rect tip = combTip->boundingBox();
    if (tip.intersects(hairFront->boundingBox())) {
        // Counts moves in unbroken contact. The loop starts on the first one only; leaving the
        // hair resets the count, so the next contact starts the sound afresh.
        if (++combContactFrames == 1) {
            stopToolSounds();
            playToolSound("hair comb.ogg", true);
        }
    } else {
        combContactFrames = 0;
        stopToolSounds();
    }
    // A strand counts as combed once its alpha is 0, and that survives a release, so the work can
    // be done in several strokes. The step ends on the move that finds no visible strand left.
    bool allCombed = true;
    for (TamImage* strand : hairStrand) {
        if (strand->boundingBox().intersects(tip)) strand->applyAlpha(0);
        if (strand->fetchAlpha() != 0) allCombed = false;
    }
    if (allCombed) {
        brushDone = 1;
        toolState[kComb] = kFinished;
        replaceBurst(finishBurst, at(512, 384), kBurstZ);
        finishChime();
        combTip->setPosition(at(kUsedAt.x, kUsedAt.y));
        for (TamImage* strand : hairStrand) {
            strand->stopAllActions();
            strand->setPosition(at(kUsedAt.x, kUsedAt.y));
        }
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_reveal_item), kSettle);
    }
    tools.captureHome(kComb);
}

void Care_View::moveTowel() {
    TamImage* towel = toolSprite[kTowel];
    putAway(arrow);
    towel->setPosition(touchPoint);
    stopExpressionCycle();
    if (towel->boundingBox().intersects(creamMask->boundingBox())) {
        const int opacity = creamMask->fetchAlpha();
        // The finish is found on a move after the one that emptied the mask: at 5 the alpha drops
        // to 0, and the next overlapping move lands here.
        if (opacity <= 1) {
            creamMask->applyAlpha(0);
            replaceBurst(towelBurst, at(512, 384), kBurstZ);
            toolState[kTowel] = kFinished;
            towelDone = 1;
            finishChime();
            TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_reveal_item), kSettle);
        } else {
            creamMask->applyAlpha(float(std::max(0, opacity - kOpacityStep)));
            // The sound loop starts on the first rub of a contact and, as with the comb, is
            // rearmed when the towel leaves the mask.
            if (++towelRubFrames == 1) playToolSound("towel rub.ogg", true);
        }
    } else {
        towelRubFrames = 0;
        stopToolSounds();
    }
    tools.captureHome(kTowel);
}

void Care_View::moveSoother() {
    TamImage* soother = toolSprite[kSoother];
    putAway(arrow);
    soother->setPosition(touchPoint);
    stopExpressionCycle();
    if (soother->boundingBox().intersects(mouthTarget->boundingBox())) {
        // The soother leaves the finger and sits on the lips. With the state at kFinished, neither
        // further moves nor the release will pull it away.
        soother->setPosition(lips->position());
        stopExpressionCycle();
        func_happy_expressions();
        toolState[kSoother] = kFinished;
        nippleDone = 1;
        replaceBurst(toolBurst, soother->position(), kBurstZ);
        finishChime();
        tools.button[kSoother]->applyEnabled(false);
        soother->stopAllActions();
        const Vec2 home = tools.home[kSoother];
        // It stays in the mouth for three seconds and flies home in half a second. The reveal is
        // the last link of this chain, not a separate timer, so it cannot come before the landing.
        soother->applyAction(TamSequence::applySequence(TamDelayTime::applyDelayTime(3),
                                                        TamMoveTo::applyMove(kHome, home.x, home.y),
                                                        TamCallFunc::create(this, TAM_SELECTOR(func_reveal_item)),
                                                        nullptr));
    }
    tools.captureHome(kSoother);
}

void Care_View::moveMilk() {
    putAway(arrow);
    toolSprite[kMilk]->setPosition(touchPoint);
    tools.captureHome(kMilk);
    if (!toolSprite[kMilk]->boundingBox().intersects(mouthTarget->boundingBox())) return;
    // The feeding bottle takes the plain one's place at the mouth.
    toolSprite[kMilk]->removeFromParent();
    toolSprite[kMilk] = addScaled(this, "milk_tool copy.png", 525, 415, kToolZ);
    tools.button[kMilk]->applyEnabled(false);
    milkDone = 1;
    toolState[kMilk] = kFinished;
    // The feeding picture stays for five seconds. func_original_milk then puts the plain bottle
    // back and sends it home.
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_original_milk), 5);
}

void Care_View::movePowder() {
    TamImage* tin = toolSprite[kPowder];
    putAway(arrow);
    tin->setPosition(touchPoint);
    tin->applyRotation(-180);
    if (tin->boundingBox().intersects(powderTarget->boundingBox())) {
        // kPowderPlaced is neither picked nor finished: moves and releases leave the tin on its
        // target, and tapTin takes over.
        toolState[kPowder] = kPowderPlaced;
        arrowStep = kArrowAtTin;
        tin->setPosition(powderTarget->position());
        // The arrow swings between 80 and 130 units to the right of the tin, half a second each
        // way, to invite the taps.
        const Vec2 near = tin->position() + off(80, 0), far = tin->position() + off(130, 0);
        arrow->stopAllActions();
        arrow->applyRotation(90);
        arrow->setPosition(near);
        // It may have been parked before its step's delayed show.
        arrow->applyHidden(false);
        arrow->applyAction(TamRepeatForever::applyRepeatForever(TamSequence::applySequence(
            TamMoveTo::applyMove(0.5f, far.x, far.y), TamMoveTo::applyMove(0.5f, near.x, near.y), nullptr)));
    }
    tools.captureHome(kPowder);
}

// Runs for every release, with or without a tool in hand. A tool that finished during the drag has
// left kPicked and is passed over by releaseTools.
void Care_View::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = toNode(touches.front()->location());
    func_show_sett_button();
    startExpressionCycle();
    settleFace();
    releaseTools();
}

// A lost touch must not leave a tool stuck to a finger that is gone.
void Care_View::onTouchesCancelled(const std::vector<engine::Touch*>& touches) { onTouchesEnded(touches); }

// Where a pupil rests in the current expression: a sad or weird face keeps its pupils lowered or
// shifted, so the frame's undo on the way back to normal lands on the rest point.
Vec2 Care_View::pupilHome(int side) const {
    Vec2 p = side == 0 ? rest.leftPupil : rest.rightPupil;
    if (eyesLowered == 1) p = p - off(0, side == 0 ? kLowerLeft : kLowerRight);
    if (eyesShifted == 1) p = p - off(kShift, 0);
    return p;
}

// Each part's old action is stopped first, so a settle still running from the last release cannot
// compete with the new one.
void Care_View::settleFace() {
    auto back = [](engine::Node* part, Vec2 to, float seconds) {
        part->stopAllActions();
        part->runAction(TamMoveTo::applyMove(seconds, to.x, to.y));
    };
    back(leftPupil, pupilHome(0), 0.5f);
    back(rightPupil, pupilHome(1), 0.5f);
    back(nose, rest.nose, 0.5f);
    back(lips, rest.lips, 0.5f);
    back(hairFront, rest.hairFront, 0.5f);
    back(hairBack, rest.hairBack, 0.5f);
    back(babyFace, rest.face, 0.5f);
    for (int i = 0; i < kStrands; ++i) back(hairStrand[i], strandRest[i], 0.25f);
}

void Care_View::flyHome(int tool, Vec2 to) {
    toolSprite[tool]->stopAllActions();
    toolSprite[tool]->runAction(TamMoveTo::applyMove(kHome, to.x, to.y));
}

void Care_View::releaseTools() {
    for (int t = 0; t < kDraggable; ++t) {
        if (toolState[t] != kPicked) continue;
        // Touch is off during the flight so that nothing can be grabbed in mid-air.
        // func_reveal_item turns it on again, which is why the timer at the end of this loop body
        // must be set for each tool that gets here.
        setTouchEnabled(false);
        // The tin's own point lies off screen once the row has slid back.
        flyHome(t, t == kPowder ? tools.home[kComb] + off(55, 120) : tools.home[t]);
        switch (t) {
        case kCream:
            // Cream goes idle at once, unlike the others, so func_reveal_item does nothing for it:
            // the bottle stays where it lands, and the button keeps its bottle picture.
            toolState[kCream] = kIdle;
            stopToolSounds();
            break;
        case kComb:
            combContactFrames = 0;
            stopToolSounds();
            break;
        case kTowel:
            towelRubFrames = 0;
            stopToolSounds();
            break;
        default: break;
        }
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_reveal_item), kSettle);
    }
}

// [SECTION] Settling

void Care_View::func_reveal_item() {
    setTouchEnabled(true);
    auto giveBack = [this](CareTool t, bool enable) {
        parkTool(t);
        tools.button[t]->stopAllActions();
        if (enable) tools.button[t]->applyEnabled(true);
        tools.button[t]->applyHidden(false);
    };
    auto sendHome = [this](CareTool t) { flyHome(t, tools.home[t]); };
    auto then = [this](TamSelector handler) { TamTimer::TamScheduleOnce(this, handler, kNextStep); };

    if (toolState[kCream] == kPicked) {
        tools.button[kCream]->changeNormalImage("cream_button.png");
        tools.button[kCream]->changeSelectedImage("cream_button.png");
        parkTool(kCream);
    } else if (toolState[kCream] == kFinished) {
        // The flight and the wait for the handler both take half a second, so the handler hides
        // the bottle as it arrives.
        sendHome(kCream);
        then(TAM_SELECTOR(func_cream_Action_done));
    }
    if (toolState[kComb] == kPicked) {
        giveBack(kComb, false);
    } else if (toolState[kComb] == kFinished) {
        sendHome(kComb);
        then(TAM_SELECTOR(func_brush_Action_done));
    }
    if (toolState[kTowel] == kPicked) {
        giveBack(kTowel, false);
    } else if (toolState[kTowel] == kFinished) {
        sendHome(kTowel);
        then(TAM_SELECTOR(func_towel_Action_done));
    }
    if (toolState[kSoother] == kPicked) {
        giveBack(kSoother, true);
    } else if (toolState[kSoother] == kFinished) {
        sendHome(kSoother);
        then(TAM_SELECTOR(func_nipple_Action_done));
    }
    if (toolState[kMilk] == kPicked) {
        giveBack(kMilk, true);
    } else if (toolState[kMilk] == kFinished) {
        // No flight here: func_original_milk has already brought the bottle home before calling
        // this.
        toolSprite[kMilk]->stopAllActions();
        then(TAM_SELECTOR(func_milk_Action_done));
    }
    if (toolState[kPowder] == kPicked) {
        giveBack(kPowder, false);
    } else if (toolState[kPowder] == kPowderFinished) {
        then(TAM_SELECTOR(func_powder_Action_done));
    }
    // Every tool is checked on each run, so a finished state left standing would fire its
    // completion handler again at the next release.
    func_all_tag_zero();
}

void Care_View::func_original_milk() {
    toolSprite[kMilk]->removeFromParent();
    toolSprite[kMilk] = addScaled(this, "milk_tool.png", 525, 415, kToolZ);
    replaceBurst(toolBurst, at(525, 415), kBurstZ);
    finishChime();
    // func_reveal_item chooses its branch by this value when the flight below ends, so it has to
    // be kFinished by then.
    toolState[kMilk] = kFinished;
    milkDone = 1;
    const Vec2 home = tools.home[kMilk] + off(0, 50);
    toolSprite[kMilk]->stopAllActions();
    toolSprite[kMilk]->applyAction(TamSequence::applySequence(
        TamDelayTime::applyDelayTime(0.5f), TamMoveTo::applyMove(kHome, home.x, home.y),
        TamCallFunc::create(this, TAM_SELECTOR(func_reveal_item)), nullptr));
}

// [SECTION] Sequence

void Care_View::func_all_tag_zero() { toolState.fill(kIdle); }

void Care_View::parkTool(int tool) { putAway(toolSprite[tool]); }

// The pattern of the completion handlers: hide the sprite, retire its button, release the next and
// start its hint. Cream also restores the button picture and the breathing that moveCream stopped.
void Care_View::func_cream_Action_done() {
    parkTool(kCream);
    tools.button[kCream]->changeNormalImage("cream_button.png");
    tools.button[kCream]->changeSelectedImage("cream_button.png");
    stopToolSounds();
    tools.retire(kCream);
    tools.release(kComb);
    startHint(2);
    play("wow comb my hair plz.ogg");
    // Old actions are cleared before breathing starts, or a second set would run on top of the
    // first.
    bodyLayer->stopAllActions();
    faceLayer->stopAllActions();
    startBreathing();
}

void Care_View::func_brush_Action_done() {
    parkTool(kComb);
    tools.retire(kComb);
    tools.release(kTowel);
    startHint(3);
}

void Care_View::func_towel_Action_done() {
    parkTool(kTowel);
    tools.retire(kTowel);
    tools.release(kSoother);
    startHint(4);
}

void Care_View::func_nipple_Action_done() {
    parkTool(kSoother);
    tools.retire(kSoother);
    tools.release(kMilk);
    startHint(5);
}

void Care_View::func_milk_Action_done() {
    parkTool(kMilk);
    tools.retire(kMilk);
    tools.release(kPowder);
    // The row slides back so that powder, nappy and toy are the buttons on screen.
    tools.slide(1, 1, -600, 20);
    startHint(6);
    play("its good.ogg");
}

void Care_View::func_powder_Action_done() {
    parkTool(kPowder);
    tools.retire(kPowder);
    tools.release(kNappy);
    tools.release(kToy);
    // Must be set before create_diaper_slider fires, because func_diaper_Action enables the
    // thumbnails only when it is set.
    nappyUnlocked = 1;
    auto slide = [](engine::Node* node, float x, float y) {
        const Vec2 to = at(x, y);
        node->runAction(TamEaseInOut::applyEaseInOut(TamMoveTo::applyMove(0.5f, to.x, to.y), 1));
    };
    slide(sidePanel, 950, 450);
    slide(panelHead, 950, 700);
    slide(panelFoot, 952, 154);
    // One second leaves the panel its half-second slide, so the strip drops onto a panel that is
    // already in place.
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(create_diaper_slider), 1);
    play("put on the diaper.ogg");
}

// [SECTION] Strips

void Care_View::create_diaper_slider() { func_diaper_Action(); }

// Ends at 0.9 of the normal scale, so a tapped button stays slightly smaller than before.
void Care_View::wobbleButton(CareTool tool) {
    TamButtonImage* b = tools.button[tool];
    const float s = TamWindow::fs();
    b->stopAllActions();
    b->applyAction(TamSequence::applySequence(
        TamScaleTo::applyScale(0.1f, 1.1f * s, s), TamScaleTo::applyScale(0.1f, s, 1.1f * s),
        TamScaleTo::applyScale(0.1f, 1.1f * s, s), TamScaleTo::applyScale(0.1f, 0.9f * s, 0.9f * s), nullptr));
    play("wing button.ogg");
}

// Unlike the buttons, a thumbnail comes back to its full scale at the end. Stopping the old run
// first keeps quick taps from overlapping.
void Care_View::wobbleThumb(engine::Node* thumb) {
    const float x = fx(), y = fy();
    thumb->stopAllActions();
    thumb->runAction(TamSequence::applySequence(
        TamScaleTo::applyScale(0.1f, 1.3f * x, y), TamScaleTo::applyScale(0.1f, x, 1.1f * y),
        TamScaleTo::applyScale(0.1f, 1.3f * x, y), TamScaleTo::applyScale(0.1f, x, y), nullptr));
}

// One strip at a time: the new one replaces whatever the side panel showed.
void Care_View::buildStrip(const char* pattern, int count, float gap, int itemZ, TamSelector onTap,
                           TamButtonImage** keep) {
    if (thumbStrip) thumbStrip->removeFromParent();
    thumbStrip = nullptr;
    // Both thumbnail arrays are cleared before the new items go in, since the removed strip owned
    // the old ones. keep points into one of these arrays, so clearing them later would wipe the
    // new entries.
    nappyThumb.fill(nullptr);
    toyThumb.fill(nullptr);
    thumbnails = TamArray::create();
    for (int i = 1; i <= count; ++i) {
        Ref<TamButtonImage> item = TamButtonImage::imageAdd(fileOf(pattern, i), "", this, onTap);
        scaleToWindow(item);
        // The tag is how the tap handlers know which picture was chosen. Tags count from 1 like
        // the file names, so tag 3 is pampers3.png and sits in keep[2].
        item->applyTag(i);
        thumbnails->setObject(item);
        keep[i - 1] = item.get();
    }
    Ref<MenuPanel> menu = MenuPanel::createWithArray(thumbnails);
    menu->alignItemsVerticallyWithPadding(gap * fy());
    for (int i = 0; i < count; ++i) menu->reorderChild(keep[i], itemZ);

    Ref<SlidingLayer> strip =
        SlidingLayer::create(SlideDirectionVertical, {0, 0},
                             engine::Rect(kStripX * fx(), kStripY * fy(), kStripW * fx(), kStripH * fy()),
                             engine::Color4{0, 0, 0, 0});
    if (!strip) return;
    // Tall enough for every thumbnail and its gap; the strip's own width stays 0.
    const engine::Size picture = keep[0]->contentSize();
    const engine::Size size(picture.width * fx(), (picture.height + 10) * float(count) * fy());
    menu->setContentSize(size);
    strip->setPosition(at(kStripAt.x, kStripAt.y));
    strip->addChildWithSize(menu, size, AlignmentCenter);
    addChild(strip, 53);
    thumbStrip = strip.get();
}

void Care_View::func_diaper_Action() {
    // The drops are rebuilt on each opening of the strip. Old ones are removed and their pointers
    // cleared first, so they do not pile up.
    for (TamButton*& drops : waterDrops) {
        if (drops) drops->removeFromParent();
        drops = nullptr;
    }
    const engine::Size w = TamWindow::size();
    const Vec2 dropsAt[2] = {{w.width - 50 * fx(), 0}, {w.width - 50 * fx(), w.height}};
    for (int k = 0; k < 2; ++k) {
        Ref<TamButtonImage> item =
            TamButtonImage::imageAdd("water drops copy.png", "water drops copy.png", this, TAM_SELECTOR(empty_func));
        Ref<TamButton> box = TamButton::btnAdd(item.get(), nullptr, dropsAt[k].x, dropsAt[k].y);
        box->applyAnchorPoint(0, 0);
        box->applyEnabled(false);    // decoration only: half over an edge, it is no button to reach
        box->applyScaleX(fx());
        box->applyScaleY(fy() * 1.2f);
        addChild(box, 200);
        waterDrops[k] = box.get();
    }
    wobbleButton(kNappy);
    buildStrip("pampers%d.png", kNappies, 50, 53, TAM_SELECTOR(func_diaper_thumb_clicked), nappyThumb.data());
    for (TamButtonImage* thumb : nappyThumb)
        if (thumb) thumb->applyEnabled(nappyUnlocked != 0);
    if (!thumbStrip) return;
    // Only the first nappy strip drops in, from 1500 to 900 in one second. Later ones appear at
    // the resting place buildStrip gave them.
    if (++nappyStripBuilds == 1) {
        thumbStrip->applyPositionY(TamWindow::y(kStripDropY));
        thumbStrip->runAction(TamMoveTo::applyMove(1, thumbStrip->fetchPositionX(), TamWindow::y(900)));
    }
}

void Care_View::func_diaper_thumb_clicked(engine::Node* sender) {
    // The tag goes into a file name below, so anything outside 1 to kNappies is turned away before
    // it changes any state.
    if (!sender || sender->tag() < 1 || sender->tag() > kNappies) return;
    selectedThumb = sender->tag();
    play("more button.ogg");
    // The thanks are spoken on the first nappy chosen; later changes play just the click.
    if (++nappyChanges == 1) play("thank you for helping me.ogg");
    wobbleThumb(sender);
    nappySprite->imageChange(fileOf("pampers%d.png", selectedThumb));
    finishBurst->setPosition(at(512, 384));
    // Stopping and resetting replays the existing emitter in its new place, so no new node is
    // needed here.
    finishBurst->stopSystem();
    finishBurst->resetSystem();
}

void Care_View::func_toy_Action() {
    wobbleButton(kToy);
    buildStrip("thumb_toy%d.png", kToys, 10, 155, TAM_SELECTOR(func_toy_thumb_clicked), toyThumb.data());
    if (!thumbStrip) return;
    // Counted apart from the nappies, so the toy strip makes its own first drop, over two seconds
    // and down to -500.
    if (++toyStripBuilds == 1) {
        thumbStrip->applyPositionY(TamWindow::y(kStripDropY));
        thumbStrip->runAction(TamMoveTo::applyMove(2, thumbStrip->fetchPositionX(), TamWindow::y(-500)));
    }
}

void Care_View::func_toy_thumb_clicked(engine::Node* sender) {
    if (!sender || sender->tag() < 1 || sender->tag() > kToys) return;
    selectedThumb = sender->tag();
    play("more button.ogg");
    wobbleThumb(sender);
    toyDisplay->imageChange(fileOf("thumb_toy%d.png", selectedThumb));
    // The first choice brings the toy in from off-screen. Later ones swap the picture on the same
    // sprite, so one toy shows at a time.
    toyDisplay->setPosition(at(512, 384));
    // The expression cycle is stopped first, so that it does not replace the happy face; the next
    // release starts it again.
    stopExpressionCycle();
    func_happy_expressions();
    toolBurst->stopSystem();
    toolBurst->resetSystem();
    toolBurst->setPosition(at(512, 384));
}
