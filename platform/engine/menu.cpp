// Menus of image items: one tracked touch at a time, the item under the finger highlighted,
// fired on lift.
#include "menu.h"

#include <algorithm>

#include "context.h"
#include "log.h"

namespace engine {

//--------------------------------------------------------------------------------------------------
// [SECTION] Items
//--------------------------------------------------------------------------------------------------

MenuItem::MenuItem() { anchor_ = {0.5f, 0.5f}; }

void MenuItem::activate() {
    if (!enabled_ || !handler_) return;
    Ref<Node> keep(this);          // the handler may remove the item
    // Called through a copy, so the running function survives if the handler assigns a new one to
    // `handler_`.
    Handler h = handler_;
    h(this);
}

Rect MenuItem::rect() const { return boundingBox(); }

Ref<MenuItemImage> MenuItemImage::create(TextureCache& textures, const std::string& normal,
                                         const std::string& selected, const std::string& disabled, Handler handler) {
    // An empty file name gives a null node, which leaves that picture's slot empty.
    auto load = [&](const std::string& f) -> Ref<Node> {
        return f.empty() ? nullptr : Ref<Node>(Sprite::create(textures, f));
    };
    return createWithNodes(load(normal), load(selected), load(disabled), std::move(handler));
}

Ref<MenuItemImage> MenuItemImage::createWithNodes(Ref<Node> normal, Ref<Node> selected, Ref<Node> disabled,
                                                  Handler handler) {
    Ref<MenuItemImage> item(new MenuItemImage());
    item->setNormalImage(std::move(normal));
    item->setSelectedImage(std::move(selected));
    item->setDisabledImage(std::move(disabled));
    item->setCallback(std::move(handler));
    return item;
}

namespace {
// The old picture is detached while `slot` still holds it, and the new one leaves any former
// parent before it is added here. Anchor and position are both zeroed so that every picture starts
// at the item's own corner.
void swapImage(Node* owner, Ref<Node>& slot, Ref<Node> image) {
    if (slot == image) return;
    if (slot) owner->removeChild(slot.get(), true);
    slot = std::move(image);
    if (slot) {
        if (slot->parent()) slot->removeFromParent(false);
        slot->setAnchorPoint({0, 0});
        slot->setPosition(0, 0);
        owner->addChild(slot);
    }
}
}  // namespace

void MenuItemImage::setNormalImage(Ref<Node> image) {
    swapImage(this, normalImage_, std::move(image));
    // Only the normal picture sets the item's size; the selected and disabled ones leave it alone,
    // and a null normal picture keeps the previous size.
    if (normalImage_) setContentSize(normalImage_->contentSize());
    updateImages();
}

void MenuItemImage::setSelectedImage(Ref<Node> image) {
    swapImage(this, selectedImage_, std::move(image));
    updateImages();
}

void MenuItemImage::setDisabledImage(Ref<Node> image) {
    swapImage(this, disabledImage_, std::move(image));
    updateImages();
}

// The base call goes first in these three, because `updateImages` picks the picture from
// `selected_` and `enabled_`.
void MenuItemImage::selected() { MenuItem::selected(); updateImages(); }
void MenuItemImage::unselected() { MenuItem::unselected(); updateImages(); }
void MenuItemImage::setEnabled(bool e) { MenuItem::setEnabled(e); updateImages(); }

// At most one picture stays visible. Disabled wins over selected, and a missing picture falls back
// to the normal one: a disabled item without a disabled picture shows the normal one even if
// `selected_` is still set.
void MenuItemImage::updateImages() {
    Node* shown = normalImage_.get();
    if (!enabled_ && disabledImage_) shown = disabledImage_.get();
    else if (enabled_ && selected_ && selectedImage_) shown = selectedImage_.get();
    for (Node* n : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()})
        if (n) n->setVisible(n == shown);
}

void MenuItemImage::setOpacity(uint8_t o) {
    MenuItem::setOpacity(o);
    for (Node* n : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()})
        if (n) n->setOpacity(o);
}

void MenuItemImage::setColor(Color3 c) {
    MenuItem::setColor(c);
    for (Node* n : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()})
        if (n) n->setColor(c);
}

namespace {
// Compares addresses only: a tracked item may have been removed and freed meanwhile.
bool holds(const std::vector<Ref<Node>>& children, const MenuItem* item) {
    // Null counts as not held, so callers can pass `selectedItem_` unchecked after the finger has
    // slid off the items.
    if (!item) return false;
    for (auto& c : children)
        if (static_cast<const void*>(c.get()) == static_cast<const void*>(item)) return true;   // single inheritance: same address
    return false;
}
}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Menu
//--------------------------------------------------------------------------------------------------

Ref<Menu> Menu::create(const std::vector<Ref<MenuItem>>& items) {
    Ref<Menu> m(new Menu());
    for (auto& i : items)
        if (i) m->addItem(i);
    return m;
}

Menu::Menu() {
    touchEnabled_ = true;
    Size w = contentSize_;
    // The aligning methods lay items out around 0, so the menu itself is moved by half its content
    // size.
    position_ = {w.width / 2, w.height / 2};
}

void Menu::addItem(Ref<MenuItem> item, int zOrder, int tag) { addChild(std::move(item), zOrder, tag); }

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> out;
    for (auto& c : children_)
        if (auto* i = dynamic_cast<MenuItem*>(c.get())) out.push_back(i);
    return out;
}

void Menu::setOpacity(uint8_t o) {
    Layer::setOpacity(o);
    for (auto* i : items()) i->setOpacity(o);
}

void Menu::setColor(Color3 c) {
    Layer::setColor(c);
    for (auto* i : items()) i->setColor(c);
}

// Stacks the items downwards in child order, centred on 0, hidden ones included. Two items 40 high
// with padding 10 total 90: the first is centred at 45 - 20 = 25, the second at -5 - 20 = -25.
void Menu::alignItemsVertically(float padding) {
    auto list = items();
    float total = 0;
    for (auto* i : list) total += i->contentSize().height * i->scaleY();
    // The empty case is split off because `size() - 1` is unsigned and would wrap to a huge
    // number.
    total += padding * float(list.empty() ? 0 : list.size() - 1);
    float y = total / 2;
    for (auto* i : list) {
        float h = i->contentSize().height * i->scaleY();
        i->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

// Same scheme from left to right: widths 100 and 60 with padding 20 total 180, so x starts at -90
// and the centres fall at -40 and 60.
void Menu::alignItemsHorizontally(float padding) {
    auto list = items();
    float total = 0;
    for (auto* i : list) total += i->contentSize().width * i->scaleX();
    total += padding * float(list.empty() ? 0 : list.size() - 1);
    float x = -total / 2;
    for (auto* i : list) {
        float w = i->contentSize().width * i->scaleX();
        i->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::registerTouchHandling() { registerTargeted(kDefaultPriority, true); }

void Menu::registerTargeted(int priority, bool swallows) {
    if (registered_) return;
    // Without a context nothing is registered and `registered_` stays false, so a later call can
    // try again. The dispatcher is remembered so that removal goes to the same one.
    if (Context* c = context()) {
        touches_ = &c->touches;
        touches_->addTargeted(this, this, priority, swallows);
        registered_ = true;
    }
}

void Menu::unregisterTouchHandling() {
    if (!registered_) return;
    if (touches_) touches_->removeTargeted(this);
    touches_ = nullptr;
    registered_ = false;
    // A touch still being tracked is dropped here; left in Tracking, the menu would refuse every
    // later touch in `onTouchBegan`.
    if (state_ == State::Tracking) {
        if (holds(children_, selectedItem_)) selectedItem_->unselected();
        selectedItem_ = nullptr;
        state_ = State::Waiting;
    }
}

bool Menu::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    Vec2 world = touch->location();
    for (auto& c : children_) {
        auto* item = dynamic_cast<MenuItem*>(c.get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The touch is brought into the menu's own space, where its children's boxes lie. Where
        // items overlap, the first match in `children_` order wins.
        Vec2 local = toNode(world);
        if (item->rect().contains(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is tracked, and one hidden ancestor is enough to
    // refuse a touch.
    if (state_ != State::Waiting || !enabled_ || !isVisibleInTree()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    item->selected();
    state_ = State::Tracking;
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (state_ != State::Tracking) return;
    MenuItem* item = itemForTouch(touch);
    if (item == selectedItem_) return;
    if (holds(children_, selectedItem_)) selectedItem_->unselected();
    // This may become null when the finger leaves the items; tracking goes on, so sliding back
    // onto one highlights it again.
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (state_ != State::Tracking) return;
    // State and selection are cleared before the handler runs, so a handler that unregisters this
    // menu finds no touch left to undo.
    state_ = State::Waiting;
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item || !holds(children_, item)) return;   // gone while the finger was down
    Ref<Node> keepMenu(this), keepItem(item);
    item->unselected();
    item->activate();
}

// Ends like a lift but without `activate`, so a cancelled touch fires nothing.
void Menu::onTouchCancelled(Touch* touch) {
    if (state_ != State::Tracking) return;
    state_ = State::Waiting;
    if (holds(children_, selectedItem_)) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

}  // namespace engine
