// The treatment room's picture and the mother pony on the room frame.
#include "Treatment_View.h"

// Builds the treatment room: scenery and panel on the room itself, then a body layer and a face
// layer, the pair breathingNodes() returns.
void Treatment_View::buildRoom() {
    addScaled(this, "treat_bg.png", 512, 384);
    addScaled(this, "bed_Tree.png", 512, 429);
    // Added before the two layers, so it needs the explicit order 200 to stay in front of them.
    addScaled(this, "bed_panal.png", 512, 160, 200);

    bodyLayer = TamLayer::layerAdd(this).get();
    bodyLayer->applyAnchorPoint(0.5f, 0);
    faceLayer = TamLayer::layerAdd(this).get();
    faceLayer->applyAnchorPoint(0.5f, 0);

    addScaled(bodyLayer, "food_hair.png", 512, 480, 100);
    addScaled(bodyLayer, "preg_body.png", 512, 480, 100);
    addScaled(faceLayer, "food_face.png", 512, 480, 100);
    addScaled(faceLayer, "whitepart.png", 512, 480, 100);
    addScaled(faceLayer, "food_eye_L.png", 326, 608, 100);
    addScaled(faceLayer, "food_eye_R.png", 400, 619, 100);
    // The room's single lid sprite; rightEyelid is not assigned here.
    leftEyelid = addScaled(faceLayer, "food_eyeani_1.png", 373, 619, 100);
    lips = addScaled(faceLayer, "food_lips_normal.png", 512, 480, 100);
}
