// The action wrappers: one factory per action kind, each returning a new engine action.
// Durations in seconds; positions and scales in window units. Lists that end with a null
// elsewhere are plain argument lists here; a null among them still ends the list.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "engine/actions.h"
#include "kit/TamArray.h"
#include "kit/TamTimer.h"

namespace tam_detail {
using engine::ActionList;
using engine::FiniteAction;
using engine::Ref;

inline void collect(ActionList&, bool&) {}
template <class First, class... Rest>
void collect(ActionList& out, bool& open, First&& first, Rest&&... rest) {
    if constexpr (std::is_null_pointer_v<std::decay_t<First>>) {
        open = false;
    } else {
        Ref<FiniteAction> a(first);
        if (!a) open = false;
        if (open) out.push_back(a);
    }
    collect(out, open, std::forward<Rest>(rest)...);
}
template <class... A>
ActionList list(A&&... actions) {
    ActionList out;
    bool open = true;
    collect(out, open, std::forward<A>(actions)...);
    return out;
}
ActionList listFrom(std::initializer_list<Ref<FiniteAction>> actions);
ActionList listFrom(TamArray* actions);      // the array's finite actions, up to the first other object
}  // namespace tam_detail

using TamAction = engine::Ref<engine::FiniteAction>;

// ---- Motion ----------------------------------------------------------------------------------
struct TamMoveTo { static TamAction applyMove(float d, float x, float y); };
struct TamMoveBy { static TamAction applyMove(float d, float dx, float dy); };
struct TamScaleTo {
    static TamAction applyScale(float d, float s);
    static TamAction applyScale(float d, float sx, float sy);
};
struct TamScaleBy {
    static TamAction applyScale(float d, float s);
    static TamAction applyScale(float d, float sx, float sy);
};
struct TamRotateTo { static TamAction applyRotate(float d, float degrees); };
struct TamRotateBy { static TamAction applyRotate(float d, float degrees); };
struct TamJumpTo { static TamAction applyJump(float d, float x, float y, float height, int jumps); };
struct TamJumpBy { static TamAction applyJump(float d, float dx, float dy, float height, int jumps); };

// ---- Composition -----------------------------------------------------------------------------
struct TamSequence {
    template <class... A>
    static TamAction applySequence(A&&... actions) { return applyWithList(tam_detail::list(std::forward<A>(actions)...)); }
    static TamAction applyWithTwoActions(TamAction first, TamAction second);
    static TamAction applyWithArray(TamArray* actions);
    static TamAction applyWithVariableList(std::initializer_list<TamAction> actions);
    static TamAction applyWithList(engine::ActionList actions);
};
struct TamSpawn {
    template <class... A>
    static TamAction applySpawn(A&&... actions) { return applyWithList(tam_detail::list(std::forward<A>(actions)...)); }
    static TamAction applyWithTwoActions(TamAction first, TamAction second);
    static TamAction applyWithArray(TamArray* actions);
    static TamAction applyWithVariableList(std::initializer_list<TamAction> actions);
    static TamAction applyWithList(engine::ActionList actions);
};
struct TamRepeatForever { static engine::Ref<engine::Action> applyRepeatForever(TamAction action); };
struct TamRepeat { static TamAction applyRepeat(TamAction action, unsigned times); };

// ---- Easings ---------------------------------------------------------------------------------
struct TamEaseBackIn { static TamAction applyAction(TamAction action); };
struct TamEaseBackOut { static TamAction applyAction(TamAction action); };
struct TamEaseBackInOut { static TamAction applyAction(TamAction action); };
struct TamEaseIn { static TamAction applyEaseIn(TamAction action, float rate); };
struct TamEaseOut { static TamAction applyEaseOut(TamAction action, float rate); };
struct TamEaseInOut { static TamAction applyEaseInOut(TamAction action, float rate); };
struct TamEaseElasticIn { static TamAction applyAction(TamAction action, float period = 0.3f); };
struct TamEaseElasticOut { static TamAction applyAction(TamAction action, float period = 0.3f); };
struct TamEaseElasticInOut { static TamAction applyAction(TamAction action, float period = 0.3f); };
struct TamEaseBounceIn { static TamAction applyAction(TamAction action); };
struct TamEaseBounceOut { static TamAction applyAction(TamAction action); };
struct TamEaseBounceInOut { static TamAction applyAction(TamAction action); };

// ---- Instant and timing ----------------------------------------------------------------------
struct TamDelayTime { static TamAction applyDelayTime(float d); };
struct TamShow { static TamAction create(); };
struct TamHide { static TamAction create(); };
struct TamFadeIn { static TamAction applyFadeIn(float d); };
struct TamFadeOut { static TamAction applyFadeOut(float d); };
struct TamFadeTo { static TamAction applyFade(float d, uint8_t opacity); };

// The press wobble of a button's menu: four 0.1 s scale-to steps, to (k*b, b), (b, k*b),
// (k*b, b), then (b, b), where b is the menu's resting scale (k is 1.1, thumbnails use 1.3).
struct TamPress { static TamAction wobble(float b, float k = 1.1f); };

// ---- Call-backs ------------------------------------------------------------------------------
// The selector runs when the action is reached. `target` is the object the selector was made on;
// it must outlive the action (normally the layer that owns the node running it).
struct TamCallFunc { static TamAction create(engine::Node* target, TamSelector selector); };     // sender: target
struct TamCallFuncN { static TamAction create(engine::Node* target, TamSelector selector); };    // sender: the runner
struct TamCallFuncND { static TamAction create(engine::Node* target, TamSelector selector, void* data); };
struct TamCallFuncO {                                                                             // object kept alive
    static TamAction create(engine::Node* target, TamSelector selector, engine::Ref<engine::RefCounted> object);
};
