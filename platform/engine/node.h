// The scene graph node: a tree of children ordered by z then order of addition, a local
// transform, visibility and colour, plus the node's own timers and actions.
// A parent owns its children (Ref); a node owns its actions and timers, which end when the
// node leaves the running scene (cleanup) or is destroyed, so no callback outlives its node.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "geometry.h"
#include "ref.h"

namespace engine {

class Action;
class Director;
class Renderer;
struct Context;
struct DrawContext;
class Scheduler;

constexpr int kNoTag = -1;
constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

class Node : public RefCounted {
public:
    static Ref<Node> create();
    Node();
    ~Node() override;

    //----------------------------------------------------------------------------------------------
    // [SECTION] Tree
    //----------------------------------------------------------------------------------------------
    virtual void addChild(Ref<Node> child, int zOrder = 0, int tag = kNoTag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int zOrder);
    Node* childByTag(int tag) const;                       // first child with the tag, or null
    const std::vector<Ref<Node>>& children() const { return children_; }
    Node* parent() const { return parent_; }
    bool isRunning() const { return running_; }            // in the running scene
    // The director's parts, through the scene at the root of the node's tree (null while the
    // tree has no scene a director runs).
    Context* context() const;

    //----------------------------------------------------------------------------------------------
    // [SECTION] Properties
    //----------------------------------------------------------------------------------------------
    Vec2 position() const { return position_; }
    virtual void setPosition(Vec2 p) { position_ = p; dirty_ = true; }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    float scale() const { return scaleX_; }                // meaningful when both agree
    void setScale(float s) { scaleX_ = scaleY_ = s; dirty_ = true; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; dirty_ = true; }
    void setScaleX(float s) { scaleX_ = s; dirty_ = true; }
    void setScaleY(float s) { scaleY_ = s; dirty_ = true; }
    float rotation() const { return rotation_; }           // degrees, clockwise
    void setRotation(float deg) { rotation_ = deg; dirty_ = true; }
    Vec2 anchorPoint() const { return anchor_; }           // 0..1 of the content size
    void setAnchorPoint(Vec2 a) { anchor_ = a; dirty_ = true; }
    // Layers and scenes place their origin (not their anchor) at the position; they still
    // scale and rotate about the anchor.
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorForPosition(bool v) { ignoreAnchor_ = v; dirty_ = true; }
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) { contentSize_ = s; dirty_ = true; }
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    int zOrder() const { return zOrder_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // Opacity and colour; sprites and layers draw with them, plain nodes pass them on to
    // nothing (children keep their own).
    virtual uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    virtual Color3 color() const { return color_; }
    virtual void setColor(Color3 c) { color_ = c; }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Geometry
    //----------------------------------------------------------------------------------------------
    Affine nodeToParent() const;
    Affine parentToNode() const { return nodeToParent().inverse(); }
    Affine nodeToWorld() const;
    Affine worldToNode() const { return nodeToWorld().inverse(); }
    Vec2 toWorld(Vec2 local) const { return nodeToWorld().apply(local); }
    Vec2 toNode(Vec2 world) const { return worldToNode().apply(world); }
    // The content rectangle (0, 0, width, height) through this node's transform, in the
    // parent's space, as an axis-aligned box.
    Rect boundingBox() const;

    //----------------------------------------------------------------------------------------------
    // [SECTION] Actions (the node owns them)
    //----------------------------------------------------------------------------------------------
    Action* runAction(Ref<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    int runningActionCount() const;

    //----------------------------------------------------------------------------------------------
    // [SECTION] Timers (the node owns them)
    //----------------------------------------------------------------------------------------------
    // A timer is named by a key (the callback's name). Scheduling a key that is already
    // scheduled keeps the pending timer and its remaining time; only the interval changes.
    using Callback = std::function<void(float dt)>;
    void schedule(const std::string& key, Callback fn, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(const std::string& key, Callback fn, float delay);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();                          // timers and per-frame update
    bool isScheduled(const std::string& key) const;
    void scheduleUpdate();                                  // update(dt) every frame
    void unscheduleUpdate();
    virtual void update(float dt) {}

    // Pausing stops this node's timers and actions from advancing (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    bool isPaused() const { return paused_; }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Lifecycle
    //----------------------------------------------------------------------------------------------
    virtual void onEnter();            // joined the running scene (children follow)
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();             // left the running scene (children follow)
    virtual void cleanup();            // drop timers and actions, recursively

    //----------------------------------------------------------------------------------------------
    // [SECTION] Drawing
    //----------------------------------------------------------------------------------------------
    // Visits children with z < 0, draws itself, then the rest; invisible nodes are skipped.
    virtual void visit(DrawContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity);
    virtual void draw(DrawContext& ctx, const Affine& nodeToWorld, uint8_t opacity) {}

    // Name of the class for traces and logs ("Sprite", "Bath_View", ...).
    virtual const char* typeName() const { return "Node"; }

protected:
    std::vector<Ref<Node>> children_;
    Node* parent_ = nullptr;
    Vec2 position_;
    Vec2 anchor_{0, 0};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool running_ = false;
    bool paused_ = false;
    mutable bool dirty_ = true;
    int zOrder_ = 0;
    int tag_ = kNoTag;
    unsigned long arrival_ = 0;        // order of addition among siblings
    uint8_t opacity_ = 255;
    Color3 color_;

    struct Timers;                     // private to the scheduler
    friend class Scheduler;
    Timers* timers_ = nullptr;         // actions, timers, update flag; made on first use
    mutable Affine local_;             // nodeToParent, valid while dirty_ is false
    Timers& timers();
    Scheduler* runningScheduler();
    void insertChild(Ref<Node> child); // keeps children_ sorted by z, then arrival
};

}  // namespace engine
