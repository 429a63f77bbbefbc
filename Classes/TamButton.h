// Buttons as one-item menus: btnAdd puts only the first item into a new menu, places it and adds
// it to the parent. Conventionally the menu carries the button's scale and has anchor (0, 0).
#pragma once
#include "TamArray.h"
#include "TamNode.h"
#include "engine/menu.h"

class TamButton : public TamNodeOps<engine::Menu> {
public:
    // ---- Factories ------------------------------------------------------------------------
    // Further items are accepted and ignored: the menu holds the first item only.
    template <class... Ignored>
    static engine::Ref<TamButton> btnAdd(engine::MenuItem* item, engine::Node* parent, float x, float y,
                                         Ignored&&...) {
        return place(item, parent, engine::Vec2{x, y}, true);
    }
    // At the engine's default menu position (the window centre).
    template <class... Ignored>
    static engine::Ref<TamButton> btnAdd(engine::MenuItem* item, engine::Node* parent, Ignored&&...) {
        return place(item, parent, {}, false);
    }
    template <class... Ignored>
    static engine::Ref<TamButton> btnAdd(engine::Node* parent, engine::MenuItem* item, Ignored&&...) {
        return place(item, parent, {}, false);
    }
    // A menu of every item of the array (not added anywhere).
    static engine::Ref<TamButton> btnAddWithArray(TamArray* items);
    static engine::Ref<TamButton> create();

    // ---- Operations -----------------------------------------------------------------------
    void applyEnabled(bool enabled) { setEnabled(enabled); }
    void applyTouchEnabled(bool enabled) { setTouchEnabled(enabled); }
    void alignItemsHorizontally() { engine::Menu::alignItemsHorizontally(); }
    void alignItemsHorizontallyWithPadding(float padding) { engine::Menu::alignItemsHorizontally(padding); }
    void alignItemsVertically() { engine::Menu::alignItemsVertically(); }
    void alignItemsVerticallyWithPadding(float padding) { engine::Menu::alignItemsVertically(padding); }

    const char* typeName() const override { return "TamButton"; }

protected:
    TamButton() = default;
    static engine::Ref<TamButton> place(engine::MenuItem* item, engine::Node* parent, engine::Vec2 at, bool placed);
};
