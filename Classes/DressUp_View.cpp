// The dress-up room's scenery and the family's faces on the room frame.
#include "DressUp_View.h"

// Builds the dress-up room and names the sprite each blink animates. The boy and girl share one
// layer and the baby has its own, the two nodes breathingNodes() returns. eyelidFor() maps a blink
// number to a lid stored by buildRoom(), so it gives null until that has run.
void DressUp_View::buildRoom() {
    addScaled(this, "treat_bg.png", 512, 384);
    familyLayer = TamLayer::layerAdd(this).get();
    familyLayer->applyAnchorPoint(0.5f, 0);
    babyLayer = TamLayer::layerAdd(this).get();
    babyLayer->applyAnchorPoint(0.5f, 0);

    addScaled(familyLayer, "boy_body.png", 250, 451);
    addScaled(familyLayer, "boyeye_white.png", 250, 451);
    addScaled(familyLayer, "boy_lips.png", 250, 451);
    boyEyelid = addScaled(familyLayer, "dress_boy_eyeani_1.png", 344, 560);
    addScaled(babyLayer, "baby_body.png", 479, 333);
    addScaled(babyLayer, "babyeye_white.png", 479, 333);
    babyEyelid = addScaled(babyLayer, "dress_baby_eyeani_1.png", 445, 387);
    addScaled(familyLayer, "girl_body.png", 718, 420);
    addScaled(familyLayer, "girleye_white.png", 718, 420);
    addScaled(familyLayer, "girl_lips.png", 718, 420);
    girlEyelid = addScaled(familyLayer, "dress_girl_eyeani_1.png", 624, 531);

    addScaled(this, "bed_Tree.png", 512, 434);
    addScaled(this, "food_panal.png", 950, 450);
}

TamImage* DressUp_View::eyelidFor(int blink, int side) {
    // Each character has one lid sprite, so only side 0 has an answer: blink 1 with side 0 gives
    // babyEyelid, with side 1 null.
    if (side != 0) return nullptr;
    switch (blink) {
    case kBoy: return boyEyelid;
    case kBaby: return babyEyelid;
    case kGirl: return girlEyelid;
    default: return nullptr;
    }
}
