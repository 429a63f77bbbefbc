// A menu that fires the item under the finger the moment the touch begins; the touch goes on to
// the other handlers too (targeted, priority 0, not swallowing). Lifting fires nothing more.
#pragma once
#include <vector>

#include "kit/TamArray.h"
#include "kit/TamButton.h"
#include "kit/TamMenuTouch.h"

class TamBeganMenu : public TamSharedTouchMenu<TamButton> {
public:
    template <class... Items>
    static engine::Ref<TamBeganMenu> create(Items&&... items) {
        return createWithArray(TamArray::setObjects(std::forward<Items>(items)...));
    }
    static engine::Ref<TamBeganMenu> createWithItems(engine::MenuItem* first, std::vector<engine::MenuItem*> rest);
    static engine::Ref<TamBeganMenu> createWithArray(TamArray* items);
    // The menu of the items, placed at (x, y) and added to the parent.
    template <class... Items>
    static engine::Ref<TamBeganMenu> btnAdd(engine::Node* parent, float x, float y, Items&&... items) {
        auto menu = create(std::forward<Items>(items)...);
        menu->setPosition(x, y);
        if (parent) parent->addChild(menu);
        return menu;
    }

    const char* typeName() const override { return "TamBeganMenu"; }

protected:
    TamBeganMenu() = default;
    TamFireRule fireRule() const override { return TamFireRule::OnBegin; }
};
