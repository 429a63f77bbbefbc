// The touch rules the kit's own menus share: one touch at a time through targeted handling at
// priority 0 without swallowing, refusal while tracking, invisible (also through an ancestor) or
// disabled, highlight that follows the finger, and an invalid-state report for moves, lifts and
// cancels of a touch the menu never claimed. Each menu picks when an item fires.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "kit/TamArray.h"

enum class TamFireRule {
    OnBegin,     // the moment the finger touches the item
    OnTap,       // on lift, when the finger moved at most the slop on both axes
};

template <class Base>
class TamSharedTouchMenu : public Base {
public:
    static constexpr int kPriority = 0;
    static constexpr float kTapSlop = 2;     // window units on each axis

    void registerTouchHandling() override { this->registerTargeted(kPriority, false); }

    // Leaving the scene drops a tracked touch (the engine menu resets its state).
    void unregisterTouchHandling() override {
        Base::unregisterTouchHandling();
        held_ = nullptr;
    }

    bool onTouchBegan(engine::Touch* touch) override {
        start_ = touch->location();
        if (this->state_ != engine::Menu::State::Waiting || !this->enabled_ || !this->isVisibleInTree())
            return false;
        if (!takesTouchAt(touch->location())) return false;
        engine::MenuItem* item = this->itemForTouch(touch);
        if (!item) return false;
        hold(item);
        this->state_ = engine::Menu::State::Tracking;
        item->selected();
        if (fireRule() == TamFireRule::OnBegin) {
            engine::Ref<engine::Node> keepMenu(this);
            held_->activate();
        }
        return true;
    }

    void onTouchMoved(engine::Touch* touch) override {
        reportIfIdle("onTouchMoved", __LINE__);
        engine::MenuItem* item = this->itemForTouch(touch);
        if (item == this->selectedItem_) return;
        if (this->selectedItem_) this->selectedItem_->unselected();
        hold(item);
        if (item) item->selected();
    }

    void onTouchEnded(engine::Touch* touch) override {
        reportIfIdle("onTouchEnded", __LINE__);
        end_ = touch->location();
        engine::Ref<engine::MenuItem> item = held_;
        hold(nullptr);
        this->state_ = engine::Menu::State::Waiting;
        if (!item) return;
        item->unselected();
        if (fireRule() != TamFireRule::OnTap) return;
        engine::log("Yes");
        const float dx = start_.x - end_.x, dy = start_.y - end_.y;
        if (std::fabs(dx) <= kTapSlop && std::fabs(dy) <= kTapSlop) {
            engine::Ref<engine::Node> keepMenu(this);
            item->activate();
        }
    }

    void onTouchCancelled(engine::Touch* touch) override {
        reportIfIdle("onTouchCancelled", __LINE__);
        if (held_) held_->unselected();
        hold(nullptr);
        this->state_ = engine::Menu::State::Waiting;
    }

    engine::Vec2 startPoint() const { return start_; }
    engine::Vec2 endPoint() const { return end_; }
    bool isTracking() const { return this->state_ == engine::Menu::State::Tracking; }
    engine::MenuItem* selectedItem() const { return this->selectedItem_; }

protected:
    virtual TamFireRule fireRule() const = 0;
    // Where on screen (window units) the menu may take a touch at all; everywhere by default.
    virtual bool takesTouchAt(engine::Vec2) const { return true; }

    // The selected item is kept alive while tracked, so a callback that rebuilds the menu's
    // items cannot leave the menu pointing at a freed one.
    void hold(engine::MenuItem* item) {
        held_ = item;
        this->selectedItem_ = item;
    }

    void reportIfIdle(const char* handler, int line) {
        if (this->state_ == engine::Menu::State::Tracking) return;
        engine::softAssert(false,
                           std::string(this->typeName()) + "::" + handler +
                               ": invalid state, the menu is not tracking a touch (only a touch it "
                               "claimed on began may move, end or cancel)",
                           __FILE__, handler, line);
    }

    engine::Ref<engine::MenuItem> held_;
    engine::Vec2 start_, end_;
};

// The menu with every menu item of the array added, in order (other objects are passed over).
template <class M>
engine::Ref<M> fillMenu(engine::Ref<M> menu, TamArray* items) {
    if (items) {
        for (const auto& object : items->objects())
            if (auto* item = dynamic_cast<engine::MenuItem*>(object.get())) menu->addItem(item);
    }
    return menu;
}
// The menu with the items from first on, up to the first null.
template <class M>
engine::Ref<M> fillMenu(engine::Ref<M> menu, engine::MenuItem* first, const std::vector<engine::MenuItem*>& rest) {
    if (!first) return menu;
    menu->addItem(first);
    for (auto* item : rest) {
        if (!item) break;
        menu->addItem(item);
    }
    return menu;
}
