// The strips' thumbnail menu: its factories and where it takes a touch.
#include "kit/MenuPanel.h"

#include "kit/SlidingLayer.h"

// Builds the menu through fillMenu and narrows where it reacts: the search climbs to the nearest
// SlidingLayer ancestor and asks whether it shows at the point; with no strip above, the point is
// accepted.
bool MenuPanel::takesTouchAt(engine::Vec2 location) const {
    for (const engine::Node* n = parent(); n; n = n->parent()) {
        auto* strip = dynamic_cast<const SlidingLayer*>(n);
        if (!strip) continue;
        return strip->showsAt(location);
    }
    return true;
}

engine::Ref<MenuPanel> MenuPanel::createWithArray(TamArray* items) {
    return fillMenu(engine::Ref<MenuPanel>(new MenuPanel()), items);
}
engine::Ref<MenuPanel> MenuPanel::createWithItems(engine::MenuItem* first, std::vector<engine::MenuItem*> rest) {
    return fillMenu(engine::Ref<MenuPanel>(new MenuPanel()), first, rest);
}
