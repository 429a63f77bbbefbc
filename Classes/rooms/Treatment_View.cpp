// The treatment room on the room frame: its set-up, the tool row and the hint arrow, what each
// tool does under the finger, releases, and the completion handler of each step. Hit tests
// compare the two nodes' boxes as the engine gives them, each in its own parent's space; every
// node of the room is placed in window units (this layer and its two child layers sit at 0, 0).
//
// Sections, in the order the child meets them (search "[SECTION] Name"):
//   Set-up          the scene in its order, interleaved with the frame's steps
//   Entry           greeting, touch at entry, home points; the face and chime the steps share
//   Hints           the arrow's start points and its loops
//   Taking tools    what taking each tool from the row does
//   Touches         began (plunger presses), moved (eyes, each tool), ended (releases)
//   Settling        func_reveal_item after an early release
//   Medicine        the sequence, step 1: swallowing the pill
//   Thermometer     step 2: the falling bar and the bursts
//   Injection       step 3: the two presses
//   Blood pressure  step 4: the pump and its readings
//   X-ray           step 5: the view of the unborn baby
//   Stethoscope     step 6: both heartbeats and the thank-you
#include "rooms/Treatment_View.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/touch.h"
#include "kit/TamActions.h"
#include "kit/TamAudio.h"
#include "kit/TamTimer.h"
#include "kit/TamWindow.h"

using engine::Ref;
using engine::Vec2;

namespace {

float fx() { return TamWindow::fx(); }
float fy() { return TamWindow::fy(); }

// Takes window units, as at(), off(), position() and tools.home give them; moveToRef takes
// reference units and converts. Handing a reference point to this one would skip the scaling to
// the window.
TamAction moveTo(float d, Vec2 windowPoint) { return TamMoveTo::applyMove(d, windowPoint.x, windowPoint.y); }
TamAction moveToRef(float d, float x, float y) { return moveTo(d, RoomFrame::at(x, y)); }
TamAction delay(float d) { return TamDelayTime::applyDelayTime(d); }
// Both window factors times k.
TamAction scaleToSc(float d, float k) { return TamScaleTo::applyScale(d, k * fx(), k * fy()); }
engine::Ref<engine::Action> forever(TamAction loop) { return TamRepeatForever::applyRepeatForever(std::move(loop)); }

// The index is the tool number. buildToolRow() uses the number a button reports as the index into
// kTake, so this table, kTake and the TreatTool values must keep the same order.
constexpr const char* kButtonFiles[Treatment_View::kToolCount] = {
    "Medicine_button.png", "Thermometer_button.png", "Injection_button.png",
    "Bloodpressure_button.png", "X-ray_button.png", "Stethoscope_button.png",
};
// What taking each tool from the row does, in row order.
constexpr void (Treatment_View::*kTake[Treatment_View::kToolCount])() = {
    &Treatment_View::func_medicine_Action,      &Treatment_View::func_thermometer_Action,
    &Treatment_View::func_injection_Action,     &Treatment_View::func_bloodPressure_Action,
    &Treatment_View::func_xray_Action,          &Treatment_View::func_stethoscope_Action,
};
// kPlunger and kLiquid index the parts built from this list, and kSyringeHomeOffset has one row
// for each part in the same order, so moving an entry means changing all of them.
constexpr const char* kSyringeFiles[Treatment_View::kSyringeParts] = {
    "Injection_top_pin.png", "Injection_Liquid.png", "Injection_tube.png", "Injection_tube_line.png",
    "Injection_bottom_pin.png",
};
// Where each part ends up after the second press, from the injection's home point.
constexpr Vec2 kSyringeHomeOffset[Treatment_View::kSyringeParts] = {
    {70, -80}, {70, 40}, {70, -40}, {70, -40}, {70, -40},
};
struct Reading {
    const char* high;
    const char* low;
};
// One row per press of the pump: the first shows 50 over 33, the sixth 130 over 85. kPressesNeeded
// has to equal the number of rows, because the press count, clamped to it, picks the row.
constexpr Reading kReadings[] = {{"50", "33"}, {"60", "40"}, {"90", "60"}, {"110", "75"}, {"120", "80"}, {"130", "85"}};
constexpr int kPressesNeeded = 6;

constexpr const char* kBurst = "ToolFinish_phase1.plist";
constexpr float kCreated = 51200;             // reference x of what waits off-screen from the start
constexpr float kThermometerTilt = -110;
// The share of the finger's distance that a pupil moves. With the finger 500 units from both rest
// points, the left pupil shifts 2 units and the right one 4.
constexpr float kEyeFollowLeft = 0.004f, kEyeFollowRight = 0.008f;
constexpr float kZoom = 1.4f;                 // the mother, close up, while the pressure is taken

// Rest points in reference units; the zoom moves the eyes and lid to these and back.
constexpr Vec2 kLeftEyeAt{326, 608}, kRightEyeAt{400, 619}, kLidAt{373, 619};
constexpr Vec2 kLeftEyeNear{251, 657}, kRightEyeNear{355, 670}, kLidNear{316, 674};

}  // namespace

// Does what RoomFrame::sceneOf does, except that the layer goes into the scene at z 1000. The
// result is null when init() fails, which enterRoom() reports as false.
engine::Ref<engine::Scene> Treatment_View::scene() {
    Ref<Treatment_View> layer(new Treatment_View());
    if (!layer->init()) return nullptr;
    Ref<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer, 1000);
    return scene;
}

// [SECTION] Set-up

bool Treatment_View::init() {
    // Replaces the frame's init() because the tools, hit boxes and readout are built between the
    // shared steps. Steps that use nodes come after those that create them: captureHomePoints()
    // reads the tool row, and startBreathing() needs the body and face layers.
    frameStart();                 // analytics hit, back key
    resetState();
    windowSize = TamWindow::size();
    buildSky();
    buildRoomPicture();
    buildToolRow();
    buildToolSets();
    buildPanel();
    applySoundState();
    buildHitBoxesAndHints();
    buildReadout();
    startBreathing();
    captureHomePoints();
    parkSparkle();
    // Blink every 5 s, expressions every 7 s, func_enable_touch after 2.5 s, greeting after 1.1 s.
    startSchedules();
    tellHost();
    return true;
}

// Two values steer each tool. toolState says how touches are handled, with kPicked meaning that
// the tool follows the finger. The done flag tells the step's completion handler whether the step
// succeeded (1) or the tool was merely let go (0).
void Treatment_View::resetState() {
    toolState.fill(kIdle);
    medicineDone = thermometerDone = injectionDone = pressureDone = xrayDone = stethoscopeDone = 0;
    arrowStep = 1;
    pumpPresses = thermometerMoves = injectionMoves = xrayVisits = 0;
    expressionStep = 0;
}

void Treatment_View::buildRoomPicture() {
    addScaled(this, "treat_bg.png", 512, 384);
    addScaled(this, "bed_Tree.png", 512, 429);
    addScaled(this, "bed_panal.png", 512, 160, 200);

    bodyLayer = TamLayer::layerAdd(this).get();
    // Both layers pivot at the bottom centre, so a scale applied to one of them grows it upwards
    // from its lower edge instead of from its middle.
    bodyLayer->applyAnchorPoint(0.5f, 0);
    faceLayer = TamLayer::layerAdd(this).get();
    faceLayer->applyAnchorPoint(0.5f, 0);

    hair = addScaled(bodyLayer, "food_hair.png", 512, 480, 100);
    body = addScaled(bodyLayer, "preg_body.png", 512, 480, 100);
    face = addScaled(faceLayer, "food_face.png", 512, 480, 100);
    eyeWhites = addScaled(faceLayer, "whitepart.png", 512, 480, 100);
    leftEye = addScaled(faceLayer, "food_eye_L.png", kLeftEyeAt.x, kLeftEyeAt.y, 100);
    rightEye = addScaled(faceLayer, "food_eye_R.png", kRightEyeAt.x, kRightEyeAt.y, 100);
    // One lid picture serves both eyes in this room: rightEyelid is not created here, and the
    // lid's x of 373 lies between the pupils at 326 and 400.
    leftEyelid = addScaled(faceLayer, "food_eyeani_1.png", kLidAt.x, kLidAt.y, 100);
    lips = addScaled(faceLayer, "food_lips_normal.png", 512, 480, 100);
    // Kept in window units as the fixed origin for followFinger(), which works out every pupil
    // position from here and not from where the pupil happens to be.
    leftEyeRest = leftEye->position();
    rightEyeRest = rightEye->position();
}

void Treatment_View::buildToolRow() {
    // The row reports only a tool number; the lambda turns it into a call of the matching member
    // function through kTake.
    if (!tools.build(this, kButtonFiles, [this](int tool) { (this->*kTake[tool])(); }, 20, 230)) return;
    for (int t = 0; t < kToolCount; ++t) tools.raise(t, 250);
    tools.row->applyTouchEnabled(false);
}

void Treatment_View::buildToolSets() {
    // The tools are built ahead of their steps and wait to the right of the 1024 unit wide
    // reference area. The marker and the baby are hidden instead, and the hearts have scale 0.
    // Each step then moves, shows or scales what it needs.
    pill = addScaled(this, "medicine_pill.png", kCreated, 101, 251);

    thermometer = addScaled(this, "Thermometer_tool.png", 4450, 527, 201);
    thermometer->applyRotation(kThermometerTilt);
    thermometerRed = addScaled(this, "Thermometer_Red.png", 4450, 527, 201);
    thermometerRed->applyRotation(kThermometerTilt);
    Ref<engine::ProgressTimer> bar = engine::ProgressTimer::create(TamImage::imageAdd("Thermometer_Gray.png"));
    bar->setKind(engine::ProgressTimer::Kind::Bar);
    // The change rate {0, 1} lets only the bar's height vary, and the midpoint's y of 0 fixes its
    // lower edge. As the percentage falls, the grey shrinks towards that edge and uncovers the red
    // picture, which lies one z step below.
    bar->setMidpoint({1, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(100);
    bar->setRotation(kThermometerTilt);
    bar->setPosition(at(4450, 527));
    scaleToWindow(bar);
    addChild(bar, 202);
    // addChild() has taken a reference, so the plain pointer stays valid after the local Ref goes
    // out of scope. The pump button and the labels are kept in the same way.
    mercuryBar = bar.get();

    for (int p = 0; p < kSyringeParts; ++p) {
        syringe[p] = addScaled(this, kSyringeFiles[p], 4810, 260, 201);
        // With the anchor at the bottom centre, a part's position is its lower end. All five parts
        // can therefore share one point, and the syringe hangs above the finger with its tip on
        // it.
        syringe[p]->applyAnchorPoint(0.5f, 0);
    }
    injectionMarker = addScaled(this, "red_round.png", 575, 475, 201);
    scaleToWindow(injectionMarker, 0.5f);
    injectionMarker->applyHidden(true);

    cuffTube = addScaled(this, "Bloodpressure_wire.png", 1400, 401, 201);
    cuff = addScaled(this, "Bloodpressure_wrap.png", 1400, 401, 201);
    // The normal and the pressed picture are the same; the visible reaction to a press is the
    // squeeze that func_bp_ball_press_Action() runs on the button.
    Ref<TamButtonImage> ball = TamButtonImage::imageAdd("Bloodpressure_pump_ball copy.png",
                                                        "Bloodpressure_pump_ball copy.png", this,
                                                        TAM_SELECTOR(func_bp_ball_press_Action));
    pumpItem = ball.get();
    Ref<TamButton> pump = TamButton::btnAdd(ball.get(), nullptr, TamWindow::x(1400), TamWindow::y(273));
    pump->applyAnchorPoint(0, 0);
    scaleToWindow(pump);
    addChild(pump, 201);
    pumpButton = pump.get();
    gauge = addScaled(this, "Bloodpressure_machine.png", 1400, 401, 201);

    stethoscope = addScaled(this, "Stethoscope_tool1.png", 14000, 401, 1600);
    heartbeatMeter.handle = addScaled(this, "hb_Handle.png", 1400, 636, 200);
    heartbeatMeter.motherTrace = addScaled(this, "hb_ani1.png", 1400, 636, 200);
    heartbeatMeter.babyTrace = addScaled(this, "hb_baby_ani1.png", 1400, 577, 200);
    heart1 = addScaled(this, "heart.png", 760, 670, 200);
    heart1->applyScale(0);
    heart2 = addScaled(this, "heart.png", 760, 600, 200);
    heart2->applyScale(0);

    infantSprite = addScaled(this, "Pony_infant.png", 444, 309, 300);
    infantSprite->applyHidden(true);
    xrayWindow = addScaled(this, "X-ray_window1.png", 4440, 309, 210);
    xrayMask = addScaled(this, "Masking_part.png", 4440, 309, 206);
    scaleToWindow(xrayMask, 1.02f);
    // Darkens what lies under its opaque parts; the window and the baby are drawn above it.
    xrayMask->setBlendMode(engine::BlendMode::Erase);
}

void Treatment_View::buildHitBoxesAndHints() {
    // Makes an invisible square for hit tests. Hidden nodes still have a bounding box, and a small
    // square makes a hit more exact than the box of a whole picture would. The mouth and arm
    // squares stay put; needleTip and chestPoint are moved along with the finger.
    auto hitBox = [this](float x, float y) {
        TamImage* box = addScaled(this, "pixel3.png", x, y);
        scaleToWindow(box, 3);
        box->applyHidden(true);
        return box;
    };
    mouthTarget = hitBox(377, 526);
    armSpot = hitBox(575, 472);
    needleTip = hitBox(5900, 472);
    chestPoint = hitBox(5900, 472);

    arrow = addScaled(this, "arrow.png", 132, 276, 250);
    arrow->applyHidden(true);
    arrowStep = 1;

    heartTarget = addScaled(this, "round_indication.png", 441, 494);
    heartTarget->applyHidden(true);
    // The pulse starts now, while the target is still hidden, so func_stethoscope_Action() only
    // has to show it.
    heartTarget->runAction(forever(TamSequence::applySequence(scaleToSc(0.5f, 1.3f), scaleToSc(0.5f, 1), nullptr)));
    // The first hint appears 1.8 s after set-up, shortly before touch is enabled at 2.5 s.
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_arrow_indi), 1.8f);
}

void Treatment_View::buildReadout() {
    // Titles and values are separate labels so that a pump press rewrites just the two values. All
    // four stay hidden until the blood pressure tool is taken.
    auto label = [this](const char* text, float x, float y) {
        Ref<engine::Label> l = engine::Label::create(engine::Director::instance()->fonts(), text, "Arial", 32);
        scaleToWindow(l);
        l->setPosition(at(x, y));
        l->setVisible(false);
        addChild(l, 200);
        return l.get();
    };
    highTitle = label("High: ", 558, 407);
    lowTitle = label("Low: ", 558, 357);
    highValue = label("0", 628, 407);
    lowValue = label("0", 628, 357);
}

// [SECTION] Entry

void Treatment_View::func_begin_sound() {
    RoomFrame::func_begin_sound();
    // The greeting takes the home points a second time, replacing those from init().
    captureHomePoints();
}

void Treatment_View::func_enable_touch() {
    RoomFrame::func_enable_touch();
    // Only the first tool opens here. Every later button is opened by tools.release() in the
    // completion handler of the step before it, and this chain is what keeps the six steps in
    // order.
    tools.button[kMedicine]->applyEnabled(true);
}

void Treatment_View::captureHomePoints() {
    // These are the three tools that glide back to their home point when the finger lifts too
    // early.
    for (TreatTool t : {kMedicine, kThermometer, kInjection}) tools.captureHome(t);
}

void Treatment_View::showWeirdFace() {
    // The cycle has to stop first, or its next 7 s tick would replace the weird face while the
    // tool is still at work. The completion handlers start it again, on success and after an early
    // release alike.
    stopExpressionCycle();
    func_weird_expressions();
}

void Treatment_View::finishChime() {
    // Silences whatever the tool was still playing. The chime counts as a tool sound too, so a
    // later stopToolSounds() can end it, while voice lines started with play() go on.
    stopToolSounds();
    playToolSound("more button.ogg");
}

// [SECTION] Hints

void Treatment_View::func_arrow_origPos() {
    // The hint loops call this without an argument, so arrowStep selects the point. Step 2 gives
    // {313, 248}, the same start that func_medicine_Action_Done() hands to pushHint(). If the two
    // differed, the arrow would jump to another place from its second round on.
    constexpr Vec2 kStart[] = {{132, 276}, {313, 248}, {549, 250}, {550, 675}};
    if (arrowStep < 1 || arrowStep > 4) return;
    const Vec2 p = kStart[arrowStep - 1];
    arrow->setPosition(at(p.x, p.y));
}

// The first three hints: from the step's start up towards the mouth or arm, tilting as it goes.
void Treatment_View::pushLoops(Vec2 reach) {
    // Moving and tilting are two endless loops that run side by side. Each round lasts 0.7 + 1 +
    // 0.3 = 2 s, and both snap back at its end. Changing a time in one without the other would let
    // the tilt drift away from the movement.
    arrow->applyAction(forever(TamSequence::applySequence(delay(0.7f), moveToRef(1, reach.x, reach.y), delay(0.3f),
                                                          TamCallFunc::create(this, TAM_SELECTOR(func_arrow_origPos)),
                                                          nullptr)));
    arrow->applyAction(forever(TamSequence::applySequence(delay(0.7f), TamRotateTo::applyRotate(1, 90), delay(0.3f),
                                                          TamRotateTo::applyRotate(0, 0), nullptr)));
}

void Treatment_View::func_arrow_indi() {
    // Needs no start position, because buildHitBoxesAndHints() created the arrow at the point of
    // step 1.
    arrow->applyHidden(false);
    pushLoops({430, 523});
}

void Treatment_View::pushHint(Vec2 start, Vec2 reach) {
    // The earlier hint loops never end by themselves and would pull against the new ones. Position
    // and tilt are set afresh because the old loops may have stopped midway or putAway() may have
    // moved the arrow off-screen. The caller sets arrowStep beforehand.
    arrow->stopAllActions();
    arrow->setPosition(at(start.x, start.y));
    arrow->applyRotation(0);
    pushLoops(reach);
}

void Treatment_View::bobHint(Vec2 rest, Vec2 reach, float rotation) {
    // Both ends of the bob are absolute points, so this hint needs neither arrowStep nor
    // func_arrow_origPos(). One round takes 1.4 s.
    arrow->stopAllActions();
    arrow->setPosition(at(rest.x, rest.y));
    arrow->applyRotation(rotation);
    arrow->applyAction(forever(
        TamSequence::applySequence(moveToRef(0.7f, reach.x, reach.y), moveToRef(0.7f, rest.x, rest.y), nullptr)));
}

// [SECTION] Taking tools

void Treatment_View::func_medicine_Action() {
    // The button stays pressable while the swallowed pill waits for its handler; taking it
    // again then would run the medicine step twice.
    if (medicineDone) return;
    toolState[kMedicine] = kPicked;
    func_hide_sett_button();
    // The medicine button is not passed to tools.take() like the others: it stays in the row and
    // changes to its picked picture, which func_reveal_item() undoes after an early release.
    tools.button[kMedicine]->changeNormalImage("Medicine_button2.png");
    tools.button[kMedicine]->changeSelectedImage("Medicine_button2.png");
    // The pill appears on its button and follows the finger from the next move on, since kPicked
    // makes onTouchesMoved() call moveMedicine().
    pill->setPosition(tools.home[kMedicine]);
}

void Treatment_View::func_thermometer_Action() {
    toolState[kThermometer] = kPicked;
    tools.take(kThermometer);
    func_hide_sett_button();
    thermometer->setPosition(tools.home[kThermometer]);
}

void Treatment_View::func_injection_Action() {
    toolState[kInjection] = kPicked;
    tools.take(kInjection);
    func_hide_sett_button();
    placeSyringe(tools.home[kInjection] + off(40, 0));
    injectionMarker->applyHidden(false);
    // An early release leaves the marker off-screen with its pulse stopped, so taking the syringe
    // again has to put it back on the arm and start the pulse anew.
    injectionMarker->stopAllActions();
    injectionMarker->setPosition(at(575, 475));
    injectionMarker->runAction(
        forever(TamSequence::applySequence(scaleToSc(0.5f, 0.7f), scaleToSc(0.5f, 0.5f), nullptr)));
}

void Treatment_View::zoomMother(float k, Vec2 leftEyeAt, Vec2 rightEyeAt, Vec2 lidAt) {
    // These five pictures share the centre (512, 480), so scaling alone keeps them aligned. Pupils
    // and lid are placed off that centre and must move as well: the left pupil is 186 units left
    // of 512, and 186 times 1.4 is about 260, which gives the 251 of kLeftEyeNear.
    for (TamImage* part : {hair, face, body, eyeWhites, lips}) {
        part->stopAllActions();
        part->runAction(scaleToSc(1, k));
    }
    leftEye->stopAllActions();
    leftEye->runAction(scaleToSc(1, k));
    leftEye->runAction(moveToRef(1, leftEyeAt.x, leftEyeAt.y));
    rightEye->stopAllActions();
    rightEye->runAction(scaleToSc(1, k));
    rightEye->runAction(moveToRef(1, rightEyeAt.x, rightEyeAt.y));
    // Unlike the other parts, the lid is not stopped first, so a blink running on it carries on
    // during the zoom.
    leftEyelid->runAction(scaleToSc(1, k));
    leftEyelid->runAction(moveToRef(1, lidAt.x, lidAt.y));
}

void Treatment_View::func_bloodPressure_Action() {
    toolState[kBloodPressure] = kPicked;
    func_hide_sett_button();
    tools.take(kBloodPressure);

    zoomMother(kZoom, kLeftEyeNear, kRightEyeNear, kLidNear);
    // No timed expression should change the lips while they are being zoomed. The completion
    // handler starts the cycle again.
    stopExpressionCycle();

    auto bringIn = [](engine::Node* node, float x, float y) {
        node->stopAllActions();
        node->runAction(TamEaseBounceOut::applyAction(moveToRef(0.5f, x, y)));
    };
    bringIn(pumpButton, 840, 273);
    for (engine::Node* part : {static_cast<engine::Node*>(gauge), static_cast<engine::Node*>(cuffTube),
                               static_cast<engine::Node*>(cuff)})
        bringIn(part, 600, 401);

    for (engine::Label* label : {highTitle, lowTitle, highValue, lowValue}) {
        label->stopAllActions();
        // The delay equals the 1 s of the zoom, so the readout appears when the mother has reached
        // her close-up size and the pump set, which needs 0.5 s, is in place.
        label->runAction(TamSequence::applySequence(delay(1), TamShow::create(), nullptr));
        reorderChild(label, 250);
    }
    injectionDone = 0;
    bobHint({940, 239}, {990, 239}, 90);
}

void Treatment_View::func_xray_Action() {
    toolState[kXray] = kPicked;
    func_hide_sett_button();
    tools.take(kXray);
    putAway(arrow);

    // The mother's face stays bright above the mask; the body stops breathing under it.
    faceLayer->stopAllActions();
    reorderChild(faceLayer, 502);
    bodyLayer->stopAllActions();

    // The face layer has just been raised to 502, so the panel buttons go up with it. The settings
    // button, at 520, stays above the other two.
    reorderChild(settingButton, 520);
    reorderChild(menuButton, 502);
    reorderChild(soundButton, 502);
    tools.raise(kStethoscope, 50);

    xrayWindow->setPosition(at(485, 314));
    xrayMask->setPosition(at(485, 314));
    infantSprite->applyHidden(false);

    // This step runs on timers and needs no finger. The voice line comes after 2 s and the end of
    // the step 5 s later, 7 s in all. The counter lets only the first visit start that chain, so
    // it cannot run twice.
    if (++xrayVisits == 1) TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_baby_healthy_sound), 2);
}

void Treatment_View::func_stethoscope_Action() {
    toolState[kStethoscope] = kPicked;
    heartTarget->applyHidden(false);
    func_hide_sett_button();
    // The loop sounds until func_stethoscope_Action_Done() stops the tool sounds.
    playToolSound("heart beat.ogg", true);
    tools.take(kStethoscope);

    stethoscope->stopAllActions();
    stethoscope->setPosition(tools.home[kStethoscope]);

    auto slideIn = [](engine::Node* node, float x, float y) {
        node->stopAllActions();
        node->runAction(moveToRef(0.5f, x, y));
    };
    slideIn(heartbeatMeter.handle, 851, 636);
    slideIn(heartbeatMeter.motherTrace, 851, 636);
    slideIn(heartbeatMeter.babyTrace, 851, 577);

    auto beat = [](TamImage* heart, float x, float y, float big, float small) {
        heart->stopAllActions();
        heart->setPosition(at(x, y));
        // Each heart grows from nothing to its larger size and then swings between the two sizes,
        // 1 s each way. The second heart uses 0.7 and 0.35, so it is drawn smaller than the first.
        heart->applyScale(0);
        heart->runAction(forever(TamSequence::applySequence(scaleToSc(1, big), scaleToSc(1, small), nullptr)));
    };
    beat(heart1, 760, 670, 1, 0.5f);
    beat(heart2, 760, 600, 0.7f, 0.35f);
    // These must come after slideIn(), which stops all actions on the traces and would end the
    // picture loops if they were already running.
    func_hb_anim();
    func_hb_baby_anim();

    zoomMother(1, kLeftEyeAt, kRightEyeAt, kLidAt);
    // Taken from the constants and not from position(), because the pupils are still on their 1 s
    // way back from the close-up.
    leftEyeRest = at(kLeftEyeAt.x, kLeftEyeAt.y);
    rightEyeRest = at(kRightEyeAt.x, kRightEyeAt.y);

    startExpressionCycle();
    putAway(arrow);
    // Takes back the z of 502 that the X-ray gave the face layer.
    reorderChild(faceLayer, 100);
}

// [SECTION] Touches

void Treatment_View::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = toNode(touches.front()->location());
    // Does nothing unless the syringe is in the arm and waiting for a press.
    pressPlunger();
}

void Treatment_View::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = toNode(touches.front()->location());
    engine::log("loca  x:%f   y:%f", touchPoint.x, touchPoint.y);
    // During the blood pressure step the pupils stand at their close-up points, while the rest
    // points still belong to the normal size. Following the finger then would throw the pupils out
    // of the enlarged face.
    if (toolState[kBloodPressure] != kPicked && toolState[kXray] != kPicked) followFinger();
    if (toolState[kMedicine] == kPicked) moveMedicine();
    if (toolState[kThermometer] == kPicked) moveThermometer();
    if (toolState[kInjection] == kPicked) moveInjection();
    if (toolState[kStethoscope] == kPicked) moveStethoscope();
}

void Treatment_View::followFinger() {
    // Always starts from the rest point, so a long series of moves cannot add up and carry a pupil
    // out of its eye.
    leftEye->setPosition(leftEyeRest + (touchPoint - leftEyeRest) * kEyeFollowLeft);
    rightEye->setPosition(rightEyeRest + (touchPoint - rightEyeRest) * kEyeFollowRight);
}

void Treatment_View::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = toNode(touches.front()->location());
    // The branches below handle a tool let go before it reached its target. A tool that got there
    // has already left kPicked, so lifting the finger afterwards does not send it back.
    func_show_sett_button();
    if (toolState[kMedicine] == kPicked) {
        startExpressionCycle();
        // Touch stays off while the pill glides home, so that no new move can seize it on the way.
        // func_reveal_item() turns touch on again when the 0.5 s are over.
        setTouchEnabled(false);
        pill->stopAllActions();
        pill->runAction(moveTo(0.5f, tools.home[kMedicine]));
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_reveal_item), 0.5f);
    }
    if (toolState[kThermometer] == kPicked) {
        setTouchEnabled(false);
        thermometer->stopAllActions();
        thermometer->runAction(moveTo(0.5f, tools.home[kThermometer]));
        // With the flag at 0, the completion handler that func_reveal_item() calls skips its
        // success part and leaves the next tool closed.
        thermometerDone = 0;
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_reveal_item), 0.5f);
    }
    if (toolState[kInjection] == kPicked) {
        setTouchEnabled(false);
        const Vec2 home = tools.home[kInjection] + off(70, -40);
        for (TamImage* part : syringe) {
            part->stopAllActions();
            part->runAction(moveTo(0.5f, home));
        }
        injectionMarker->stopAllActions();
        injectionMarker->setPosition(at(kUsedAt.x, kUsedAt.y));
        thermometerDone = injectionDone = 0;
        // Slightly longer than the 0.5 s glide, so the parts have arrived before they are parked
        // off-screen.
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_reveal_item), 0.6f);
    }
}

// A touch the system takes away is let go like a lifted finger, so no tool stays in the air.
void Treatment_View::onTouchesCancelled(const std::vector<engine::Touch*>& touches) { onTouchesEnded(touches); }

// [SECTION] Settling

void Treatment_View::func_reveal_item() {
    // Ends the pause that onTouchesEnded() began. Each released tool then becomes idle, its sprite
    // goes off-screen and its button is shown as untaken, so the child can try again.
    setTouchEnabled(true);
    auto park = [](engine::Node* node) {
        node->stopAllActions();
        node->setPosition(at(kUsedAt.x, kUsedAt.y));
    };
    // The done flags are clear after a release, so the handlers only restart the expressions.
    if (toolState[kMedicine] == kPicked) {
        toolState[kMedicine] = kIdle;
        tools.button[kMedicine]->changeNormalImage("Medicine_button.png");
        tools.button[kMedicine]->changeSelectedImage("Medicine_button.png");
        park(pill);
        func_medicine_Action_Done();
    }
    if (toolState[kThermometer] == kPicked) {
        toolState[kThermometer] = kIdle;
        park(thermometer);
        tools.button[kThermometer]->applyHidden(false);
        func_thermometer_Action_Done();
    } else if (toolState[kThermometer] == kInMouth) {
        toolState[kThermometer] = kIdle;
        park(thermometer);
        park(thermometerRed);
        func_thermometer_Action_Done();
    }
    if (toolState[kInjection] == kPicked) {
        toolState[kInjection] = kIdle;
        parkSyringe();
        tools.button[kInjection]->applyHidden(false);
        func_injection_Action_Done();
    } else if (toolState[kInjection] == kSecondPress) {
        toolState[kInjection] = kIdle;
        parkSyringe();
        func_injection_Action_Done();
    }
    if (toolState[kBloodPressure] == kPicked) {
        toolState[kBloodPressure] = kIdle;
        func_bloodPressure_Action_Done();
    }
}

// [SECTION] Medicine

void Treatment_View::moveMedicine() {
    showWeirdFace();
    pill->setPosition(touchPoint);
    putAway(arrow);
    if (pill->boundingBox().intersects(mouthTarget->boundingBox())) {
        // Leaving kPicked frees the pill from the finger and keeps the coming touch end from
        // treating it as an early release.
        toolState[kMedicine] = kIdle;
        playToolSound("pill.ogg");
        pill->setPosition(at(377, 530));
        pill->stopAllActions();
        // The 0.5 s wait and the 0.7 s shrink add up to 1.2 s, exactly when the completion handler
        // is due.
        pill->runAction(TamSequence::applySequence(delay(0.5f), TamScaleTo::applyScale(0.7f, 0), nullptr));
        // Marks the step as successful for the handler, and until that has run it also makes
        // func_medicine_Action() ignore a new press of the button.
        medicineDone = 1;
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_medicine_Action_Done), 1.2f);
    }
    tools.captureHome(kMedicine);
}

void Treatment_View::func_medicine_Action_Done() {
    // Both ways out of the step arrive here. After a swallowed pill the flag is set and the
    // thermometer opens; after an early release only the expression cycle starts again.
    if (medicineDone) {
        playSparkleAt(377, 530);
        finishChime();
        // It keeps the picked pictures.
        tools.retire(kMedicine);
        tools.release(kThermometer);
        // Has to be set before the hint has run its first round, because the loop's reset reads it
        // to find the start point.
        arrowStep = 2;
        medicineDone = 0;
        pushHint({313, 248}, {430, 523});
    }
    startExpressionCycle();
}

// [SECTION] Thermometer

void Treatment_View::moveThermometer() {
    thermometer->setPosition(touchPoint);
    putAway(arrow);
    // The counter is never set back on release, so the line is spoken on the very first move and
    // not again at a second attempt.
    if (++thermometerMoves == 1) play("do i have a temprature.ogg");
    if (thermometer->boundingBox().intersects(mouthTarget->boundingBox())) {
        toolState[kThermometer] = kInMouth;
        // The picture in the mouth is a different one, so the sprite is replaced. Removing the old
        // sprite may free it, which is why the member is pointed at the new one straight away.
        thermometer->removeFromParent();
        thermometer = addScaled(this, "Thermometer_tool copy.png", 450, 527, 202);
        thermometer->applyRotation(kThermometerTilt);
        // The order from back to front is thermometer at 202, red column at 299 and grey bar at
        // 300; the bar has to cover the red for the fall to show.
        reorderChild(thermometerRed, 299);
        reorderChild(mercuryBar, 300);
        thermometerRed->setPosition(at(446, 525));
        mercuryBar->setPosition(at(446, 525));
        // The grey bar empties and shows the red column under it.
        mercuryBar->setPercentage(99);
        mercuryBar->runAction(engine::act::progressTo(10, 0));
        // Counted from the hit: the sound at 3 s, the bar empty at 10, the burst at 10.1, the way
        // home from 10.5 to 11, and the completion handler at 11. These times depend on one
        // another, so a slower bar means moving all that follows it.
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_thermo_sound), 3);
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_thermo_particle), 10.1f);
        for (TamImage* part : {thermometer, thermometerRed}) {
            part->stopAllActions();
            part->runAction(TamSequence::applySequence(delay(10.5f), moveTo(0.5f, tools.home[kThermometer]), nullptr));
        }
        thermometerDone = 1;
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_thermometer_Action_Done), 11);
    }
    tools.captureHome(kThermometer);
}

void Treatment_View::func_thermo_sound() { playToolSound("thermometer.ogg"); }

// Used by the thermometer and by the injection; each call adds one more burst.
void Treatment_View::func_thermo_particle() {
    Ref<engine::ParticleSystem> burst = engine::ParticleSystem::create(engine::Director::instance()->context(), kBurst);
    // The burst starts far off-screen and is seen only if it is moved. The injection moves it to
    // the arm, while for the thermometer the shared completion sparkle is restarted at the
    // instrument.
    burst->setPosition(at(kCreated, 450));
    addChild(burst, 1000);
    // The member refers to the newest burst only; earlier ones remain children of this layer.
    extraBurst = burst.get();
    finishChime();
    if (toolState[kInjection] == kInjected) extraBurst->setPosition(at(576, 540));
    // toolFinishParticle is null until parkSparkle() has run, hence the check. Stopping and then
    // resetting makes the sparkle play from its beginning at the new place.
    if (toolState[kThermometer] == kInMouth && toolFinishParticle) {
        toolFinishParticle->setPosition(thermometer->position());
        toolFinishParticle->stopSystem();
        toolFinishParticle->resetSystem();
    }
    stopToolSounds();
    playToolSound("Partical_small.ogg");
}

void Treatment_View::func_thermometer_Action_Done() {
    if (thermometerDone) {
        thermometerDone = 0;
        tools.retire(kThermometer);
        // The bar stays where it is, empty.
        for (TamImage* part : {thermometer, thermometerRed}) {
            part->stopAllActions();
            part->setPosition(at(kUsedAt.x, kUsedAt.y));
        }
        tools.release(kInjection);
        arrowStep = 3;
        pushHint({549, 250}, {619, 515});
    }
    startExpressionCycle();
}

// [SECTION] Injection

void Treatment_View::placeSyringe(Vec2 at) {
    for (TamImage* part : syringe) part->setPosition(at);
}

void Treatment_View::parkSyringe() {
    for (TamImage* part : syringe) {
        part->stopAllActions();
        part->setPosition(at(kUsedAt.x, kUsedAt.y));
    }
}

void Treatment_View::moveInjection() {
    placeSyringe(touchPoint);
    // The syringe parts are anchored at their lower end, so this puts the small test square right
    // on the tip. The tip has to meet the arm; touching it with the barrel is not enough.
    needleTip->setPosition(touchPoint);
    if (++injectionMoves == 1) play("ah injection its gona pain.ogg");
    putAway(arrow);
    if (needleTip->boundingBox().intersects(armSpot->boundingBox())) {
        // From here moves no longer reach the syringe. It stays in the arm, and pressPlunger()
        // takes over with the next touch.
        toolState[kInjection] = kInArm;
        injectionMarker->stopAllActions();
        injectionMarker->setPosition(at(kUsedAt.x, kUsedAt.y));
        placeSyringe(at(576, 455));
        arrow->stopAllActions();
        arrow->setPosition(at(550, 675));
        arrow->applyRotation(0);
        reorderChild(arrow, 800);
        arrowStep = 4;
        TamAction back = TamCallFunc::create(this, TAM_SELECTOR(func_arrow_origPos));
        // The arrow sinks 70 units towards the plunger, jumps back through func_arrow_origPos(),
        // which reads step 4, and waits 0.7 s. It is raised to 800 to stay in front of the syringe
        // at 201.
        arrow->applyAction(forever(TamSequence::applySequence(moveToRef(0.7f, 550, 605), back, delay(0.7f), nullptr)));
        showWeirdFace();
    }
    tools.captureHome(kInjection);
}

void Treatment_View::pressPlunger() {
    const int state = toolState[kInjection];
    // The syringe takes two presses: kInArm allows the first, func_change_inj_tag() then sets
    // kSecondPress, and the second press leads to kInjected. In every other state a touch is
    // ignored.
    if (state != kInArm && state != kSecondPress) return;
    if (!syringe[kPlunger]->boundingBox().contains(touchPoint)) return;
    TamImage* liquid = syringe[kLiquid];
    // The factor is an absolute height, not a share of the current one: 0.89 after the first
    // press, 0.65 after the second. Changing the anchor would shift the picture, so the position
    // is set along with it.
    auto squeeze = [liquid](float k) {
        liquid->applyAnchorPoint(0.5f, 0.35f);
        liquid->setPosition(at(576, 540));
        liquid->runAction(TamScaleTo::applyScale(1.2f, fx(), k * fy()));
    };
    // No touch may interfere while the plunger moves. func_change_inj_tag() allows touch again
    // after the first press, func_injection_Action_Done() after the second.
    setTouchEnabled(false);
    if (state == kInArm) {
        squeeze(0.89f);
        playToolSound("injection.ogg");
        putAway(arrow);
        syringe[kPlunger]->runAction(TamMoveBy::applyMove(1.1f, 0, -17 * fy()));
        showWeirdFace();
        // The plunger needs 1.1 s, so it has come to rest well before the second press is accepted
        // at 2.5 s.
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_change_inj_tag), 2.5f);
        return;
    }
    playToolSound("injection.ogg");
    squeeze(0.65f);
    putAway(arrow);
    // Relative to where the first press left it: 17 units and then 35, so 52 reference units
    // altogether.
    syringe[kPlunger]->runAction(TamMoveBy::applyMove(1.1f, 0, -35 * fy()));
    // Must be set before the burst fires, because func_thermo_particle() places it on the arm only
    // in this state.
    toolState[kInjection] = kInjected;
    showWeirdFace();
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_thermo_particle), 2.8f);
    // The parts cannot share one target here: the presses have moved the plunger and given the
    // liquid another anchor, so the table holds an offset for each. They leave at 3 s and arrive
    // at 3.5, just before the handler at 3.6.
    for (int p = 0; p < kSyringeParts; ++p) {
        const Vec2 to = tools.home[kInjection] + off(kSyringeHomeOffset[p].x, kSyringeHomeOffset[p].y);
        syringe[p]->runAction(TamSequence::applySequence(delay(3), moveTo(0.5f, to), nullptr));
    }
    injectionDone = 1;
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_injection_Action_Done), 3.6f);
}

void Treatment_View::func_change_inj_tag() {
    toolState[kInjection] = kSecondPress;
    setTouchEnabled(true);
}

void Treatment_View::func_injection_Action_Done() {
    if (injectionDone) {
        injectionDone = 0;
        tools.retire(kInjection);
        setTouchEnabled(true);
        parkSyringe();
        tools.release(kBloodPressure);
        bobHint({852, 273}, {852, 300});
        play("measure my blood pressure.ogg");
    }
    startExpressionCycle();
}

// [SECTION] Blood pressure

void Treatment_View::func_bp_ball_press_Action() {
    // A quick second press may come during the last squeeze. Both scales are absolute, so the ball
    // returns to full size however often it is interrupted.
    pumpButton->stopAllActions();
    pumpButton->runAction(TamSequence::applySequence(TamScaleTo::applyScale(0.3f, 0.5f * fx(), fy()),
                                                     TamScaleTo::applyScale(0.8f, fx(), fy()), nullptr));
    playToolSound("blood pressure.ogg");
    toolState[kBloodPressure] = kPicked;
    putAway(arrow);
    ++pumpPresses;
    for (engine::Label* label : {highTitle, lowTitle, highValue, lowValue}) reorderChild(label, 250);
    // The third press, for example, picks row 2 and shows 90 over 60. The clamp keeps the index
    // inside the table for any count.
    const Reading& reading = kReadings[std::clamp(pumpPresses, 1, kPressesNeeded) - 1];
    highValue->setString(reading.high);
    lowValue->setString(reading.low);
    // Tested for equality, so the closing part runs on the sixth press alone.
    if (pumpPresses != kPressesNeeded) return;

    // Measured: the set leaves and the pump takes no more presses.
    pumpButton->stopAllActions();
    pumpButton->applyEnabled(false);
    auto sendAway = [](engine::Node* node, float x, float y) {
        node->stopAllActions();
        node->runAction(TamEaseBounceIn::applyAction(moveToRef(0.5f, x, y)));
    };
    sendAway(pumpButton, 1400, 273);
    for (engine::Node* part : {static_cast<engine::Node*>(gauge), static_cast<engine::Node*>(cuffTube),
                               static_cast<engine::Node*>(cuff)})
        sendAway(part, 1400, 401);
    for (engine::Label* label : {highTitle, lowTitle, highValue, lowValue}) {
        // Also cancels the delayed show from func_bloodPressure_Action(), which could otherwise
        // bring the labels back after they were hidden.
        label->stopAllActions();
        label->setVisible(false);
    }
    playSparkleAt(512, 450);
    finishChime();
    pressureDone = 1;
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_bloodPressure_Action_Done), 0.7f);
}

void Treatment_View::func_bloodPressure_Action_Done() {
    if (pressureDone) {
        pressureDone = 0;
        tools.retire(kBloodPressure);
        tools.release(kXray);
        // The row slides on so that the last two buttons come into view.
        tools.slide(1, 2.5f, -670, 20);
        bobHint({453, 259}, {453, 300});
        arrow->applyHidden(true);
        // The 3.5 s match the 1 and 2.5 given to the slide, so the arrow appears when the row has
        // come to rest. The show has to be started after bobHint(), which stops all actions on the
        // arrow.
        arrow->runAction(TamSequence::applySequence(delay(3.5f), TamShow::create(), nullptr));
        play("hey sonography.ogg");
    }
    startExpressionCycle();
}

// [SECTION] X-ray

void Treatment_View::func_baby_healthy_sound() {
    play("good the baby is healthy.ogg");
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_change_xray_tag), 5);
}

void Treatment_View::func_change_xray_tag() {
    toolState[kXray] = kXrayFinished;
    xrayDone = 1;
    func_xray_Action_Done();
}

void Treatment_View::func_xray_Action_Done() {
    if (xrayDone) {
        for (TamImage* part : {xrayWindow, xrayMask}) {
            part->stopAllActions();
            // Window and mask slide back to their waiting place at x 4440. The baby does not
            // travel with them and is simply hidden.
            part->runAction(TamEaseBackOut::applyAction(moveToRef(0.5f, 4440, 309)));
        }
        infantSprite->applyHidden(true);
        playSparkleAt(512, 450);
        finishChime();
        toolState[kXray] = kIdle;
        tools.retire(kXray);
        tools.release(kStethoscope);
        // Taking the X-ray stopped the breathing. Clearing both layers before the restart makes
        // sure that each carries just one breathing loop.
        bodyLayer->stopAllActions();
        faceLayer->stopAllActions();
        startBreathing();
        bobHint({687, 259}, {687, 300});
        // Taking the X-ray within 3.5 s of its hint stopped the arrow's delayed show.
        arrow->applyHidden(false);
        play("hey check my heartbeat.ogg");
    }
    startExpressionCycle();
}

// [SECTION] Stethoscope

void Treatment_View::func_hb_anim() {
    // Three pictures of 0.5 s make a round of 1.5 s. Nothing is stopped here, so the caller has to
    // clear an earlier loop first, as slideIn() does.
    heartbeatMeter.motherTrace->runAction(forever(engine::act::animate(
        engine::Animation::createFromFiles(engine::Director::instance()->textures(), {"hb_ani1.png", "hb_ani2.png", "hb_ani3.png"}, 0.5f))));
}

void Treatment_View::func_hb_baby_anim() {
    heartbeatMeter.babyTrace->runAction(forever(engine::act::animate(
        engine::Animation::createFromFiles(engine::Director::instance()->textures(), {"hb_baby_ani1.png", "hb_baby_ani2.png", "hb_baby_ani3.png"}, 0.5f))));
}

void Treatment_View::moveStethoscope() {
    putAway(arrow);
    chestPoint->setPosition(touchPoint + off(50, 160));
    // Lifting the finger shows the settings button again although the stethoscope remains taken,
    // so every move hides it anew.
    func_hide_sett_button();
    // The picture hangs 500 units left of the finger; its chest piece is the chestPoint.
    stethoscope->setPosition(touchPoint.x - TamWindow::x(500), touchPoint.y);
    // This runs with every move, so the layer's children are reordered only when the z really has
    // to change.
    if (stethoscope->zOrder() != 500) reorderChild(stethoscope, 500);
    if (chestPoint->boundingBox().intersects(heartTarget->boundingBox())) {
        stethoscope->stopAllActions();
        stethoscope->setPosition(at(-120, 280));
        heartTarget->stopAllActions();
        heartTarget->setPosition(at(kUsedAt.x, kUsedAt.y));
        // Unhooks the stethoscope from the finger, so that it stays on the chest for the 4 s
        // before the completion handler runs.
        toolState[kStethoscope] = kIdle;
        chestPoint->stopAllActions();
        chestPoint->setPosition(at(kUsedAt.x, kUsedAt.y));
        stethoscopeDone = 1;
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_stethoscope_Action_Done), 4);
    }
    tools.captureHome(kStethoscope);
}

void Treatment_View::func_stethoscope_Action_Done() {
    if (stethoscopeDone) {
        // Ends the looped heartbeat that began when the stethoscope was taken.
        stopToolSounds();
        toolState[kStethoscope] = kIdle;
        for (TamImage* trace : {heartbeatMeter.motherTrace, heartbeatMeter.babyTrace}) {
            trace->stopAllActions();
            trace->runAction(moveToRef(0.5f, 1400, 670));
        }
        heartbeatMeter.handle->stopAllActions();
        heartbeatMeter.handle->runAction(moveToRef(0.5f, 1400, 636));
        for (TamImage* heart : {heart1, heart2}) {
            heart->stopAllActions();
            heart->applyScale(0);
        }
        playSparkleAt(512, 450);
        finishChime();
        stethoscope->stopAllActions();
        // Keeps the present height, so the stethoscope leaves straight to the left.
        const Vec2 away{TamWindow::x(-1400), stethoscope->position().y};
        stethoscope->runAction(TamEaseBackOut::applyAction(moveTo(0.5f, away)));
        // This is the last step, so no further tool is released. The thank-you is a voice line and
        // not a tool sound, and can therefore sound together with the chime.
        tools.retire(kStethoscope);
        play("thank you.ogg");
    }
    startExpressionCycle();
}
