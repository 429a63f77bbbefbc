// The food room's picture and the baby on the room frame.
#include "Food_View.h"

// Builds the food room: scenery first, then a body layer and a head layer, the pair
// breathingNodes() returns.
void Food_View::buildRoom() {
    addScaled(this, "treat_bg.png", 512, 384);
    addScaled(this, "bed_Tree.png", 512, 429);

    bodyLayer = TamLayer::layerAdd(this).get();
    bodyLayer->applyAnchorPoint(0.5f, 0);
    headLayer = TamLayer::layerAdd(this).get();
    headLayer->applyAnchorPoint(0.5f, 0);

    addScaled(headLayer, "food_hair.png", 512, 480);
    addScaled(bodyLayer, "food_body.png", 512, 480);
    addScaled(headLayer, "food_face.png", 512, 480);
    addScaled(headLayer, "whitepart.png", 512, 480);
    addScaled(headLayer, "food_eye_L.png", 326, 608);
    addScaled(headLayer, "food_eye_R.png", 400, 619);
    // The only lid sprite here, placed at x 373 between the eyes at 326 and 400; rightEyelid is
    // not set.
    leftEyelid = addScaled(headLayer, "food_eyeani_1.png", 373, 619);
    lips = addScaled(headLayer, "food_lips_normal.png", 512, 480);
}
