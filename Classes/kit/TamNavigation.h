// Scene changes through the director, and the 34 transition kinds the kit can ask for.
#pragma once
#include "engine/sprite.h"

// Values are fixed; the screens pass them as plain integers (1 is the fade through black).
enum TamTransition {
    TamTransitionCrossFade = 0,
    TamTransitionFade = 1,                     // through black
    TamTransitionFadeBL = 2,                   // tiles fade towards bottom-left
    TamTransitionFadeDown = 3,
    TamTransitionFadeTR = 4,                   // tiles fade towards top-right
    TamTransitionFadeUp = 5,
    TamTransitionFlipAngular = 6,
    TamTransitionFlipX = 7,                    // flip horizontal
    TamTransitionFlipY = 8,                    // flip vertical
    TamTransitionJumpZoom = 9,
    TamTransitionMoveInB = 10,
    TamTransitionMoveInL = 11,
    TamTransitionMoveInR = 12,
    TamTransitionMoveInT = 13,
    TamTransitionPageTurn = 14,                // forwards
    TamTransitionProgress = 15,                // radial
    TamTransitionProgressHorizontal = 16,
    TamTransitionProgressInOut = 17,
    TamTransitionProgressOutIn = 18,
    TamTransitionProgressRadialCCW = 19,
    TamTransitionProgressRadialCW = 20,
    TamTransitionProgressVertical = 21,
    TamTransitionRotoZoom = 22,
    TamTransitionShrinkGrow = 23,
    TamTransitionSlideInB = 24,
    TamTransitionSlideInL = 25,
    TamTransitionSlideInR = 26,                // from right comes before from top here
    TamTransitionSlideInT = 27,
    TamTransitionSplitCols = 28,
    TamTransitionSplitRows = 29,
    TamTransitionTurnOffTiles = 30,
    TamTransitionZoomFlipAngular = 31,
    TamTransitionZoomFlipX = 32,
    TamTransitionZoomFlipY = 33,
};
constexpr int kTamTransitionCount = 34;

struct TamNavigation {
    // Through the transition of that kind; a value outside 0..33 changes nothing.
    static void presentView(engine::Ref<engine::Scene> scene, int transition, float duration);
    static void presentView(engine::Ref<engine::Scene> scene);          // at once
    static void pushView(engine::Ref<engine::Scene> scene);
    static void popView();
    static void popToRootView();
    static void end();
    static void pause();
    static void resume();
};
