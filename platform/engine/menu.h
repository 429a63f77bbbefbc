// Menus of image items. The standard menu claims a touch that begins on one of its items
// (targeted, priority -128, swallowing), highlights the item under the finger and fires it on
// lift. It refuses touches while invisible, disabled, inside an invisible ancestor, or while it
// is already tracking one.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "sprite.h"
#include "touch.h"

namespace engine {

class MenuItem : public Node {
public:
    using Handler = std::function<void(Node* sender)>;
    void setCallback(Handler h) { handler_ = std::move(h); }
    bool hasCallback() const { return bool(handler_); }
    virtual void activate();           // calls the handler when enabled
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Rect rect() const;                 // the item's box in its menu's space
    const char* typeName() const override { return "MenuItem"; }

protected:
    MenuItem();
    Handler handler_;
    bool selected_ = false;
    bool enabled_ = true;
};

// Shows its normal image, the selected image while highlighted (normal if none), the disabled
// image when disabled (normal if none). Content size is the normal image's.
class MenuItemImage : public MenuItem {
public:
    static Ref<MenuItemImage> create(TextureCache& textures, const std::string& normal, const std::string& selected,
                                     const std::string& disabled = "", Handler handler = {});
    static Ref<MenuItemImage> createWithNodes(Ref<Node> normal, Ref<Node> selected,
                                              Ref<Node> disabled = nullptr, Handler handler = {});
    void setNormalImage(Ref<Node> image);
    void setSelectedImage(Ref<Node> image);
    void setDisabledImage(Ref<Node> image);
    Node* normalImage() const { return normalImage_.get(); }
    Node* selectedImage() const { return selectedImage_.get(); }
    Node* disabledImage() const { return disabledImage_.get(); }
    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;
    void setOpacity(uint8_t o) override;      // passed to the images
    void setColor(Color3 c) override;
    const char* typeName() const override { return "MenuItemImage"; }

protected:
    void updateImages();
    Ref<Node> normalImage_, selectedImage_, disabledImage_;
};

class Menu : public Layer, public TargetedTouchHandler {
public:
    static Ref<Menu> create(const std::vector<Ref<MenuItem>>& items);
    Menu();

    void addItem(Ref<MenuItem> item, int zOrder = 0, int tag = kNoTag);
    std::vector<MenuItem*> items() const;
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void setOpacity(uint8_t o) override;      // passed to the items
    void setColor(Color3 c) override;

    // Row or column centred on the menu origin, each item's scaled size plus padding apart.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    // Targeted handling at the default priority, swallowing; subclasses choose their own
    // through registerTargeted.
    void registerTouchHandling() override;
    void unregisterTouchHandling() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    // The enabled, visible item whose box contains the touch, or null.
    MenuItem* itemForTouch(Touch* touch) const;
    // True when the menu and every ancestor are visible.
    bool isVisibleInTree() const;
    const char* typeName() const override { return "Menu"; }

    enum class State { Waiting, Tracking };
    static constexpr int kDefaultPriority = -128;

protected:
    // With the touches of the scene the menu is in (nothing while it is in none).
    void registerTargeted(int priority, bool swallows);
    State state_ = State::Waiting;
    MenuItem* selectedItem_ = nullptr;
    bool enabled_ = true;
};

}  // namespace engine
