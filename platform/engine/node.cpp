// The scene graph node: tree upkeep, the cached local transform, lifecycle, and the node's own
// actions and timers (kept here, ticked by the scheduler while the node is running).
#include "node.h"

#include <algorithm>

#include "actions.h"
#include "batcher.h"
#include "context.h"
#include "log.h"
#include "scheduler.h"
#include "sprite.h"
#include "timers_internal.h"

namespace engine {

namespace {
// Grows with each add or reorder in the process, so a larger arrival_ means placed later. It is
// plain, unlocked state, which ties tree changes to one thread at a time.
unsigned long gArrival = 0;
unsigned long gTimerSeq = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

Ref<Node> Node::create() { return make<Node>(); }

Node::Node() = default;

// Children may be held by other Refs and outlive this node, so their back pointers are cleared.
// Timer entries are ref-counted too; marking them dead and dropping their node pointer keeps a
// leftover entry from reaching a destroyed node.
Node::~Node() {
    for (auto& c : children_) c->parent_ = nullptr;
    if (timers_) {
        if (timers_->attached && timers_->scheduler) timers_->scheduler->detach(this);
        for (auto& e : timers_->timers) { e->dead = true; e->node = nullptr; }
        for (auto& a : timers_->actions)
            if (a) a->stop();
        delete timers_;
    }
}

// Climbs to the root on each call, so the cost grows with depth. A tree whose root is not a Scene
// yields null, which callers must expect.
Context* Node::context() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    auto* scene = dynamic_cast<const Scene*>(root);
    return scene ? scene->sceneContext() : nullptr;
}

// The scheduler of a running node: the one it is attached to, else its scene's director's.
Scheduler* Node::runningScheduler() {
    // The stored scheduler is preferred because it is the one that must be told about changes, and
    // it needs no walk up the tree.
    if (timers_ && timers_->attached) return timers_->scheduler;
    Context* c = context();
    return c ? &c->scheduler : nullptr;
}

Node::Timers& Node::timers() {
    // Made on first use, so nodes without actions, timers or updates carry only a null pointer.
    // Methods that only read or stop things test that pointer instead of calling this.
    if (!timers_) timers_ = new Timers;
    return *timers_;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Tree
//--------------------------------------------------------------------------------------------------

void Node::insertChild(Ref<Node> child) {
    // Finds the first sibling with a greater z, so equals keep their order of arrival. With z
    // values 0, 0, 5 a new child of z 0 goes in at index 2. The z must be set before this call,
    // and visit relies on the sorting.
    auto at = std::upper_bound(children_.begin(), children_.end(), child->zOrder_,
                               [](int z, const Ref<Node>& c) { return z < c->zOrder_; });
    children_.insert(at, std::move(child));
}

void Node::addChild(Ref<Node> child, int zOrder, int tag) {
    if (!child) { ENGINE_SOFT_ASSERT(false, "addChild: the child is null"); return; }
    if (child->parent_) {
        ENGINE_SOFT_ASSERT(false, "addChild: the child already has a parent; remove it from there first");
        return;
    }
    if (child.get() == this) { ENGINE_SOFT_ASSERT(false, "addChild: a node cannot be its own child"); return; }
    child->zOrder_ = zOrder;
    // Without a tag argument the child keeps the tag it already had.
    if (tag != kNoTag) child->tag_ = tag;
    child->arrival_ = ++gArrival;
    child->parent_ = this;
    // The move on the next line empties child, so the pointer is taken first.
    Node* c = child.get();
    insertChild(std::move(child));
    // The hooks run once the child is linked and in the list, so context() already reaches the
    // scene from inside onEnter. If this node is not running, its own onEnter brings the child in
    // later.
    if (running_) {
        c->onEnter();
        c->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // The list may hold the last reference; this one keeps the child alive through its hooks and
    // the erase.
    Ref<Node> keep(child);
    // The hooks run while parent_ is still set, so the child can still find its context as it
    // leaves.
    if (running_ || child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // With cleanup false, timers and actions stay on the child and go on when it is added to a
    // running tree again.
    if (cleanup) child->cleanup();
    // onExit or cleanup may have run code that already removed it.
    auto it = std::find(children_.begin(), children_.end(), keep);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = childByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The list is emptied before any hook runs, so code called from onExit or cleanup sees no
    // children here and cannot disturb the loop.
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) {
        if (c->running_) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
        // Cleared last, so the hooks above can still climb to the scene.
        c->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Moves the child within the list without exit or enter hooks, so its timers and actions are
// untouched.
void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), Ref<Node>(child));
    if (it == children_.end()) return;
    Ref<Node> keep = std::move(*it);
    children_.erase(it);
    child->zOrder_ = zOrder;
    child->arrival_ = ++gArrival;   // re-ordered children go last among equals
    insertChild(std::move(keep));
}

Node* Node::childByTag(int tag) const {
    // Looks at direct children only, in drawing order, so the lowest z wins among equal tags.
    // Asking for kNoTag finds the first untagged child.
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Geometry
//--------------------------------------------------------------------------------------------------

Affine Node::nodeToParent() const {
    // Setters that change the transform only raise dirty_; the matrix is rebuilt here on demand. A
    // new field that affects it must raise the flag too, or this returns a stale matrix.
    if (!dirty_) return local_;
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    float px = position_.x, py = position_.y;
    // Adds back the unscaled anchor offset that is subtracted below, so at scale 1 without
    // rotation the origin lands exactly on the position.
    if (ignoreAnchor_) { px += ax; py += ay; }
    float a = scaleX_, b = 0, c = 0, d = scaleY_;
    if (rotation_ != 0) {
        float r = rotation_ * kDegToRad;
        float cs = std::cos(r), sn = std::sin(r);
        // Clockwise with y up.
        a = cs * scaleX_; b = -sn * scaleX_;
        c = sn * scaleY_; d = cs * scaleY_;
    }
    // The translation is chosen so the anchor lands on the position. Size 100x50, anchor (0.5,
    // 0.5), scale 2, position (10, 20): ax is 50 and ay 25, the translation is (-90, -30), and the
    // centre (50, 25) maps to (10, 20).
    local_ = {a, b, c, d, px - (a * ax + c * ay), py - (b * ax + d * ay)};
    dirty_ = false;
    return local_;
}

Affine Node::nodeToWorld() const {
    Affine m = nodeToParent();
    // Applies the nearest parent first and the root last. Only local matrices are cached, so
    // moving a parent needs no flag on its descendants.
    for (const Node* p = parent_; p; p = p->parent_) m = m.then(p->nodeToParent());
    return m;
}

Rect Node::boundingBox() const {
    return nodeToParent().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Actions
//--------------------------------------------------------------------------------------------------

Action* Node::runAction(Ref<Action> action) {
    if (!action) { ENGINE_SOFT_ASSERT(false, "runAction: the action is null"); return nullptr; }
    Timers& t = timers();
    Action* a = action.get();
    // The list takes over the reference, so the returned pointer is borrowed and good only while
    // the node still holds the action.
    t.actions.push_back(std::move(action));
    a->start(this);
    // A node outside the running scene just keeps the started action; onEnter attaches it later.
    if (running_)
        if (Scheduler* s = runningScheduler()) t.attached ? s->actionsAdded(this) : s->attach(this);
    return a;
}

void Node::stopAllActions() {
    if (!timers_) return;
    Timers& t = *timers_;
    auto old = t.actions;   // stop() may run code; work on a copy
    // While the list is being stepped, slots are emptied rather than removed, so the walk over it
    // keeps its place; holes records that there are empty slots to drop.
    if (t.stepping) {
        for (auto& a : t.actions) a = nullptr;
        t.holes = true;
    } else {
        t.actions.clear();
    }
    for (auto& a : old)
        if (a) a->stop();
}

void Node::stopAction(Action* action) {
    if (!timers_ || !action) return;
    Timers& t = *timers_;
    for (auto& a : t.actions) {
        if (a.get() != action) continue;
        // Keeps the action alive once its slot is emptied, since stop() is called on it
        // afterwards.
        Ref<Action> hold = a;
        a = nullptr;
        t.holes = true;
        t.compactActions();
        hold->stop();
        return;
    }
}

void Node::stopActionByTag(int tag) {
    if (!timers_) return;
    // Stops the first match only and returns at once, because stopAction may change the list being
    // walked.
    for (auto& a : timers_->actions)
        if (a && a->tag() == tag) { stopAction(a.get()); return; }
}

int Node::runningActionCount() const {
    if (!timers_) return 0;
    // Stopped actions can leave empty slots behind, so the size of the list would count too many.
    return int(std::count_if(timers_->actions.begin(), timers_->actions.end(),
                             [](const Ref<Action>& a) { return bool(a); }));
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Timers
//--------------------------------------------------------------------------------------------------

void Node::schedule(const std::string& key, Callback fn, float interval, unsigned repeat, float delay) {
    Timers& t = timers();
    for (auto& e : t.timers) {
        if (e->key == key && !e->dead) {
            // The pending timer wins: the new callback, repeat count and delay are dropped. A
            // negative interval counts as 0.
            e->interval = std::max(0.0f, interval);
            return;
        }
    }
    Ref<TimerEntry> e = make<TimerEntry>();
    e->node = this;
    e->key = key;
    e->fn = std::move(fn);
    e->interval = std::max(0.0f, interval);
    e->repeat = repeat;
    e->delay = std::max(0.0f, delay);
    // The first wait is the delay if there is one, otherwise a full interval. Interval 2 with no
    // delay first waits 2; with delay 0.5 it first waits 0.5.
    e->wait = e->delay > 0 ? e->delay : e->interval;
    e->seq = ++gTimerSeq;
    t.timers.push_back(e);
    if (running_)
        if (Scheduler* s = runningScheduler()) t.attached ? s->timerAdded(e.get()) : s->attach(this);
}

void Node::scheduleOnce(const std::string& key, Callback fn, float delay) {
    schedule(key, std::move(fn), 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    if (!timers_) return;
    auto& list = timers_->timers;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->key == key) {
            (*it)->dead = true;
            // The erase invalidates the iterator, hence the return straight after it. One match is
            // enough, as schedule keeps live keys unique.
            list.erase(it);
            return;
        }
    }
}

void Node::unscheduleAllCallbacks() {
    if (!timers_) return;
    for (auto& e : timers_->timers) e->dead = true;
    timers_->timers.clear();
    unscheduleUpdate();
}

// Covers keyed timers only; the per-frame update is not reported here.
bool Node::isScheduled(const std::string& key) const {
    if (!timers_) return false;
    for (auto& e : timers_->timers)
        if (e->key == key && !e->dead) return true;
    return false;
}

void Node::scheduleUpdate() {
    Timers& t = timers();
    // The flag is kept even when the node is not running, so update can be requested at
    // construction and takes effect on entering the scene.
    t.update = true;
    if (running_)
        if (Scheduler* s = runningScheduler()) t.attached ? s->updateAdded(this) : s->attach(this);
}

void Node::unscheduleUpdate() {
    if (!timers_) return;
    timers_->update = false;
    // A slot of 0 or more means the scheduler lists this node for updates and has to be told.
    if (timers_->updateSlot >= 0)
        if (Scheduler* s = runningScheduler()) s->updateRemoved(this);
}

// Only sets a flag: the node stays attached and its timers keep their remaining time.
void Node::pauseSchedulerAndActions() { paused_ = true; }
void Node::resumeSchedulerAndActions() { paused_ = false; }

//--------------------------------------------------------------------------------------------------
// [SECTION] Lifecycle
//--------------------------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are entered, so a child added by one of their hooks is entered by
    // addChild; the running_ test below then skips it.
    running_ = true;
    if (timers_)
        if (Scheduler* s = runningScheduler()) s->attach(this);
    // Walks by index and rereads the size because hooks may add or remove children; the Ref keeps
    // the current one alive during its call.
    for (size_t i = 0; i < children_.size(); ++i) {
        Ref<Node> c = children_[i];
        if (!c->running_) c->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < children_.size(); ++i) {
        Ref<Node> c = children_[i];
        c->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < children_.size(); ++i) {
        Ref<Node> c = children_[i];
        c->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    running_ = false;
    // Detaches but deletes nothing: timers and actions remain for a later onEnter, and cleanup is
    // what drops them.
    if (timers_ && timers_->attached && timers_->scheduler) timers_->scheduler->detach(this);
    for (size_t i = 0; i < children_.size(); ++i) {
        Ref<Node> c = children_[i];
        if (c->running_) c->onExit();
    }
}

// Leaves the node usable: it can schedule and run actions again afterwards.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < children_.size(); ++i) {
        Ref<Node> c = children_[i];
        c->cleanup();
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Drawing
//--------------------------------------------------------------------------------------------------

void Node::visit(DrawContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    Affine world = nodeToParent().then(parentToWorld);
    // The count is read once, so the child list must not shrink during drawing. Sorting by z puts
    // the negative ones first, which lets a single index serve both loops.
    size_t i = 0, n = children_.size();
    for (; i < n && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(ctx, world, parentOpacity);
    // Multiplies the two opacities with rounding: 128 and 128 give (16384 + 127) / 255 = 64, and
    // 255 with 255 stays 255. Children receive parentOpacity unchanged, so this node's own opacity
    // does not fade them.
    draw(ctx, world, uint8_t((unsigned(opacity_) * parentOpacity + 127) / 255));
    for (; i < n; ++i) children_[i]->visit(ctx, world, parentOpacity);
}

}  // namespace engine
