// The thumbnail menu of the sliding strips: it fires the item on lift only when the finger
// moved at most 2 window units on both axes, so dragging the strip over a thumbnail chooses
// nothing. Targeted at priority 0, never swallowing.
#pragma once
#include <vector>

#include "TamArray.h"
#include "TamNode.h"
#include "engine/menu.h"

class MenuPanel : public TamNodeOps<engine::Menu> {
public:
    static constexpr float kTapSlop = 2;     // window units on each axis

    // ---- Factories ------------------------------------------------------------------------
    template <class... Items>
    static engine::Ref<MenuPanel> create(Items&&... items) {
        return createWithArray(TamArray::setObjects(std::forward<Items>(items)...));
    }
    static engine::Ref<MenuPanel> createWithItems(engine::MenuItem* first, std::vector<engine::MenuItem*> rest);
    static engine::Ref<MenuPanel> createWithArray(TamArray* items);

    // ---- Touches --------------------------------------------------------------------------
    void registerTouchHandling() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    engine::Vec2 startPoint() const { return start_; }
    engine::Vec2 endPoint() const { return end_; }

    // Menu operations the rooms use on it.
    void alignItemsVerticallyWithPadding(float padding) { alignItemsVertically(padding); }
    void alignItemsHorizontallyWithPadding(float padding) { alignItemsHorizontally(padding); }
    void applyEnabled(bool enabled) { setEnabled(enabled); }

    const char* typeName() const override { return "MenuPanel"; }

protected:
    MenuPanel() = default;
    engine::Vec2 start_, end_;
};
