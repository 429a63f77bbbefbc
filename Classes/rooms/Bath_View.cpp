// The bath room on the room frame: its picture, the six tools and their order, and what the
// finger does to foam, dust, water drops, toys and dirt. Hit tests are box tests of the nodes as
// the engine gives them (each box in its own parent's space).
//
// Sections, in the order the child meets them (search "[SECTION] Name"):
//   Set-up             elements in the order they are added, the first hint
//   Taking tools       the buttons' callbacks
//   Touches            began (toys, ball, dirt), moved (eyes, each tool), ended
//   Cleaning progress  marks and the two falling loops of the water drops
//   Sequence           func_All_Tool_GoAway, arrow hints, shampoo finish, voice lines
#include "rooms/Bath_View.h"

#include <algorithm>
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

// Builds the bath scene and leads the child through its steps: shampoo, sponge, soap, shower,
// towel, nipple. A button's callback marks its tool as in hand, and each finger move then goes to
// that tool's handler, which tests boxes against foam, drops or a hidden target. A finished step
// sets a done flag; func_All_Tool_GoAway, run by a short timer, reads the flags, parks the
// sprites, opens the next buttons and starts the next hint. Lifting a tool early sends it home
// through the same pass, with the flags of earlier steps cleared.
float fx() { return TamWindow::fx(); }
float fy() { return TamWindow::fy(); }

// One tool's pictures, its place and the timer name under which its button comes back. The home
// point is in reference units and serves both the button and the sprite returning to it.
struct ToolLook {
    const char* button;
    const char* sprite;
    Vec2 home;
    int z;               // of the button; -1 default
    const char* showTimer;
};
// Rows are indexed by Tool, so their order must match that enum and the actions array in
// buildToolButtons. The timer names differ, so two buttons waiting to reappear never share a key.
constexpr ToolLook kTools[] = {
    {"shampoo1.png", "shampoo2.png", {120, 230}, 150, "func_show_shampoo_button"},
    {"sponge1.png", "sponge2.png", {310, 200}, 150, "func_show_sponge_button"},
    {"Soap2.png", "Soap1.png", {518, 200}, 150, "func_show_soap_button"},
    {"towel_button.png", "towel.png", {732, 180}, 150, "func_show_towel_button"},
    {"Nipple_button.png", "Nipple_1.png", {925, 210}, 150, "func_show_nipple_button"},
    {"Shower_button.png", "Shower_button.png", {272, 780}, -1, "func_show_shower_button"},
};

// The index matters: bubbles 0 to 4 and 9 grow under the sponge, 5 to 7 under the soap, and 4 to 9
// take their shrinking delay from kRinseDelays[i - 4].
constexpr Vec2 kBubbles[10] = {{446, 584}, {503, 584}, {562, 570}, {398, 530}, {575, 502},
                               {466, 405}, {512, 418}, {578, 403}, {410, 465}, {420, 449}};
constexpr Vec2 kDust[5] = {{583, 424}, {537, 405}, {481, 426}, {493, 461}, {603, 393}};
constexpr Vec2 kLeaves[3] = {{435, 593}, {574, 533}, {404, 465}};
constexpr Vec2 kWood[3] = {{525, 605}, {397, 521}, {571, 473}};

struct DropPath {
    Vec2 home;
    float fall;          // reference units down
    float time;
};
constexpr DropPath kDrops[8] = {{{451, 525}, 15, 1.5f}, {{474, 505}, 15, 1.5f}, {{445, 486}, 11, 1.5f},
                                {{494, 473}, 10, 1.5f}, {{506, 430}, 12, 1.3f}, {{482, 402}, 10, 1.5f},
                                {{545, 414}, 15, 1.5f}, {{582, 417}, 15, 1.43f}};

// How long the shower lets bubbles 5 to 10 stay before they shrink.
constexpr float kRinseDelays[6] = {2.5f, 1.5f, 2.5f, 1.0f, 1.3f, 1.3f};

constexpr Vec2 kLeftPupilHome{432, 518}, kRightPupilHome{515, 511};
// Far outside the 1024 by 768 reference area, so a parked node is out of sight and its box no
// longer meets anything the finger can reach.
constexpr float kParked = 10000;           // reference units, both axes
constexpr float kShowerGate = 550;         // reference y: the shower sprays only above it
// Opacity change of a water drop per finger move: going from 0 to 255, or back, takes 51 steps.
constexpr int kOpacityStep = 5;

// Takes reference points. Code that already holds a window position calls TamMoveTo directly,
// otherwise the window factors would be applied twice.
TamAction moveTo(float d, float x, float y) { return TamMoveTo::applyMove(d, TamWindow::x(x), TamWindow::y(y)); }
TamAction delay(float d) { return TamDelayTime::applyDelayTime(d); }

// The toys' and the ball's pulse: a press wobble, then a rest, forever.
engine::Ref<engine::Action> toyPulse(float rest) {
    return TamRepeatForever::applyRepeatForever(
        TamSequence::applySequence(TamPress::wobble(TamWindow::fs()), delay(rest), nullptr));
}

}  // namespace

Vec2 Bath_View::toolHome(Tool tool) { return kTools[tool].home; }

// [SECTION] Set-up

void Bath_View::buildRoom() {
    // The order of the build calls matters: buildBaby must come before buildDirt and
    // buildTargetsFoamAndDrops, because both add children to babyLayer.
    addScaled(this, "bath_bg.png", 512, 384);
    addScaled(this, "Bath_tub.png", 519, 321);
    addScaled(this, "Bath_tub_water.png", 519, 321);
    buildBaby();
    addScaled(this, "Bath_tub_upper_part.png", 519, 321, 51);
    buildToys();
    addScaled(this, "bath_tree_bg.png", 512, 384);

    // The shelf is an item without a menu, so it never reacts.
    Ref<TamButtonImage> shelf = TamButtonImage::imageAdd("bed_panal.png", "bed_panal.png");
    shelf->setPosition(at(512, 160));
    scaleToWindow(shelf);
    addChild(shelf, 100);

    ball = addScaled(this, "Ball_1.png", 209, 315);
    ball->runAction(toyPulse(7));
    buildToolButtons();
    buildDirt();
    buildTargetsFoamAndDrops();
    buildToolSprites();
    startFirstHint();
}

void Bath_View::buildBaby() {
    Ref<TamLayer> layer = TamLayer::layerAdd(this);
    babyLayer = layer.get();
    babyLayer->applyAnchorPoint(0.5f, 0);
    body = addScaled(babyLayer, "bath_body.png", 519, 450);
    lips = addScaled(babyLayer, "bath_lips_normal.png", 519, 450);
    addScaled(babyLayer, "bath_eye_white.png", 519, 450);
    leftPupil = addScaled(babyLayer, "bath_eye_L.png", kLeftPupilHome.x, kLeftPupilHome.y);
    leftPupil->setScale(0.5f * fx(), 0.7f * fy());
    // Kept in window units, as placed. Finger moves measure the pupil's shift from this point and
    // the lift brings the pupil back to it.
    leftPupilHome = leftPupil->position();
    rightPupil = addScaled(babyLayer, "bath_eye_R.png", kRightPupilHome.x, kRightPupilHome.y);
    scaleToWindow(rightPupil, 0.75f);
    rightPupilHome = rightPupil->position();
    leftEyelid = addScaled(babyLayer, "bath_L_eye1.png", 431, 517);
    rightEyelid = addScaled(babyLayer, "bath_R_eye1.png", 511, 512);
    addScaled(babyLayer, "bath_hair.png", 520, 450);
}

// The toys at z 53 sit between the tub's upper part at 51 and the basket and water fronts at 54,
// so they look as if they are inside the basket, and inside the water once moved to the tub.
void Bath_View::buildToys() {
    addScaled(this, "Basket.png", 856, 288);
    fishToy = addScaled(this, "Basket_Fish.png", 812, 301, 53);
    fishToy->setRotation(45);
    fishToy->runAction(toyPulse(6));
    duckToy = addScaled(this, "Basket_Duck.png", 890, 301, 53);
    duckToy->runAction(toyPulse(9));
    addScaled(this, "Basket_upper_part.png", 856, 288, 54);
    addScaled(this, "Bath_tub_water_front_part.png", 519, 321, 54);
}

void Bath_View::buildToolButtons() {
    // Same order as kTools, since one index picks both the look and the callback.
    const TamSelector actions[kToolCount] = {
        TAM_SELECTOR(func_shampoo_Action), TAM_SELECTOR(func_sponge_Action), TAM_SELECTOR(func_soap_Action),
        TAM_SELECTOR(func_towel_Action),   TAM_SELECTOR(func_nipple_Action), TAM_SELECTOR(func_shower_Action),
    };
    for (int t = 0; t < kToolCount; ++t) {
        const ToolLook& look = kTools[t];
        Ref<TamButtonImage> item = TamButtonImage::imageAdd(look.button, look.button, this, actions[t]);
        Ref<TamBeganMenu> menu = TamBeganMenu::create(item.get(), nullptr);
        menu->setPosition(at(look.home.x, look.home.y));
        menu->setScale(fx(), fy());
        menu->applyAnchorPoint(0, 0);
        if (look.z >= 0) {
            addChild(menu, look.z);
        } else {
            addChild(menu);
        }
        tools[t].button = menu.get();
        tools[t].item = item.get();
        // Only the shampoo starts enabled. The other buttons are dimmed and dead until
        // func_All_Tool_GoAway opens them.
        setButton(Tool(t), t == kShampoo);
    }
}

void Bath_View::buildDirt() {
    Ref<TamLayer> layer = TamLayer::layerAdd(nullptr);
    // At z 70 the leaves and wood lie over the baby and the tub but under the tool sprites, which
    // start at 80 and rise to 150 in the hand.
    addChild(layer, 70);
    dirtLayer = layer.get();
    dirtLayer->applyAnchorPoint(0.5f, 0);
    char name[32];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(name, sizeof name, "leaf%d.png", i + 1);
        leaves[i] = addScaled(dirtLayer, name, kLeaves[i].x, kLeaves[i].y, 55);
    }
    for (int i = 0; i < 3; ++i) {
        std::snprintf(name, sizeof name, "wood%d.png", i + 1);
        wood[i] = addScaled(dirtLayer, name, kWood[i].x, kWood[i].y, 55);
    }
    // Dust belongs to the baby's layer, unlike the leaves and wood, and is removed by the soap
    // rather than dragged off by the finger.
    for (int i = 0; i < 5; ++i) {
        std::snprintf(name, sizeof name, "dust%d.png", i + 1);
        dust[i] = addScaled(babyLayer, name, kDust[i].x, kDust[i].y);
    }
}

void Bath_View::buildTargetsFoamAndDrops() {
    // The two targets are never seen. Their boxes alone tell moveShampoo and moveNipple that the
    // tool has reached the hair or the mouth.
    shampooTarget = addScaled(this, "pixel3.png", 472, 700);
    scaleToWindow(shampooTarget, 3);
    shampooTarget->applyHidden(true);
    mouthTarget = addScaled(this, "pixel3.png", 452, 440);
    scaleToWindow(mouthTarget, 3);
    mouthTarget->applyHidden(true);

    shampooStream = addScaled(this, "shampoo_drop.png", 478, 664);
    // Zero height together with the anchor at the top edge makes the later scaling look like
    // liquid running down from the bottle.
    shampooStream->setScale(fx(), 0);
    shampooStream->applyAnchorPoint(0.5f, 1);
    shampooBlob = addScaled(babyLayer, "drop-on-hair.png", 489, 594);
    shampooBlob->setScale(0);

    for (int i = 0; i < 10; ++i) {
        foam[i] = addScaled(babyLayer, "shampoo_bubbles.png", kBubbles[i].x, kBubbles[i].y);
        foam[i]->setScale(0);
    }
    // Drops start fully transparent. The shower raises their opacity and the towel lowers it, so
    // opacity doubles as the measure of wetness.
    for (int i = 0; i < 8; ++i) {
        drops[i] = addScaled(this, "water drops.png", kDrops[i].home.x, kDrops[i].home.y);
        scaleToWindow(drops[i], 0.1f);
        drops[i]->setOpacity(0);
    }
}

void Bath_View::buildToolSprites() {
    for (int t = 0; t < kToolCount; ++t) tools[t].sprite = addScaled(this, kTools[t].sprite, 51200, 10000, 80);
}

void Bath_View::startFirstHint() {
    arrowStep = 1;
    arrow = addScaled(this, "arrow.png", 105, 330, 180);
    // This loop and the turning loop below both last 3.5 seconds (0.5 + 1 + 2), so the arrow jumps
    // back and turns upright together. Changing one delay alone would let them drift apart.
    arrow->runAction(TamRepeatForever::applyRepeatForever(TamSequence::applySequence(
        delay(0.5f), moveTo(1, 455, 671), delay(2), TamCallFunc::create(this, TAM_SELECTOR(func_arrow_origPos)),
        nullptr)));
    arrow->runAction(TamRepeatForever::applyRepeatForever(TamSequence::applySequence(
        delay(0.5f), TamRotateTo::applyRotate(1, -90), delay(2), TamRotateTo::applyRotate(0, 0), nullptr)));
}

// [SECTION] Taking tools

void Bath_View::park(engine::Node* node) { node->setPosition(at(kParked, kParked)); }

void Bath_View::parkArrow() {
    // Without stopping first, a running hint loop would carry the arrow back on screen.
    arrow->stopAllActions();
    park(arrow);
}

// Puts the tool's sprite where its button was and hides the button, so the button seems to be
// picked up. From then on onTouchesMoved drives the sprite through inHand. Returns false, with
// nothing changed, if the tool was not taken.
bool Bath_View::takeTool(Tool tool, bool parksArrow) {
    // While the room's touches are off (after a toy, the ball or a falling piece of dirt) the
    // button keeps its tool: nothing would follow the finger or bring the button back.
    if (!isTouchEnabled()) return false;
    ToolSlot& slot = tools[tool];
    slot.inHand = 1;
    slot.sprite->setPosition(slot.button->position());
    reorderChild(slot.sprite, 150);
    if (parksArrow) parkArrow();
    func_hide_sett_button();
    slot.button->applyHidden(true);
    return true;
}

void Bath_View::func_shampoo_Action(engine::Node*) { takeTool(kShampoo, false); }
void Bath_View::func_sponge_Action(engine::Node*) { takeTool(kSponge, true); }
void Bath_View::func_soap_Action(engine::Node*) { takeTool(kSoap, true); }
void Bath_View::func_nipple_Action(engine::Node*) { takeTool(kNipple, true); }

void Bath_View::func_towel_Action(engine::Node*) {
    // The drop loops restart only if the towel was really taken; a refused tap must not touch the
    // drops or their count.
    if (takeTool(kTowel, true)) func_drop_anim();
}

void Bath_View::func_shower_Action(engine::Node*) {
    if (!isTouchEnabled()) return;
    // A spray still on the room is removed first, so showerParticle refers to one child at most.
    if (showerParticle) {
        showerParticle->removeFromParent();
        showerParticle = nullptr;
    }
    ToolSlot& slot = shower();
    slot.inHand = 1;
    slot.sprite->setPosition(slot.button->position());
    func_hide_sett_button();
    playToolSound("shower.ogg", true);
    Ref<engine::ParticleSystem> spray = engine::ParticleSystem::create(engine::Director::instance()->context(), "shower_view1_particle.plist");
    addChild(spray, 100);
    // The spray waits off screen until the first move above the gate places it under the finger.
    park(spray);
    showerParticle = spray.get();
    slot.button->applyHidden(true);
    // Must be set before the loops start: a count of 0 makes resetDrop fade the drops in again
    // after each fall.
    dropTouchCount = 0;
    startDropLoops(true);
}

// [SECTION] Touches

bool Bath_View::meets(const engine::Node* a, const engine::Node* b) const {
    // The boxes are compared without converting between parents. Foam and body are children of
    // babyLayer while the tools belong to the room, so moving or scaling that layer would shift
    // these hits.
    return a->boundingBox().intersects(b->boundingBox());
}

void Bath_View::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = toNode(touches.front()->location());
    ++dropTouchCount;

    // Both sets of flags are rewritten on every touch, so a flag left over from an earlier lift
    // does not survive. A leaf and a piece of wood under the same point can be grabbed together.
    for (int i = 0; i < 3; ++i) {
        leafGrabbed[i] = leaves[i]->boundingBox().contains(touchPoint) ? 1 : 0;
        if (leafGrabbed[i]) play("take out dirt.ogg");
        woodGrabbed[i] = wood[i]->boundingBox().contains(touchPoint) ? 1 : 0;
        if (woodGrabbed[i]) play("take out dirt.ogg");
    }

    // A toy or the ball locks the room's touches for a second, so a second tap does nothing.
    auto lockTouches = [this] {
        setTouchEnabled(false);
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_enable_touch), 1);
    };
    if (fishToy->boundingBox().contains(touchPoint)) {
        fishToy->setRotation(0);
        fishToy->setPosition(at(500, 400));
        // Ends the basket pulse, so only the swim between x 500 and x 400 drives the fish from
        // here on.
        fishToy->stopAllActions();
        fishToy->runAction(TamRepeatForever::applyRepeatForever(
            TamSequence::applySequence(moveTo(3, 400, 400), moveTo(3, 500, 400), nullptr)));
        play("hey my toys.ogg");
        play("fish toy.ogg");
        lockTouches();
    }
    if (duckToy->boundingBox().contains(touchPoint)) {
        duckToy->setRotation(0);
        duckToy->setPosition(at(560, 389));
        duckToy->stopAllActions();
        play("duck toy.ogg");
        lockTouches();
    }
    if (ball->boundingBox().contains(touchPoint)) {
        ball->stopAllActions();
        setTouchEnabled(false);
        // The jump ends at the ball's starting point after one second, the same time the touches
        // stay locked, so the ball cannot be tapped in mid-air.
        const Vec2 to = at(209, 315);
        ball->runAction(TamJumpTo::applyJump(1, to.x, to.y, TamWindow::y(200), 1));
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_enable_touch), 1);
        play("ball.ogg");
    }
}

void Bath_View::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = toNode(touches.front()->location());

    // The shift is measured from the home point, not the current position, so it cannot add up
    // over many moves. A finger 500 units away moves the left pupil by 1 unit and the right one by
    // 1.75.
    leftPupil->setPosition(leftPupilHome + (touchPoint - leftPupilHome) * 0.002f);
    rightPupil->setPosition(rightPupilHome + (touchPoint - rightPupilHome) * 0.0035f);

    if (shampoo().inHand == 1) moveShampoo();
    if (sponge().inHand == 1) moveSponge();
    if (soap().inHand == 1) moveSoap();
    if (towel().inHand == 1) moveTowel();
    if (nipple().inHand == 1) moveNipple();
    // With the shower at or below its gate the whole move ends here, so grabbed dirt does not
    // follow the finger either.
    if (shower().inHand == 1 && !moveShower()) return;

    for (int i = 0; i < 3; ++i) {
        if (leafGrabbed[i]) leaves[i]->setPosition(touchPoint);
        if (woodGrabbed[i]) wood[i]->setPosition(touchPoint);
    }
}

// The end scale is absolute, so repeated hits settle at the same 0.7 size instead of growing
// further.
void Bath_View::growBubble(TamImage* bubble) {
    bubble->runAction(
        TamSequence::applySequence(delay(0.4f), TamScaleTo::applyScale(0.5f, 0.7f * fx(), 0.7f * fy()), nullptr));
}

// Follows the finger until the bottle meets the target above the hair, then pours by itself.
// Stream, blob and func_shampoo_done run on separate clocks that must be kept in step.
void Bath_View::moveShampoo() {
    TamImage* bottle = shampoo().sprite;
    bottle->setPosition(touchPoint);
    parkArrow();
    reorderChild(bottle, 150);
    if (!meets(bottle, shampooTarget)) return;

    // Cleared at once, so further moves no longer drag the pouring bottle and a lift does not send
    // it home.
    shampoo().inHand = 0;
    bottle->setPosition(shampooTarget->position() - Vec2(TamWindow::x(50), 0));
    bottle->runAction(TamRotateTo::applyRotate(1, 130));
    bottle->imageChange("shampoo3.png");
    play("shampoo bottle press.ogg");
    reorderChild(shampooStream, 100);
    const Vec2 onHair = shampooBlob->position() + Vec2(0, TamWindow::y(20));
    // The stream takes 3 seconds in all: it is full length at 1.7, reaches the hair at 2.7 and is
    // gone at 3. The blob grows from 2.5 to 3.5, overlapping its arrival, and func_shampoo_done
    // follows at 3.7.
    shampooStream->runAction(TamSequence::applySequence(
        delay(0.7f), TamScaleTo::applyScale(1, fx(), fy()), delay(0.5f),
        TamMoveTo::applyMove(0.5f, onHair.x, onHair.y), TamScaleTo::applyScale(0.3f, 0), nullptr));
    shampooBlob->runAction(TamSequence::applySequence(delay(2.5f), TamScaleTo::applyScale(1, fx(), fy()), nullptr));
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_shampoo_done), 3.7f);
}

void Bath_View::moveSponge() {
    TamImage* tool = sponge().sprite;
    tool->setPosition(touchPoint);
    parkArrow();
    // Only the first bubble met counts on each move, because the loop breaks after it. Bubble 9 is
    // tested on its own below and can grow in the same move.
    for (int i = 0; i < 5; ++i) {
        if (!meets(tool, foam[i])) continue;
        growBubble(foam[i]);
        // A spread still sounding goes on; it is not restarted on every move.
        keepToolSound("shampoo spread.ogg");
        // Reaching bubble 4 starts a 5 second wait, after which all marks are filled. Later hits
        // keep the pending timer, so the wait runs from the first one.
        if (i == 4) TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_sponge_val_change), 5);
        park(shampooBlob);
        break;
    }
    if (meets(tool, foam[9])) growBubble(foam[9]);
    // Marks are filled by a timer but read here, so the step ends on the first sponge move after
    // the timer has fired.
    if (std::all_of(spongeMarks.begin(), spongeMarks.end(), [](int m) { return m == 1; })) {
        spongeDone = 1;
        sponge().inHand = 0;
        playSparkleAt(512, 554);
        play("Partical_small.ogg");
        tool->stopAllActions();
        const Vec2 home = toolHome(kSponge);
        // Half a second of rest and half a second of travel bring the sprite home at 1 second,
        // just when the button reappears and func_All_Tool_GoAway parks the sprite.
        tool->runAction(TamSequence::applySequence(delay(0.5f), moveTo(0.5f, home.x, home.y), nullptr));
        showButtonLater(kSponge, 1);
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_All_Tool_GoAway), 1);
    }
}

void Bath_View::moveSoap() {
    TamImage* tool = soap().sprite;
    tool->setPosition(touchPoint);
    parkArrow();
    stopExpressionCycle();
    lips->imageChange("bath_lips_weird.png");
    // Unlike the sponge loop this one does not break, so one move can grow several bubbles. Dust
    // goes only where the soap meets both a bubble and the spot.
    for (int i = 5; i < 8; ++i) {
        if (!meets(tool, foam[i])) continue;
        growBubble(foam[i]);
        for (TamImage* spot : dust)
            if (meets(tool, spot)) park(spot);
        if (i == 7) {
            // Bubble 7 is the one that leads to the end: 3.5 seconds after it is first met,
            // func_soap_val_change fills the remaining marks.
            soapMarks[2] = 1;
            TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_soap_val_change), 3.5f);
        }
    }
    if (std::all_of(soapMarks.begin(), soapMarks.end(), [](int m) { return m == 1; })) {
        soapDone = 1;
        soap().inHand = 0;
        // Clears spots the soap never touched, so the baby is free of dust whatever path the
        // finger took.
        for (TamImage* spot : dust) park(spot);
        // The sound's handle is kept so that func_All_Tool_GoAway can hold back the next spoken
        // line until the cheer is over.
        soapCheer = audio().playEffect("wow bubble.ogg");
        play("soap.ogg");
        parkArrow();
        playSparkleAt(512, 384);
        play("Partical_small.ogg");
        tool->stopAllActions();
        const Vec2 home = toolHome(kSoap);
        tool->runAction(moveTo(0.5f, home.x, home.y));
        showButtonLater(kSoap, 0.5f);
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_All_Tool_GoAway), 0.5f);
    }
}

void Bath_View::moveTowel() {
    TamImage* tool = towel().sprite;
    tool->setPosition(touchPoint);
    parkArrow();
    // Each drop under the towel loses 5 opacity per move. The rub sound starts only on the first
    // contact, not on every move, and leaving the body stops it and resets the count so that it
    // can start again.
    for (TamImage* drop : drops) {
        if (meets(tool, drop)) {
            drop->setOpacity(uint8_t(std::max(0, drop->opacity() - kOpacityStep)));
            if (++towelRubCount == 1) playToolSound("towel rub.ogg", true);
        } else if (!meets(tool, body)) {
            stopToolSounds();
            towelRubCount = 0;
        }
    }
    // Dry drops alone are not enough: they start at opacity 0, so without showerRinsed a towel
    // taken before the shower could finish the step at once.
    const bool dry = std::all_of(drops.begin(), drops.end(), [](TamImage* d) { return d->opacity() == 0; });
    if (!dry || showerRinsed != 1) return;

    showerRinsed = 0;
    for (TamImage* drop : drops) {
        // The falling loops must stop before parking, or their reset callback would put the drops
        // back on the baby.
        drop->stopAllActions();
        park(drop);
    }
    playSparkleAt(512, 384);
    playToolSound("Partical_small.ogg");
    towelDone = 1;
    towel().inHand = 0;
    stopToolSounds();
    playToolSound("Partical_small.ogg");
    tool->stopAllActions();
    const Vec2 home = toolHome(kTowel);
    tool->runAction(moveTo(0.5f, home.x, home.y));
    showButtonLater(kTowel, 0.5f);
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_All_Tool_GoAway), 0.5f);
}

void Bath_View::moveNipple() {
    TamImage* tool = nipple().sprite;
    tool->setPosition(touchPoint);
    parkArrow();
    stopExpressionCycle();
    lips->imageChange("bath_lips_happy.png");
    if (!meets(tool, mouthTarget)) return;
    // With inHand cleared the lift leaves the sprite in the mouth, and nippleDone keeps
    // func_All_Tool_GoAway from parking it.
    nipple().inHand = 0;
    tool->setPosition(at(448, 447));
    nippleDone = 1;
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_All_Tool_GoAway), 0.5f);
}

// Returns false, having changed nothing, while the finger is not above the gate. Otherwise it
// moves head and spray, wets the drops and rinses the foam. The step has no end of its own: the
// lift takes the shower away.
bool Bath_View::moveShower() {
    // The point came through view pixels; a hair above the line from rounding is still on it.
    if (touchPoint.y <= TamWindow::y(kShowerGate) + 1e-3f) return false;
    stopExpressionCycle();
    lips->imageChange("bath_lips_happy.png");
    showerParticle->setPosition(touchPoint - Vec2(0, TamWindow::y(90)));
    showerParticle->runAction(TamSequence::applySequence(delay(0.5f), TamShow::create(), nullptr));
    shower().sprite->setPosition(touchPoint + Vec2(0, TamWindow::y(80)));
    for (TamImage* drop : drops) {
        drop->setOpacity(uint8_t(std::min(255, drop->opacity() + kOpacityStep)));
        // One drop at full opacity is enough. The drop loops change the opacity too, so the number
        // of moves needed is not fixed.
        if (drop->opacity() == 255) showerDone = 1;
    }
    if (meets(showerParticle, body)) {
        auto shrink = [](TamImage* bubble, float wait) {
            bubble->runAction(TamSequence::applySequence(delay(wait), TamScaleTo::applyScale(0.5f, 0), nullptr));
        };
        // Bubbles 0 to 3 shrink only when the spray meets them. Bubbles 4 to 9 shrink as soon as
        // it meets the body, each after its own delay; bubble 4 waits 2.5 seconds.
        for (int i = 0; i < 4; ++i)
            if (meets(showerParticle, foam[i])) shrink(foam[i], 0.5f);
        for (int i = 4; i < 10; ++i) shrink(foam[i], kRinseDelays[i - 4]);
        showerRinsed = 1;
    }
    return true;
}

// Sends a tool home from a lift. The flight, the button's return and the clean-up pass all take
// 0.5 seconds, so the sprite gives way to its button on arrival.
void Bath_View::returnTool(Tool tool) {
    ToolSlot& slot = tools[tool];
    slot.sprite->stopAllActions();
    const Vec2 home = toolHome(tool);
    slot.sprite->runAction(moveTo(0.5f, home.x, home.y));
    showButtonLater(tool, 0.5f);
    slot.inHand = 0;
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_All_Tool_GoAway), 0.5f);
}

void Bath_View::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = toNode(touches.front()->location());
    func_show_sett_button();

    for (auto [pupil, home] : {std::pair{leftPupil, leftPupilHome}, std::pair{rightPupil, rightPupilHome}}) {
        pupil->runAction(TamMoveTo::applyMove(0.25f, home.x, home.y));
    }

    // A tool still in hand here was let go before its step ended, since finishing a step clears
    // inHand. The shower is the exception: its step is closed by this lift.
    if (shampoo().inHand == 1) returnTool(kShampoo);
    if (sponge().inHand == 1) {
        returnTool(kSponge);
        // Clearing the flags of earlier steps keeps the pass scheduled by returnTool from
        // announcing them again. The soap, towel and nipple branches do the same for theirs.
        shampooDone = 0;
    }
    if (soap().inHand == 1) {
        returnTool(kSoap);
        shampooDone = spongeDone = 0;
        lips->imageChange("bath_lips_normal.png");
        startExpressionCycle();
    }
    if (towel().inHand == 1) {
        returnTool(kTowel);
        shampooDone = spongeDone = soapDone = 0;
        stopToolSounds();
        towelRubCount = 0;
    }
    if (nipple().inHand == 1) {
        returnTool(kNipple);
        shampooDone = spongeDone = soapDone = towelDone = nippleDone = 0;
        startExpressionCycle();
    }
    if (shower().inHand == 1) {
        returnTool(kShower);
        stopToolSounds();
        if (showerParticle) {
            showerParticle->setVisible(false);
            showerParticle->removeFromParent();
            showerParticle = nullptr;
        }
        startExpressionCycle();
    }

    // One piece of dirt falls per lift; leaf i goes before wood i.
    for (int i = 0; i < 3; ++i) {
        TamImage* piece = nullptr;
        if (leafGrabbed[i]) {
            piece = leaves[i];
            leafGrabbed[i] = 0;
        } else if (woodGrabbed[i]) {
            piece = wood[i];
            woodGrabbed[i] = 0;
        }
        if (!piece) continue;
        setTouchEnabled(false);
        // The piece spins one and a half turns in the first second and falls below the screen in
        // two. Touches come back after 1.5 seconds, while it is still falling.
        piece->runAction(TamSpawn::applySpawn(TamRotateTo::applyRotate(1, 540),
                                              TamMoveTo::applyMove(2, piece->position().x, TamWindow::y(-100)), nullptr));
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_enable_touch), 1.5f);
        break;
    }
}

// [SECTION] Cleaning progress

void Bath_View::func_sponge_val_change() { spongeMarks.fill(1); }
void Bath_View::func_soap_val_change() { soapMarks.fill(1); }

void Bath_View::func_drop_anim() {
    dropTouchCount = 1;
    startDropLoops(false);
}

// Restarts all eight falling loops, with a fade-out at the end of the fall for the shower and
// without one for the towel. For drop 0 a round lasts 3.1 seconds with the fade and 2.4 without.
void Bath_View::startDropLoops(bool fading) {
    const TamSelector resets[8] = {
        TAM_SELECTOR(func_drop1_origPos), TAM_SELECTOR(func_drop2_origPos), TAM_SELECTOR(func_drop3_origPos),
        TAM_SELECTOR(func_drop4_origPos), TAM_SELECTOR(func_drop5_origPos), TAM_SELECTOR(func_drop6_origPos),
        TAM_SELECTOR(func_drop7_origPos), TAM_SELECTOR(func_drop8_origPos),
    };
    for (int i = 0; i < 8; ++i) {
        TamImage* drop = drops[i];
        // Stops the previous loops, so the shower's and the towel's never run on one drop
        // together.
        drop->stopAllActions();
        engine::ActionList loop;
        // The move is relative, so the callback at the end of each round has to put the drop back,
        // or it would sink further every time.
        loop.push_back(TamMoveBy::applyMove(kDrops[i].time, 0, -TamWindow::y(kDrops[i].fall)));
        if (fading) loop.push_back(TamFadeOut::applyFadeOut(0.7f));
        loop.push_back(delay(0.8f));
        loop.push_back(TamCallFunc::create(this, resets[i]));
        loop.push_back(delay(0.1f));
        drop->runAction(TamRepeatForever::applyRepeatForever(TamSequence::applyWithList(loop)));
    }
}

void Bath_View::resetDrop(int index) {
    TamImage* drop = drops[index];
    drop->setPosition(at(kDrops[index].home.x, kDrops[index].home.y));
    // The count decides how a drop returns: at 1 it is fully visible at once, at 0 it fades in,
    // and from 2 on its opacity stays as it was, so the progress made by shower or towel is kept.
    if (dropTouchCount == 1) {
        drop->setOpacity(255);
    } else if (dropTouchCount == 0) {
        drop->runAction(TamFadeIn::applyFadeIn(0.1f));
    }
}

// [SECTION] Sequence

void Bath_View::setButton(Tool tool, bool enabled) {
    // Enabled and hidden are separate states. This sets only whether the button reacts and how
    // bright it is; takeTool and showButtonLater hide and show it.
    TamBeganMenu* menu = tools[tool].button;
    menu->stopAllActions();
    menu->applyEnabled(enabled);
    menu->setOpacity(enabled ? 255 : 100);
}

// The callback holds the menu's plain pointer, which stays valid because the menu is a child of
// the room that runs the timer.
void Bath_View::showButtonLater(Tool tool, float after) {
    TamBeganMenu* menu = tools[tool].button;
    TamTimer::TamScheduleOnce(
        this, TamSelector(kTools[tool].showTimer, [menu](engine::Node*, float, void*) { menu->applyHidden(false); }),
        after);
}

// The single place where the sequence advances. Each branch clears its own flag, so a step is
// announced once; after an early lift with no flag set, the pass only parks the sprites. The
// nipple is left out of the first loop because it may have to stay in the mouth.
void Bath_View::func_All_Tool_GoAway() {
    for (Tool t : {kShampoo, kSponge, kSoap, kTowel, kShower}) park(tools[t].sprite);

    auto callOrigPos = [this] { return TamCallFunc::create(this, TAM_SELECTOR(func_arrow_origPos)); };
    if (shampooDone) {
        setButton(kShampoo, false);
        setButton(kSponge, true);
        arrow->stopAllActions();
        arrow->setRotation(0);
        arrow->setPosition(at(290, 230));
        const engine::Bezier there{at(413, 700), at(600, 700), at(588, 487)};
        const engine::Bezier back{at(600, 700), at(413, 700), at(408, 442)};
        // The sponge hint swings between its two curve ends and never calls func_arrow_origPos, so
        // this step needs no arrowStep value.
        arrow->runAction(TamRepeatForever::applyRepeatForever(TamSequence::applySequence(
            engine::act::bezierTo(2, there), delay(0.5f), engine::act::bezierTo(2, back), nullptr)));
        shampooDone = 0;
        // The line names the tool it unlocks; the soothifier's own comes with its turn.
        play("sponge plz.ogg");
    }
    if (spongeDone) {
        stopToolSounds();
        setButton(kSponge, false);
        setButton(kSoap, true);
        arrow->stopAllActions();
        arrow->setPosition(at(505, 255));
        // Must match the start point set just above, because callOrigPos reads it at the end of
        // every round.
        arrowStep = 3;
        arrow->runAction(TamRepeatForever::applyRepeatForever(TamSequence::applySequence(
            moveTo(0.8f, 451, 462), delay(0.3f), moveTo(0.7f, 571, 462), moveTo(0.8f, 451, 462), delay(0.3f),
            callOrigPos(), delay(0.3f), nullptr)));
        spongeDone = 0;
        play("i am enjoying it.ogg");
    }
    if (soapDone) {
        setButton(kSoap, false);
        // Shower and towel open together, but the towel step cannot finish until the shower has
        // rinsed the body.
        setButton(kShower, true);
        setButton(kTowel, true);
        // No arrow moves yet. The value is used by the towel hint, which starts once showerDone is
        // set.
        arrowStep = 4;
        soapDone = 0;
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_shower_plz_sound), 2.8f);
        sayAfter(soapCheer, "oh the soap has a good fragrance.ogg");
    }
    if (showerDone) {
        arrow->stopAllActions();
        arrow->setPosition(at(720, 255));
        auto rub = [] {
            return TamSequence::applySequence(moveTo(0.7f, 571, 462), moveTo(0.8f, 451, 462), nullptr);
        };
        arrow->runAction(TamRepeatForever::applyRepeatForever(TamSequence::applySequence(
            moveTo(0.8f, 451, 462), delay(0.3f), TamRepeat::applyRepeat(rub(), 3), delay(0.3f), callOrigPos(),
            delay(0.3f), nullptr)));
        showerDone = 0;
        play("towel plz.ogg");
    }
    if (towelDone) {
        setButton(kTowel, false);
        // The shower closes only now, so until the towel has finished the child can go back and
        // spray again.
        setButton(kShower, false);
        setButton(kNipple, true);
        arrowStep = 5;
        arrow->stopAllActions();
        arrow->setPosition(at(920, 255));
        arrow->setRotation(0);
        arrow->runAction(TamRepeatForever::applyRepeatForever(TamSequence::applySequence(
            delay(0.5f), moveTo(1, 512, 472), delay(0.5f), callOrigPos(), nullptr)));
        // Both loops last 2 seconds, which keeps the arrow's turn in step with its travel.
        arrow->runAction(TamRepeatForever::applyRepeatForever(TamSequence::applySequence(
            delay(0.5f), TamRotateTo::applyRotate(1, 90), delay(0.5f), TamRotateTo::applyRotate(0, 0), nullptr)));
        towelDone = 0;
        // The request waits for the first line to end, so the two voices do not overlap.
        sayAfter(audio().playEffect("i am feeling fresh now.ogg"), "i need a soothifier.ogg");
    }
    if (!nippleDone) {
        park(nipple().sprite);
    } else {
        setButton(kNipple, false);
        parkArrow();
        playSparkleAt(448, 447);
        play("Partical_small.ogg");
        shampooDone = spongeDone = soapDone = towelDone = nippleDone = showerDone = 0;
        pendingLine.clear();   // a request not yet said is answered already
        play("thank you.ogg");
    }
}

// Ends a round of the arrow hints by jumping to the start of the current one. A step without a
// case leaves the arrow where it is.
void Bath_View::func_arrow_origPos() {
    switch (arrowStep) {
    case 1: arrow->setPosition(at(105, 330)); break;
    case 3: arrow->setPosition(at(505, 255)); break;
    case 4: arrow->setPosition(at(720, 255)); break;
    case 5: arrow->setPosition(at(920, 255)); break;
    default: break;
    }
}

void Bath_View::func_shampoo_done() {
    TamImage* bottle = shampoo().sprite;
    bottle->imageChange("shampoo2.png");
    bottle->stopAllActions();
    const Vec2 home = toolHome(kShampoo);
    // The bottle was turned to 130 degrees for pouring, so subtracting 130 brings it upright.
    // Turn, pause and flight take 2.2 seconds; the button follows at 3 and the clean-up pass at
    // 3.5.
    bottle->runAction(TamSequence::applySequence(TamRotateTo::applyRotate(1, bottle->rotation() - 130), delay(0.7f),
                                                 moveTo(0.5f, home.x, home.y), nullptr));
    showButtonLater(kShampoo, 3);
    playSparkleAt(512, 554);
    play("Partical_small.ogg");
    shampoo().inHand = 0;
    shampooDone = 1;
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_All_Tool_GoAway), 3.5f);
}

void Bath_View::func_begin_sound() {
    RoomFrame::func_begin_sound();
    // The first request comes 2 seconds after the room's own opening sound call, through a timer
    // on the room.
    TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_shampoo_sound), 2);
}

void Bath_View::func_shampoo_sound() { play("shampoo plz.ogg"); }
void Bath_View::func_shower_plz_sound() { play("shower plz.ogg"); }

// Holds one waiting line at a time; a second call replaces a line that has not been spoken yet.
void Bath_View::sayAfter(unsigned sounding, const char* line) {
    pendingAfter = sounding;
    pendingLine = line;
    func_pending_line();
}

void Bath_View::func_pending_line() {
    // An empty line means nothing is waiting, so a check that fires after the line was cleared
    // ends quietly.
    if (pendingLine.empty()) return;
    // Checks again every 0.05 seconds while the earlier sound plays, so the line follows it with
    // only a short gap. If that sound has already ended, the line is spoken at once.
    if (audio().isEffectPlaying(pendingAfter)) {
        TamTimer::TamScheduleOnce(this, TAM_SELECTOR(func_pending_line), 0.05f);
        return;
    }
    play(pendingLine.c_str());
    pendingLine.clear();
}
