// Buttons as one-item menus, and menus of an array's items.
#include "kit/TamButton.h"

#include "kit/TamMenuTouch.h"

using engine::Ref;

// Wraps menu items in new menus, with one shared routine behind the btnAdd overloads.
Ref<TamButton> TamButton::create() { return Ref<TamButton>(new TamButton()); }

Ref<TamButton> TamButton::place(engine::MenuItem* item, engine::Node* parent, engine::Vec2 at, bool placed) {
    Ref<TamButton> menu = create();
    if (item) menu->addItem(item);
    // When placed is false, at is only a zero filler and must not move the menu.
    if (placed) menu->setPosition(at);
    if (parent) parent->addChild(menu);
    return menu;
}

Ref<TamButton> TamButton::btnAddWithArray(TamArray* items) {
    return fillMenu(create(), items);
}
