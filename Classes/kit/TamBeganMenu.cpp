// The menu that fires on touch-down: its factories.
#include "kit/TamBeganMenu.h"

engine::Ref<TamBeganMenu> TamBeganMenu::createWithArray(TamArray* items) {
    return fillMenu(engine::Ref<TamBeganMenu>(new TamBeganMenu()), items);
}
engine::Ref<TamBeganMenu> TamBeganMenu::createWithItems(engine::MenuItem* first, std::vector<engine::MenuItem*> rest) {
    return fillMenu(engine::Ref<TamBeganMenu>(new TamBeganMenu()), first, rest);
}
