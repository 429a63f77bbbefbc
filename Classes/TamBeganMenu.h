// Tool menus that share their touches. Both take one touch at a time through targeted handling
// at priority 0 without swallowing, so layers and strips underneath see the same touches.
// TamBeganMenu fires the item under the finger the moment the touch begins.
#pragma once
#include <vector>

#include "TamArray.h"
#include "TamButton.h"

class TamBeganMenu : public TamButton {
public:
    // ---- Factories ------------------------------------------------------------------------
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

    // ---- Touches --------------------------------------------------------------------------
    void registerTouchHandling() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    const char* typeName() const override { return "TamBeganMenu"; }

protected:
    TamBeganMenu() = default;
};
