// The guided tool row: its buttons, the row's slides and the buttons' turns.
#include "rooms/GuidedToolRow.h"

#include "kit/TamActions.h"
#include "kit/TamWindow.h"

namespace {
constexpr int kDimmed = 100;
constexpr engine::Vec2 kOut{-600, 20};     // reference point of the row before it slides in
constexpr float kRestY = 50;
}  // namespace

bool GuidedToolRow::build(engine::Node* room, std::span<const char* const> files,
                          std::function<void(int tool)> onTake, float inX, int z) {
    room_ = room;
    onTake_ = std::move(onTake);
    // The row lives as long as its room, which owns the buttons this selector is given to.
    const TamSelector onTap("func_item_clicked", [this](engine::Node* sender, float, void*) {
        const int tool = toolOf(sender);
        if (tool >= 0 && tool < int(button.size()) && onTake_) onTake_(tool);
    });
    items_ = TamArray::create();
    button.assign(files.size(), nullptr);
    home.assign(files.size(), engine::Vec2{0, 0});
    for (size_t t = 0; t < files.size(); ++t) {
        engine::Ref<TamButtonImage> b = TamButtonImage::imageAdd(files[t], files[t], room, onTap);
        b->setScale(TamWindow::fx(), TamWindow::fy());
        // Tool 0 gets tag 10 and tool 2 gets tag 30; toolOf turns these back in onTap, so a tag
        // changed later would send a tap to another tool or to none.
        b->applyTag(tagOf(int(t)));
        b->applyEnabled(false);
        b->applyAlpha(t == 0 ? 255 : kDimmed);
        items_->setObject(b);
        button[t] = b.get();
    }
    engine::Ref<TamScroll> made = TamScroll::create(items_, 20, TamWindow::point(80, 160), SlideDirection1Horizontal, true);
    // items_ already holds the buttons here, so the pointers in button stay valid while row keeps
    // its null, which slide, raise and captureHome test for.
    if (!made) return false;
    row = made.get();
    row->setPosition(TamWindow::point(kOut.x, kOut.y));
    room->addChild(made, z);
    slide(1, 1, inX, kRestY);
    row->offScrolling(true);
    return true;
}

// Tag 30 gives 30 / 10 - 1 = 2, while 5 and 35 give -1. There is no upper limit here, so the
// caller checks the result against the number of buttons.
int GuidedToolRow::toolOf(const engine::Node* sender) {
    if (!sender || sender->tag() < 10 || sender->tag() % 10 != 0) return -1;
    return sender->tag() / 10 - 1;
}

// The result depends on where the row stands at the time of the call; taken in mid-slide, it
// records a passing place. The index is not checked.
void GuidedToolRow::captureHome(int tool) {
    if (!row || !button[tool]) return;
    home[tool] = room_->toNode(button[tool]->toWorld(row->position()));
}

void GuidedToolRow::take(int tool) {
    button[tool]->stopAllActions();
    button[tool]->applyHidden(true);
}

void GuidedToolRow::retire(int tool) {
    TamButtonImage* b = button[tool];
    b->stopAllActions();
    b->applyEnabled(false);
    b->applyHidden(false);
    b->applyAlpha(kDimmed);
}

void GuidedToolRow::release(int tool) {
    TamButtonImage* b = button[tool];
    b->stopAllActions();
    b->applyEnabled(true);
    b->applyAlpha(255);
}

// Stopping the row's actions also drops an earlier slide that is still waiting out its delay, so
// the latest call decides where the row ends.
void GuidedToolRow::slide(float after, float seconds, float x, float y) {
    if (!row) return;
    const engine::Vec2 to = TamWindow::point(x, y);
    row->stopAllActions();
    row->runAction(TamSequence::applySequence(TamDelayTime::applyDelayTime(after),
                                              TamMoveTo::applyMove(seconds, to.x, to.y), nullptr));
}

void GuidedToolRow::raise(int tool, int z) {
    if (row && row->menu()) row->menu()->reorderChild(button[tool], z);
}
