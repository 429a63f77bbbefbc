// The thumbnail menu of the sliding strips: it fires the item on lift only when the finger
// moved at most 2 window units on both axes, so dragging the strip over a thumbnail chooses
// nothing (a diagonal drag included). Targeted at priority 0, never swallowing.
#pragma once
#include <vector>

#include "engine/menu.h"
#include "kit/TamArray.h"
#include "kit/TamMenuTouch.h"
#include "kit/TamNode.h"

class MenuPanel : public TamSharedTouchMenu<TamNodeOps<engine::Menu>> {
public:
    template <class... Items>
    static engine::Ref<MenuPanel> create(Items&&... items) {
        return createWithArray(TamArray::setObjects(std::forward<Items>(items)...));
    }
    static engine::Ref<MenuPanel> createWithItems(engine::MenuItem* first, std::vector<engine::MenuItem*> rest);
    static engine::Ref<MenuPanel> createWithArray(TamArray* items);

    void alignItemsVerticallyWithPadding(float padding) { alignItemsVertically(padding); }
    void alignItemsHorizontallyWithPadding(float padding) { alignItemsHorizontally(padding); }
    void applyEnabled(bool enabled) { setEnabled(enabled); }

    const char* typeName() const override { return "MenuPanel"; }

protected:
    MenuPanel() = default;
    TamFireRule fireRule() const override { return TamFireRule::OnTap; }
    // Inside a sliding strip, only where the strip shows (SlidingLayer::showsAt): a thumbnail
    // slid out of the rectangle or under a shelf, panel or bar drawn above it is hidden and
    // must not be chosen there.
    bool takesTouchAt(engine::Vec2 location) const override;
};
