// The thumbnail strip: a colour layer holding a column of children that the finger drags along
// one axis. Released, it glides on at 96 % of its speed per frame and, pulled past its limits,
// is eased back by half the remaining distance each frame. Velocities are per frame.
// Touches are targeted at priority 0 and never swallowed, so the menu inside sees them too.
#pragma once
#include <vector>

#include "engine/sprite.h"
#include "engine/touch.h"
#include "kit/TamNode.h"

enum SlideDirection { SlideDirectionVertical = 0, SlideDirectionHorizontal = 1 };

enum Alignment {
    AlignmentCenter = 0,      // anchor (0.5, 0.5) at the middle
    AlignmentLeft = 1,        // anchor (0, 0.5) at the left margin
    AlignmentRight = 2,       // anchor (1, 0.5) at the right margin
    AlignmentTop = 3,         // anchor (0.5, 1)
    AlignmentBottom = 4,      // anchor (0.5, 0)
};

class SlidingLayer : public TamNodeOps<engine::ColorLayer>, public engine::TargetedTouchHandler {
public:
    // Return states: 0 free, 1 returning downwards, -1 upwards; 2 and 3 mirror them on x
    // (2 returning leftwards, 3 rightwards).
    enum { kFree = 0, kReturnDown = 1, kReturnUp = -1, kReturnLeft = 2, kReturnRight = 3 };

    // direction takes a SlideDirection or its plain value (0 vertical, 1 horizontal).
    // Null if initialisation fails.
    static engine::Ref<SlidingLayer> create(int direction, engine::Size contentSize, engine::Rect visibleRect,
                                            engine::Color4 color);
    virtual bool initSlidingLayer(int direction, engine::Size contentSize, engine::Rect visibleRect,
                                  engine::Color4 color);
    // Appends the node below (vertical) or after (horizontal) the children added so far;
    // the k-th child gets tag k.
    void addChildWithSize(engine::Ref<engine::Node> node, engine::Size size, int alignment);

    void update(float dt) override;

    // ---- Touches --------------------------------------------------------------------------
    void onEnter() override;
    void onExit() override;
    void registerTouchHandling() override;
    void unregisterTouchHandling() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;   // ends a drag like a lift

    // Whether what the strip holds shows at the world point: inside the visible rectangle and
    // not under a picture drawn after the strip (a shelf, a panel piece, a bar across its end).
    // Its thumbnails take a touch only where this holds, so a hidden one is never chosen.
    bool showsAt(engine::Vec2 world) const;

    // ---- State, for tests and rooms -------------------------------------------------------
    SlideDirection direction() const { return direction_; }
    engine::Rect visibleRect() const { return rect_; }
    float velocity() const { return velocity_; }
    int returnState() const { return state_; }
    bool isDragging() const { return dragging_; }
    int childCount() const { return count_; }
    float marginV() const { return marginV_; }
    float marginH() const { return marginH_; }

    const char* typeName() const override { return "SlidingLayer"; }

protected:
    SlidingLayer() = default;
    void updateVertical();
    void updateHorizontal();

    SlideDirection direction_ = SlideDirectionVertical;
    engine::Rect rect_;
    float marginV_ = 0, marginH_ = 0;
    int count_ = 0;
    bool dragging_ = false;
    bool targeted_ = false;
    engine::Vec2 lastTouch_;
    float lastPos_ = 0;
    float velocity_ = 0;
    int state_ = kFree;
    std::vector<engine::Node*> stacked_;          // added with addChildWithSize, owned as children
};
