// The frame's clock work. Lists hold borrowed node pointers; a node clears its own slots when it
// leaves the running scene or dies, so a pass never reaches a node that is gone. Everything a
// callback may do to the lists (add, remove, destroy) only marks slots; the lists are compacted
// after the pass.
#include "scheduler.h"

#include <algorithm>

#include "timers_internal.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;   // float steps of 1/60 land a hair short or long
}

void Node::Timers::compactActions() {
    if (stepping || !holes) return;
    actions.erase(std::remove(actions.begin(), actions.end(), Ref<Action>()), actions.end());
    holes = false;
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Nodes still attached when the director goes (held outside any scene) let go of it here.
    for (Node* n : attached_) {
        n->timers_->actionSlot = n->timers_->updateSlot = -1;
        n->timers_->attached = false;
        n->timers_->scheduler = nullptr;
    }
    for (auto* list : {&timers_, &pending_})
        for (auto& e : *list) {
            e->listed = false;
            e->active = false;
        }
}

int Scheduler::actionNodeCount() const {
    return int(std::count_if(actionNodes_.begin(), actionNodes_.end(), [](Node* n) { return n != nullptr; }));
}

int Scheduler::timerCount() const {
    int n = 0;
    for (auto& e : timers_) n += (!e->dead && e->active);
    for (auto& e : pending_) n += (!e->dead && e->active);
    return n;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Node-facing
//--------------------------------------------------------------------------------------------------

void Scheduler::attach(Node* node) {
    Node::Timers& t = node->timers();
    if (t.attached) return;
    t.attached = true;
    t.scheduler = this;
    attached_.insert(node);
    if (!t.actions.empty()) actionsAdded(node);
    if (t.update) updateAdded(node);
    for (auto& e : t.timers) timerAdded(e.get());
}

void Scheduler::detach(Node* node) {
    Node::Timers* t = node->timers_;
    if (!t || !t->attached) return;
    t->attached = false;
    t->scheduler = nullptr;
    attached_.erase(node);
    if (t->actionSlot >= 0) { actionNodes_[size_t(t->actionSlot)] = nullptr; t->actionSlot = -1; holes_ = true; }
    if (t->updateSlot >= 0) { updateNodes_[size_t(t->updateSlot)] = nullptr; t->updateSlot = -1; holes_ = true; }
    for (auto& e : t->timers) e->active = false;
    holes_ = true;
}

void Scheduler::actionsAdded(Node* node) {
    Node::Timers& t = *node->timers_;
    if (!t.attached || t.actionSlot >= 0) return;
    t.actionSlot = int(actionNodes_.size());
    actionNodes_.push_back(node);
}

void Scheduler::updateAdded(Node* node) {
    Node::Timers& t = *node->timers_;
    if (!t.attached || t.updateSlot >= 0) return;
    t.updateSlot = int(updateNodes_.size());
    updateNodes_.push_back(node);
}

void Scheduler::updateRemoved(Node* node) {
    Node::Timers* t = node->timers_;
    if (!t || t->updateSlot < 0) return;
    updateNodes_[size_t(t->updateSlot)] = nullptr;
    t->updateSlot = -1;
    holes_ = true;
}

void Scheduler::timerAdded(TimerEntry* e) {
    e->active = true;
    if (e->listed) return;
    e->listed = true;
    if (ticking_) pending_.push_back(Ref<TimerEntry>(e));
    else insertTimer(e);
}

void Scheduler::insertTimer(TimerEntry* e) {
    auto at = std::upper_bound(timers_.begin(), timers_.end(), e->seq,
                               [](unsigned long seq, const Ref<TimerEntry>& x) { return seq < x->seq; });
    timers_.insert(at, Ref<TimerEntry>(e));
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The frame
//--------------------------------------------------------------------------------------------------

void Scheduler::tick(float dt) {
    if (paused_) return;
    ticking_ = true;

    // Actions of every node.
    for (size_t i = 0, n = actionNodes_.size(); i < n; ++i) {
        Node* node = actionNodes_[i];
        if (node && !node->paused_) stepActions(node, dt);
    }

    // Per-frame updates.
    for (size_t i = 0, n = updateNodes_.size(); i < n; ++i) {
        Node* node = updateNodes_[i];
        if (!node || node->paused_) continue;
        Ref<Node> keep(node);
        node->update(dt);
    }

    // Timers, in order of scheduling.
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        TimerEntry* e = timers_[i].get();
        if (e->dead || !e->active || !e->node || e->node->paused_) continue;
        fire(e, dt);
    }

    ticking_ = false;
    compact();
}

void Scheduler::stepActions(Node* node, float dt) {
    Ref<Node> keep(node);   // an action may remove its node; it dies after the loop
    Node::Timers& t = *node->timers_;
    ++t.stepping;
    for (size_t i = 0, n = t.actions.size(); i < n; ++i) {
        if (node->paused_ || !t.attached) break;
        Action* a = t.actions[i].get();
        if (!a) continue;
        Ref<Action> hold(a);
        a->step(dt);
        if (t.actions[i].get() == a && a->isDone()) {
            t.actions[i] = nullptr;
            t.holes = true;
            a->stop();
        }
    }
    --t.stepping;
    t.compactActions();
    if (t.actions.empty() && t.actionSlot >= 0) {
        actionNodes_[size_t(t.actionSlot)] = nullptr;
        t.actionSlot = -1;
        holes_ = true;
    }
}

void Scheduler::fire(TimerEntry* e, float dt) {
    e->elapsed += dt;
    if (e->elapsed + kTimeEpsilon < e->wait) return;
    double passed = e->elapsed;
    // Keep the phase: what lies beyond the due time counts towards the next call, but a long
    // frame never makes a burst of calls.
    e->elapsed = e->wait > 0 ? std::min(std::max(0.0, e->elapsed - e->wait), e->interval) : 0;
    e->wait = e->interval;
    ++e->fired;
    Ref<TimerEntry> hold(e);
    Ref<Node> keep(e->node);
    if (e->repeat != kRepeatForever && e->fired > e->repeat) {
        // Used up: gone from the node before the call, so the callback may schedule the key anew.
        e->dead = true;
        auto& list = e->node->timers_->timers;
        list.erase(std::remove(list.begin(), list.end(), hold), list.end());
    }
    Node::Callback fn = e->fn;   // the callback may unschedule (and so free) its own entry
    fn(float(passed));
}

void Scheduler::compact() {
    if (holes_) {
        auto squeeze = [](std::vector<Node*>& v, bool update) {
            size_t w = 0;
            for (size_t r = 0; r < v.size(); ++r) {
                if (!v[r]) continue;
                Node::Timers& t = *v[r]->timers_;
                (update ? t.updateSlot : t.actionSlot) = int(w);
                v[w++] = v[r];
            }
            v.resize(w);
        };
        squeeze(actionNodes_, false);
        squeeze(updateNodes_, true);
        holes_ = false;
    }
    bool anyGone = false;
    for (auto& e : timers_)
        if (e->dead || !e->active) { anyGone = true; break; }
    if (anyGone) {
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                     [](const Ref<TimerEntry>& e) {
                                         if (!e->dead && e->active) return false;
                                         e->listed = false;
                                         return true;
                                     }),
                      timers_.end());
    }
    if (!pending_.empty()) {
        auto moved = std::move(pending_);
        pending_.clear();
        for (auto& e : moved) {
            if (e->dead || !e->active) { e->listed = false; continue; }
            insertTimer(e.get());
        }
    }
}

}  // namespace engine
