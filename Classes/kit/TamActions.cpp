// The kit's action factories over the engine's actions.
#include "kit/TamActions.h"

#include "kit/TamArray.h"

using engine::Ref;

namespace tam_detail {
// Gives each wrapper its engine action by forwarding the arguments, with separate x and y packed
// into points for moves and jumps. Sequences and spawns can gather their actions into a list that
// ends at the first null before handing it over. The call-back factories wrap a selector in a
// closure and differ in the sender it receives: the target, the node running the action, or the
// object given.
ActionList listFrom(std::initializer_list<Ref<FiniteAction>> actions) {
    ActionList out;
    for (const auto& a : actions) {
        if (!a) break;
        out.push_back(a);
    }
    return out;
}
// A null array gives an empty list. The cut comes at the first object that is not a finite action,
// so a move, a menu item and a fade yield the move alone.
ActionList listFrom(TamArray* actions) {
    ActionList out;
    if (!actions) return out;
    for (const auto& object : actions->objects()) {
        auto* a = dynamic_cast<FiniteAction*>(object.get());
        if (!a) break;
        out.push_back(Ref<FiniteAction>(a));
    }
    return out;
}
}  // namespace tam_detail

using namespace engine::act;

TamAction TamMoveTo::applyMove(float d, float x, float y) { return moveTo(d, {x, y}); }
TamAction TamMoveBy::applyMove(float d, float dx, float dy) { return moveBy(d, {dx, dy}); }
TamAction TamScaleTo::applyScale(float d, float s) { return scaleTo(d, s); }
TamAction TamScaleTo::applyScale(float d, float sx, float sy) { return scaleTo(d, sx, sy); }
TamAction TamScaleBy::applyScale(float d, float s) { return scaleBy(d, s); }
TamAction TamScaleBy::applyScale(float d, float sx, float sy) { return scaleBy(d, sx, sy); }
TamAction TamRotateTo::applyRotate(float d, float degrees) { return rotateTo(d, degrees); }
TamAction TamRotateBy::applyRotate(float d, float degrees) { return rotateBy(d, degrees); }
TamAction TamJumpTo::applyJump(float d, float x, float y, float h, int jumps) { return jumpTo(d, {x, y}, h, jumps); }
TamAction TamJumpBy::applyJump(float d, float dx, float dy, float h, int jumps) { return jumpBy(d, {dx, dy}, h, jumps); }

TamAction TamSequence::applyWithList(engine::ActionList actions) { return sequence(std::move(actions)); }
// Goes through the variadic form, so nulls end the list here too: a null second leaves the first
// alone, a null first leaves an empty list even if second is set.
TamAction TamSequence::applyWithTwoActions(TamAction first, TamAction second) { return applySequence(first, second); }
TamAction TamSequence::applyWithArray(TamArray* actions) { return sequence(tam_detail::listFrom(actions)); }
TamAction TamSequence::applyWithVariableList(std::initializer_list<TamAction> actions) {
    return sequence(tam_detail::listFrom(actions));
}
TamAction TamSpawn::applyWithList(engine::ActionList actions) { return spawn(std::move(actions)); }
TamAction TamSpawn::applyWithTwoActions(TamAction first, TamAction second) { return applySpawn(first, second); }
TamAction TamSpawn::applyWithArray(TamArray* actions) { return spawn(tam_detail::listFrom(actions)); }
TamAction TamSpawn::applyWithVariableList(std::initializer_list<TamAction> actions) {
    return spawn(tam_detail::listFrom(actions));
}
// An endless repeat has no duration, so it comes back as a plain Action rather than the
// FiniteAction that the list builders collect.
Ref<engine::Action> TamRepeatForever::applyRepeatForever(TamAction action) { return repeatForever(action); }
TamAction TamRepeat::applyRepeat(TamAction action, unsigned times) { return repeat(action, times); }

TamAction TamEaseBackIn::applyAction(TamAction a) { return easeBackIn(a); }
TamAction TamEaseBackOut::applyAction(TamAction a) { return easeBackOut(a); }
TamAction TamEaseBackInOut::applyAction(TamAction a) { return easeBackInOut(a); }
TamAction TamEaseIn::applyEaseIn(TamAction a, float rate) { return easeIn(a, rate); }
TamAction TamEaseOut::applyEaseOut(TamAction a, float rate) { return easeOut(a, rate); }
TamAction TamEaseInOut::applyEaseInOut(TamAction a, float rate) { return easeInOut(a, rate); }
TamAction TamEaseElasticIn::applyAction(TamAction a, float period) { return easeElasticIn(a, period); }
TamAction TamEaseElasticOut::applyAction(TamAction a, float period) { return easeElasticOut(a, period); }
TamAction TamEaseElasticInOut::applyAction(TamAction a, float period) { return easeElasticInOut(a, period); }
TamAction TamEaseBounceIn::applyAction(TamAction a) { return easeBounceIn(a); }
TamAction TamEaseBounceOut::applyAction(TamAction a) { return easeBounceOut(a); }
TamAction TamEaseBounceInOut::applyAction(TamAction a) { return easeBounceInOut(a); }

TamAction TamDelayTime::applyDelayTime(float d) { return delay(d); }
TamAction TamShow::create() { return show(); }
TamAction TamHide::create() { return hide(); }
TamAction TamFadeIn::applyFadeIn(float d) { return fadeIn(d); }
TamAction TamFadeOut::applyFadeOut(float d) { return fadeOut(d); }
TamAction TamFadeTo::applyFade(float d, uint8_t opacity) { return fadeTo(d, opacity); }

// With b 0.5 and k 1.3 the targets are (0.65, 0.5), (0.5, 0.65), (0.65, 0.5) and (0.5, 0.5). Each
// is an absolute scale, so the last step restores b even if an earlier wobble was cut short.
TamAction TamPress::wobble(float b, float k) {
    return TamSequence::applySequence(scaleTo(0.1f, k * b, b), scaleTo(0.1f, b, k * b), scaleTo(0.1f, k * b, b),
                                      scaleTo(0.1f, b, b));
}

TamAction TamCallFunc::create(engine::Node* target, TamSelector selector) {
    return call([target, selector = std::move(selector)] { selector(target); });
}
// The node parameter is ignored: the sender is whichever node runs the action, known only at that
// moment.
TamAction TamCallFuncN::create(engine::Node*, TamSelector selector) {
    return callN([selector = std::move(selector)](engine::Node* runner) { selector(runner); });
}
// data is passed on untouched and not owned, so it has to stay valid as long as the action can
// run; the middle argument is fixed at 0.
TamAction TamCallFuncND::create(engine::Node*, TamSelector selector, void* data) {
    return callN([selector = std::move(selector), data](engine::Node* runner) { selector(runner, 0, data); });
}
// The closure's Ref keeps object alive as long as the closure exists. The sender is the object
// itself when it is a node and null otherwise, while the last argument carries it in either case.
TamAction TamCallFuncO::create(engine::Node*, TamSelector selector, Ref<engine::RefCounted> object) {
    return call([selector = std::move(selector), object] {
        selector(dynamic_cast<engine::Node*>(object.get()), 0, object.get());
    });
}
