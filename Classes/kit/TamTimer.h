// Scheduling through the kit, and how the game names a callback ("selector").
//
// A selector is a TamSelector: the callback's name plus a callable. The name is the timer key,
// so scheduling the same name twice on a node keeps the pending timer (and its remaining time),
// and TamUnschedule(node, TAM_SELECTOR(func_x)) cancels exactly that timer. Inside a member
// function, TAM_SELECTOR(func_x) binds `this` and takes "func_x" as the name. The member may take
// nothing, the frame time (float), the sender (any node pointer type, cast on the way in), or
// the sender and a data pointer; the thunk calls whichever shape it has. A selector made on a
// layer must only be handed to nodes that the layer owns, so it never outlives its target.
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/node.h"

struct TamSelector {
    using Fn = std::function<void(engine::Node* sender, float dt, void* data)>;
    std::string name;
    Fn fn;

    TamSelector() = default;
    TamSelector(std::string n, Fn f) : name(std::move(n)), fn(std::move(f)) {}
    explicit operator bool() const { return bool(fn); }
    void operator()(engine::Node* sender = nullptr, float dt = 0, void* data = nullptr) const {
        if (fn) fn(sender, dt, data);
    }
};

namespace tam_detail {

template <class P>
P castArg(engine::Node* sender, float dt, void* data) {
    if constexpr (std::is_arithmetic_v<P>) {
        return static_cast<P>(dt);
    } else if constexpr (std::is_pointer_v<P> &&
                         std::is_base_of_v<engine::Node, std::remove_cv_t<std::remove_pointer_t<P>>>) {
        return dynamic_cast<P>(sender);
    } else if constexpr (std::is_pointer_v<P>) {
        return static_cast<P>(static_cast<void*>(sender));
    } else {
        static_assert(std::is_pointer_v<P>, "a selector takes nothing, a float, or a pointer");
    }
}

template <class C, class B, class R>
void invoke(C* self, R (B::*f)(), engine::Node*, float, void*) { (self->*f)(); }

template <class C, class B, class R, class P>
void invoke(C* self, R (B::*f)(P), engine::Node* sender, float dt, void* data) {
    (self->*f)(castArg<P>(sender, dt, data));
}

template <class C, class B, class R, class P, class Q>
void invoke(C* self, R (B::*f)(P, Q), engine::Node* sender, float, void* data) {
    (self->*f)(castArg<P>(sender, 0, nullptr), static_cast<Q>(data));
}

}  // namespace tam_detail

#define TAM_SELECTOR(func)                                                                     \
    ::TamSelector(#func, [this](::engine::Node* tamSender_, float tamDt_, void* tamData_) {    \
        ::tam_detail::invoke(this, &std::remove_pointer_t<decltype(this)>::func, tamSender_,   \
                             tamDt_, tamData_);                                                \
    })

// The node's own scheduler calls, with the selector's name as the key.
struct TamTimer {
    // ---- Timers ---------------------------------------------------------------------------
    static void TamSchedule(engine::Node* node, const TamSelector& selector);                  // every frame
    static void TamSchedule(engine::Node* node, const TamSelector& selector, float interval);
    static void TamSchedule(engine::Node* node, const TamSelector& selector, float interval,
                            unsigned repeat, float delay);
    static void TamScheduleOnce(engine::Node* node, const TamSelector& selector, float delay);
    static void TamUnschedule(engine::Node* node, const TamSelector& selector);
    static void TamUnschedule(engine::Node* node, const std::string& name);
    static void TamUnscheduleAllSelectors(engine::Node* node);                                  // timers and update

    // ---- Pausing and the per-frame update -------------------------------------------------
    static void TamPauseSchedulerAndActions(engine::Node* node);
    static void TamResumeSchedulerAndActions(engine::Node* node);
    static void TamScheduleUpdate(engine::Node* node);
    static void TamUnscheduleUpdate(engine::Node* node);
    static void TamUpdate(engine::Node* node, float dt);                                        // calls update(dt) now
};
