// Factories of the kit's own menus; their touch rules live in TamMenuTouch.h.
#include "MenuPanel.h"
#include "SlidingLayer.h"
#include "TamBeganMenu.h"
#include "TamScrollview.h"

namespace {
// Builds the kit's menus from items: each createWithArray or createWithItems passes a fresh menu
// through one of the two fill overloads and gets the same menu back. Objects in the array that are
// not menu items are skipped, and a null array gives an empty menu.
template <class M>
engine::Ref<M> fill(engine::Ref<M> menu, TamArray* items) {
    if (items) {
        for (const auto& object : items->objects())
            if (auto* item = dynamic_cast<engine::MenuItem*>(object.get())) menu->addItem(item);
    }
    return menu;
}
template <class M>
engine::Ref<M> fill(engine::Ref<M> menu, engine::MenuItem* first, const std::vector<engine::MenuItem*>& rest) {
    // The list ends at the first null, so a first item with rest {b, null, c} adds first and b,
    // and c is left out.
    if (!first) return menu;
    menu->addItem(first);
    for (auto* item : rest) {
        if (!item) break;
        menu->addItem(item);
    }
    return menu;
}
}  // namespace

// Climbs from the parent to the nearest SlidingLayer, which alone decides; strips further out are
// not asked. A false result makes onTouchBegan refuse the touch before an item is looked up.
bool MenuPanel::takesTouchAt(engine::Vec2 location) const {
    for (const engine::Node* n = parent(); n; n = n->parent()) {
        auto* strip = dynamic_cast<const SlidingLayer*>(n);
        if (!strip) continue;
        // The point is mapped into the space of the strip's parent to be tested against
        // visibleRect().
        const engine::Vec2 at = strip->parent() ? strip->parent()->toNode(location) : location;
        return strip->visibleRect().contains(at);
    }
    // Outside a strip the whole screen is accepted.
    return true;
}

engine::Ref<TamBeganMenu> TamBeganMenu::createWithArray(TamArray* items) {
    return fill(engine::Ref<TamBeganMenu>(new TamBeganMenu()), items);
}
engine::Ref<TamBeganMenu> TamBeganMenu::createWithItems(engine::MenuItem* first, std::vector<engine::MenuItem*> rest) {
    return fill(engine::Ref<TamBeganMenu>(new TamBeganMenu()), first, rest);
}

engine::Ref<MenuPanel> MenuPanel::createWithArray(TamArray* items) {
    return fill(engine::Ref<MenuPanel>(new MenuPanel()), items);
}
engine::Ref<MenuPanel> MenuPanel::createWithItems(engine::MenuItem* first, std::vector<engine::MenuItem*> rest) {
    return fill(engine::Ref<MenuPanel>(new MenuPanel()), first, rest);
}

engine::Ref<TamScrollingMenu_MyRequire> TamScrollingMenu_MyRequire::createWithArray(TamArray* items) {
    return fill(engine::Ref<TamScrollingMenu_MyRequire>(new TamScrollingMenu_MyRequire()), items);
}
engine::Ref<TamScrollingMenu_MyRequire> TamScrollingMenu_MyRequire::createWithItems(
    engine::MenuItem* first, std::vector<engine::MenuItem*> rest) {
    return fill(engine::Ref<TamScrollingMenu_MyRequire>(new TamScrollingMenu_MyRequire()), first, rest);
}

engine::Ref<TamScrollingMenu> TamScrollingMenu::createWithArray(TamArray* items) {
    return fill(engine::Ref<TamScrollingMenu>(new TamScrollingMenu()), items);
}
