// Buttons as one-item menus: btnAdd puts only the first item into a new menu, places it and adds
// it to the parent. Conventionally the menu carries the button's scale and has anchor (0, 0).
#pragma once
#include <type_traits>

#include "engine/menu.h"
#include "kit/TamArray.h"
#include "kit/TamNode.h"

class TamButton : public TamNodeOps<engine::Menu> {
public:
    // ---- Factories ------------------------------------------------------------------------
    // Further items are accepted and ignored: the menu holds the first item only.
    template <class X, class Y, class... Ignored>
        requires std::is_arithmetic_v<X> && std::is_arithmetic_v<Y>
    static engine::Ref<TamButton> btnAdd(engine::MenuItem* item, engine::Node* parent, X x, Y y, Ignored&&...) {
        return place(item, parent, engine::Vec2{float(x), float(y)}, true);
    }
    // At the engine's default menu position (the window centre).
    static engine::Ref<TamButton> btnAdd(engine::MenuItem* item, engine::Node* parent) {
        return place(item, parent, {}, false);
    }
    template <class First, class... Ignored>
        requires(!std::is_arithmetic_v<std::remove_cvref_t<First>>)
    static engine::Ref<TamButton> btnAdd(engine::MenuItem* item, engine::Node* parent, First&&, Ignored&&...) {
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
    using engine::Menu::alignItemsHorizontally;
    using engine::Menu::alignItemsVertically;
    void alignItemsHorizontallyWithPadding(float padding) { engine::Menu::alignItemsHorizontally(padding); }
    void alignItemsVerticallyWithPadding(float padding) { engine::Menu::alignItemsVertically(padding); }

    const char* typeName() const override { return "TamButton"; }

protected:
    TamButton() = default;
    static engine::Ref<TamButton> place(engine::MenuItem* item, engine::Node* parent, engine::Vec2 at, bool placed);
};
