// Scene changes through the director.
#include "kit/TamNavigation.h"

#include "engine/director.h"

using engine::Ref;

namespace {
// Passes scene changes, pausing and ending on to the director, dropping a change whose scene is
// null.
engine::Director& director() { return *engine::Director::instance(); }
}  // namespace

void TamNavigation::presentView(Ref<engine::Scene> scene, int transition, float duration) {
    if (!scene || transition < 0 || transition >= kTamTransitionCount) return;
    // The cast below needs both enums to list the same kinds in the same order. This checks only
    // that the counts agree, so a kind added or moved in one must be matched in the other.
    static_assert(kTamTransitionCount == engine::kTransitionKindCount);
    director().replaceScene(scene, static_cast<engine::TransitionKind>(transition), duration);
}
void TamNavigation::presentView(Ref<engine::Scene> scene) {
    if (scene) director().replaceScene(scene);
}
void TamNavigation::pushView(Ref<engine::Scene> scene) {
    if (scene) director().pushScene(scene);
}
void TamNavigation::popView() { director().popScene(); }
void TamNavigation::popToRootView() { director().popToRootScene(); }
void TamNavigation::end() { director().end(); }
void TamNavigation::pause() { director().pause(); }
void TamNavigation::resume() { director().resume(); }
