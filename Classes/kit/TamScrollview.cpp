// The tool row's two menus, the row's layout of the items, and dragging with a settle on the
// nearest item stride when scrolling is on.
//
// Sections (search "[SECTION] Name"):
//   Layout    the row's menus and the items in a row or column
//   Touches   dragging and the settle on the nearest stride
#include "kit/TamScrollview.h"

#include <algorithm>
#include <cmath>

#include "engine/actions.h"
#include "engine/director.h"
#include "kit/TamWindow.h"

// [SECTION] Layout

namespace {
// Shows menu items as one row or column and lets a finger drag it along that axis. init gathers
// the items into a menu, measures them and places the menu at its rest position; the same measures
// later give the touch band and the snap distance. During a touch, offset_ sums the finger's
// movement, and the menu is placed at rest plus offset_. Lifting or cancelling hands over to
// settle, which rounds and limits offset_ and eases the menu there.
constexpr int kSettleActionTag = 0x5c011;
constexpr float kSettleSeconds = 0.3f;
}  // namespace

engine::Ref<TamScrollingMenu_MyRequire> TamScrollingMenu_MyRequire::createWithArray(TamArray* items) {
    return fillMenu(engine::Ref<TamScrollingMenu_MyRequire>(new TamScrollingMenu_MyRequire()), items);
}
engine::Ref<TamScrollingMenu_MyRequire> TamScrollingMenu_MyRequire::createWithItems(
    engine::MenuItem* first, std::vector<engine::MenuItem*> rest) {
    return fillMenu(engine::Ref<TamScrollingMenu_MyRequire>(new TamScrollingMenu_MyRequire()), first, rest);
}

engine::Ref<TamScrollingMenu> TamScrollingMenu::createWithArray(TamArray* items) {
    return fillMenu(engine::Ref<TamScrollingMenu>(new TamScrollingMenu()), items);
}

engine::Ref<TamScroll> TamScroll::create(TamArray* items, float spacing, engine::Vec2 startPoint, int direction,
                                         bool useRequireMenu) {
    engine::Ref<TamScroll> layer(new TamScroll());
    if (!layer->init(items, spacing, startPoint, direction, useRequireMenu)) return nullptr;
    return layer;
}

bool TamScroll::init(TamArray* items, float spacing, engine::Vec2 startPoint, int direction, bool useRequireMenu) {
    spacing_ = spacing;
    startPoint_ = startPoint;
    direction_ = direction == SlideDirection1Vertical ? SlideDirection1Vertical : SlideDirection1Horizontal;
    scrollingOff_ = false;

    auto row = TamArray::create();
    if (items) {
        for (const auto& object : items->objects()) {
            auto* item = dynamic_cast<engine::MenuItem*>(object.get());
            if (!item) continue;
            // Each item overwrites these, so the last one's scaled size stands for all; extent,
            // touch band and stride fit only when the items are equally large.
            itemWidth_ = TamWindow::fx() * item->contentSize().width;
            itemHeight_ = TamWindow::fy() * item->contentSize().height;
            row->setObject(item);
        }
    }
    itemCount_ = row->fetchObjectCount();
    engine::Ref<engine::Menu> menu;
    if (useRequireMenu)
        menu = TamScrollingMenu_MyRequire::createWithArray(row);
    else
        menu = TamScrollingMenu::createWithArray(row);

    const float extent = direction_ == SlideDirection1Horizontal ? itemWidth_ : itemHeight_;
    // One spacing is counted per item, not per gap: five items 100 wide with spacing 20 give (500
    // + 100) * 0.5 = 300.
    halfExtent_ = (itemCount_ * extent + spacing_ * itemCount_) * 0.5f;
    if (direction_ == SlideDirection1Horizontal)
        menu->alignItemsHorizontally(spacing_);
    else
        menu->alignItemsVertically(spacing_);
    menu_ = menu.get();
    menu_->setPosition(menuRestPosition());
    addChild(menu);
    setTouchEnabled(true);
    return true;
}

engine::Vec2 TamScroll::menuRestPosition() const {
    // startPoint_.x plays no part in a row: the centre lies half the length from the layer's
    // origin, so the row begins at x 0.
    if (direction_ == SlideDirection1Horizontal) return {halfExtent_, startPoint_.y};
    // A column hangs from the start point downwards.
    return {startPoint_.x, startPoint_.y - halfExtent_};
}

// The row may be dragged back until its far end meets the window's far edge, never past its
// rest position.
float TamScroll::minOffset() const {
    const engine::Size window = TamWindow::size();
    // A 600 wide row in a 480 wide window gives -120; a row that fits gives 0 and so settles back
    // to rest.
    if (direction_ == SlideDirection1Horizontal) return std::min(0.0f, window.width - 2 * halfExtent_);
    return 0;
}

// [SECTION] Touches

void TamScroll::onEnter() { TamNodeOps<engine::Layer>::onEnter(); }
void TamScroll::onExit() { TamNodeOps<engine::Layer>::onExit(); }

void TamScroll::registerTouchHandling() {
    // The flag pairs each addTargeted with one removeTargeted, however often the two methods are
    // called.
    if (targeted_) return;
    engine::Director::instance()->touches().addTargeted(this, this, 0, false);
    targeted_ = true;
}

void TamScroll::unregisterTouchHandling() {
    if (!targeted_) return;
    engine::Director::instance()->touches().removeTargeted(this);
    targeted_ = false;
}

bool TamScroll::onTouchBegan(engine::Touch* touch) {
    if (scrollingOff_ || tracking_ || !menu_ || !isVisible()) return false;
    // The row's band: its whole length along the axis, one item across.
    const engine::Vec2 local = toNode(touch->location());
    // The band follows the menu's current position, so a dragged row is touchable where it is
    // seen.
    const engine::Vec2 centre = menu_->position();
    const bool inBand =
        direction_ == SlideDirection1Horizontal
            ? std::fabs(local.y - centre.y) <= itemHeight_ / 2 && std::fabs(local.x - centre.x) <= halfExtent_
            : std::fabs(local.x - centre.x) <= itemWidth_ / 2 && std::fabs(local.y - centre.y) <= halfExtent_;
    if (!inBand) return false;
    tracking_ = true;
    last_ = touch->location();
    // A settle still running would keep moving the menu against the finger.
    menu_->stopActionByTag(kSettleActionTag);
    return true;
}

void TamScroll::onTouchMoved(engine::Touch* touch) {
    // Turning scrolling off during a drag freezes the row, but the lift still settles it.
    if (!tracking_ || scrollingOff_) return;
    const engine::Vec2 now = touch->location();
    // No limit applies while dragging; settle pulls an overshoot back.
    offset_ += direction_ == SlideDirection1Horizontal ? now.x - last_.x : now.y - last_.y;
    last_ = now;
    const engine::Vec2 rest = menuRestPosition();
    menu_->setPosition(direction_ == SlideDirection1Horizontal ? engine::Vec2{rest.x + offset_, rest.y}
                                                               : engine::Vec2{rest.x, rest.y + offset_});
}

void TamScroll::onTouchEnded(engine::Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    settle();
}

void TamScroll::onTouchCancelled(engine::Touch* touch) { onTouchEnded(touch); }

void TamScroll::settle() {
    const float stride = (direction_ == SlideDirection1Horizontal ? itemWidth_ : itemHeight_) + spacing_;
    // With stride 120, an offset of -170 rounds to -120 and one of -190 to -240. The guard avoids
    // dividing by zero.
    float target = stride > 0 ? std::round(offset_ / stride) * stride : 0;
    // A row's limit wins over the stride: -240 with minOffset() at -120 becomes -120. minOffset()
    // never exceeds 0, as std::clamp needs its lower bound not to pass the upper one. A column has
    // only the lower limit of 0.
    if (direction_ == SlideDirection1Horizontal)
        target = std::clamp(target, minOffset(), 0.0f);
    else
        target = std::max(target, 0.0f);
    offset_ = target;
    const engine::Vec2 rest = menuRestPosition();
    const engine::Vec2 to = direction_ == SlideDirection1Horizontal ? engine::Vec2{rest.x + target, rest.y}
                                                                    : engine::Vec2{rest.x, rest.y + target};
    auto move = engine::act::easeOut(engine::act::moveTo(kSettleSeconds, to), 2.0f);
    move->setTag(kSettleActionTag);
    menu_->runAction(move);
}
