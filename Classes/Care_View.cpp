// The care room's picture and the baby's face on the room frame.
#include "Care_View.h"

// Builds the care room from back to front: scenery on the room itself, then a body layer and a
// face layer, the pair breathingNodes() returns. The face parts that move later are kept in
// members, so buildRoom() has to run before those members or either layer is used.
void Care_View::buildRoom() {
    addScaled(this, "bed_bg.png", 512, 384);
    addScaled(this, "bed_Tree.png", 512, 428, 55);
    addScaled(this, "bed1.png", 512, 480);

    engine::Ref<TamLayer> body = TamLayer::layerAdd(nullptr);
    engine::Ref<TamLayer> face = TamLayer::layerAdd(nullptr);
    // Order 53 keeps both layers below the tree and the panel, which use 55.
    addChild(body, 53);
    addChild(face, 53);
    // The members are plain pointers; once the local Refs end, the layers live on through this
    // node as their parent.
    bodyLayer = body.get();
    faceLayer = face.get();
    bodyLayer->applyAnchorPoint(0.5f, 0.25f);
    faceLayer->applyAnchorPoint(0.5f, 0);

    addScaled(bodyLayer, "hair-down.png", 516, 495);
    addScaled(bodyLayer, "bed_body.png", 512, 480);
    addScaled(faceLayer, "Babby_Face.png", 512, 480);
    addScaled(faceLayer, "Eye_Whitepart_L.png", 461, 550);
    addScaled(faceLayer, "Eye_Whitepart_R.png", 573, 550);
    leftPupil = addScaled(faceLayer, "bed_eye_1.png", 461, 550);
    rightPupil = addScaled(faceLayer, "bed_eye_2.png", 573, 550);
    scaleToWindow(leftPupil, 0.75f);
    scaleToWindow(rightPupil, 0.75f);
    eyebrows = addScaled(faceLayer, "eyebrow_normal.png", 517, 590);
    leftEyelid = addScaled(faceLayer, "Eye_Ani_1_L.png", 462, 553);
    rightEyelid = addScaled(faceLayer, "Eye_Ani_1_R.png", 570, 553);
    leftClosedEye = addScaled(faceLayer, "Eye_Close_1_L.png", 462, 553);
    rightClosedEye = addScaled(faceLayer, "Eye_Close_1_R.png", 570, 553);
    // The closed eyes lie at the same points as the open lids, x 462 and 570, so they start
    // hidden.
    leftClosedEye->applyHidden(true);
    rightClosedEye->applyHidden(true);
    addScaled(faceLayer, "nose.png", 520, 480);
    lips = addScaled(faceLayer, "bed_Lips_Normal.png", 523, 478);
    addScaled(bodyLayer, "pampers1.png", 512, 319);
    addScaled(bodyLayer, "leg.png", 512, 480);
    addScaled(bodyLayer, "hand.png", 512, 480);
    addScaled(faceLayer, "hair-up.png", 512, 480);
    addScaled(this, "bed_panal.png", 512, 170, 55);
}
