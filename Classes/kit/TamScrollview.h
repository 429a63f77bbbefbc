// The paged tool row: a layer holding one menu of equal-sized items in a row (or column).
// The rooms use the horizontal row with TamScrollingMenu_MyRequire, which fires an item the
// moment a finger touches it, and switch dragging off at once (offScrolling(true)).
// With dragging on, the row follows the finger along its axis and, released, settles with an
// eased move on the nearest item stride inside its limits.
#pragma once
#include <vector>

#include "engine/menu.h"
#include "engine/touch.h"
#include "kit/TamArray.h"
#include "kit/TamMenuTouch.h"
#include "kit/TamNode.h"

enum SlideDirection1 { SlideDirection1Vertical = 0, SlideDirection1Horizontal = 1 };

// Fires on touch-began, like TamBeganMenu; targeted at priority 0, not swallowing.
class TamScrollingMenu_MyRequire : public TamSharedTouchMenu<TamNodeOps<engine::Menu>> {
public:
    template <class... Items>
    static engine::Ref<TamScrollingMenu_MyRequire> create(Items&&... items) {
        return createWithArray(TamArray::setObjects(std::forward<Items>(items)...));
    }
    static engine::Ref<TamScrollingMenu_MyRequire> createWithItems(engine::MenuItem* first,
                                                                   std::vector<engine::MenuItem*> rest);
    static engine::Ref<TamScrollingMenu_MyRequire> createWithArray(TamArray* items);
    const char* typeName() const override { return "TamScrollingMenu_MyRequire"; }

protected:
    TamScrollingMenu_MyRequire() = default;
    TamFireRule fireRule() const override { return TamFireRule::OnBegin; }
};

// The plain variant: fires on lift, and only when the finger hardly moved, so a drag of the
// row chooses nothing. Targeted at priority 0, not swallowing.
class TamScrollingMenu : public TamSharedTouchMenu<TamNodeOps<engine::Menu>> {
public:
    static engine::Ref<TamScrollingMenu> createWithArray(TamArray* items);
    const char* typeName() const override { return "TamScrollingMenu"; }

protected:
    TamScrollingMenu() = default;
    TamFireRule fireRule() const override { return TamFireRule::OnTap; }
};

class TamScroll : public TamNodeOps<engine::Layer>, public engine::TargetedTouchHandler {
public:
    // Items of one size; spacing and start point in window units. useRequireMenu picks
    // TamScrollingMenu_MyRequire (true) or TamScrollingMenu (false). Null if set-up fails.
    // direction takes a SlideDirection1 or its plain value (1 horizontal, 0 vertical).
    static engine::Ref<TamScroll> create(TamArray* items, float spacing, engine::Vec2 startPoint, int direction,
                                         bool useRequireMenu);
    virtual bool init(TamArray* items, float spacing, engine::Vec2 startPoint, int direction, bool useRequireMenu);
    void offScrolling(bool off) { scrollingOff_ = off; }
    bool isScrollingOff() const { return scrollingOff_; }

    engine::Menu* menu() const { return menu_; }
    float itemWidth() const { return itemWidth_; }
    float itemHeight() const { return itemHeight_; }
    int itemCount() const { return itemCount_; }
    float halfExtent() const { return halfExtent_; }
    float scrollOffset() const { return offset_; }          // along the axis, 0 at rest position
    void applyTouchEnabled(bool enabled) { setTouchEnabled(enabled); }

    // ---- Touches (targeted, priority 0, not swallowing) -----------------------------------
    void onEnter() override;
    void onExit() override;
    void registerTouchHandling() override;
    void unregisterTouchHandling() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    const char* typeName() const override { return "TamScroll"; }

protected:
    TamScroll() = default;
    void settle();
    engine::Vec2 menuRestPosition() const;
    float minOffset() const;

    SlideDirection1 direction_ = SlideDirection1Horizontal;
    float spacing_ = 0;
    engine::Vec2 startPoint_;
    float itemWidth_ = 0, itemHeight_ = 0;
    int itemCount_ = 0;
    float halfExtent_ = 0;
    engine::Menu* menu_ = nullptr;                 // owned as a child
    bool scrollingOff_ = false;
    bool tracking_ = false;
    bool targeted_ = false;
    float offset_ = 0;                             // drag offset along the axis
    engine::Vec2 last_;
};
