// The tool row: its layout, tools firing on touch-down, and dragging with scrolling on or off.
#include <gtest/gtest.h>

#include "kit/TamButtonImage.h"
#include "kit/TamScrollview.h"
#include "kit/TamWindow.h"
#include "kit_world.h"

using engine::Ref;
using engine::Vec2;

namespace {
struct Tools : engine::Layer {
    std::vector<int> fired;
    void func_item_clicked(TamButtonImage* item) { fired.push_back(item->fetchTag()); }
};

struct RowWorld {
    kit::World w;
    Ref<Tools> tools{new Tools()};
    Ref<TamScroll> row;
    std::vector<TamButtonImage*> items;
    const float spacing = 20;

    // requireMenu picks a menu whose tools fire on landing; without it they fire on lifting.
    // scrollingOff is passed on as offScrolling(true), and when it is false the row is left able
    // to scroll.
    RowWorld(int count, bool requireMenu, bool scrollingOff) {
        w.picture("tool.png", 100, 60);
        w.layer->addChild(tools);
        auto array = TamArray::create();
        for (int i = 1; i <= count; ++i) {
            auto item = TamButtonImage::imageAdd("tool.png", "tool.png", tools.get(),
                                                 TamSelector("func_item_clicked", [t = tools.get()](engine::Node* s, float, void*) {
                                                     // The lambda holds a bare pointer to the tools
                                                     // layer, so RowWorld keeps its own reference in
                                                     // tools for as long as items may fire.
                                                     t->func_item_clicked(dynamic_cast<TamButtonImage*>(s));
                                                 }));
            item->applyTag(i * 10);
            item->applyScaleX(TamWindow::fx());
            item->applyScaleY(TamWindow::fy());
            items.push_back(item.get());
            array->setObject(item);
        }
        row = TamScroll::create(array, spacing, TamWindow::point(80, 160), SlideDirection1Horizontal, requireMenu);
        if (scrollingOff) row->offScrolling(true);
        w.layer->addChild(row);
        w.frames(1);
    }
    // The content size is the unscaled 100 by 60. The transform brings in the item's scale and the
    // offsets of menu and row, so the result can be compared with touch points.
    engine::Rect box(int i) const {
        auto* item = items[size_t(i)];
        return item->nodeToWorld().applyToRect(engine::Rect(0, 0, item->contentSize().width, item->contentSize().height));
    }
    Vec2 centre(int i) const { return {box(i).midX(), box(i).midY()}; }
};
}  // namespace

TEST(TamScroll, RowOfEqualItemsStartsHalfASpacingInAndSpansItsItems) {
    for (int n : {1, 3, 8}) {
        RowWorld r(n, true, true);
        const float w = TamWindow::fx() * 100;
        EXPECT_FLOAT_EQ(r.row->itemWidth(), w);
        EXPECT_EQ(r.row->itemCount(), n);
        // The row starts at 10 although it was created at x 80, whereas the y of that point does
        // set its middle. With fx at 480/1024 a tool is 46.875 wide, so three tools span 3 *
        // 46.875 + 2 * 20 = 180.625.
        EXPECT_NEAR(r.box(0).minX(), r.spacing / 2, 1e-3) << n;
        EXPECT_NEAR(r.box(n - 1).maxX() - r.box(0).minX(), n * w + (n - 1) * r.spacing, 1e-3) << n;
        EXPECT_NEAR(r.box(0).midY(), TamWindow::y(160), 1e-3);
    }
}

TEST(TamScroll, ToolsFireOnTouchDownAndDraggingOverTheRowDoesNothingElse) {
    RowWorld r(4, true, true);
    const Vec2 menuAt = r.row->menu()->position();
    r.w.down(r.centre(1));
    EXPECT_EQ(r.tools->fired, std::vector<int>{20});
    for (int i = 2; i < 4; ++i) r.w.move(r.centre(i));
    r.w.frames(2);
    r.w.up(r.centre(3));
    // Half a second of frames gives any late firing or settling movement the chance to show up.
    r.w.frames(30);
    EXPECT_EQ(r.tools->fired, std::vector<int>{20});
    EXPECT_EQ(r.row->menu()->position(), menuAt);
}

TEST(TamScroll, WithScrollingOnARowFollowsTheFingerThenSettlesOnAStride) {
    // Eight tools are wider than the window: the row may go left until its end meets the edge.
    const struct { float drag; float settled; } cases[] = {
        {-30, 0},                                  // not half a stride: back to rest
        {-100, 480 - 8 * (480.0f / 1024 * 100 + 20)},   // past the end: stops at the edge
        {+60, 0},                                  // never right of its rest position
    };
    // A stride is 46.875 + 20 = 66.875, and eight of them make 535, which leaves 55 to travel in a
    // window 480 wide. A drag of 30 is short of half a stride, 33.4, and goes back; a drag of 100
    // is pulled back to 55.
    for (const auto& c : cases) {
        RowWorld r(8, false, false);
        const Vec2 rest = r.row->menu()->position();
        const Vec2 from = r.centre(2);
        r.w.down(from);
        r.w.move(from + Vec2(c.drag / 2, 0));
        r.w.move(from + Vec2(c.drag, 0));
        // While held, the row follows the finger one to one, even to the right of its rest
        // position; the limits come into play after the lift.
        EXPECT_FLOAT_EQ(r.row->menu()->position().x, rest.x + c.drag);
        r.w.up(from + Vec2(c.drag, 0));
        r.w.frames(2);
        // Eased, not a jump.
        const float moving = r.row->menu()->position().x;
        EXPECT_NE(moving, rest.x + c.settled) << c.drag;
        r.w.seconds(0.5);
        EXPECT_NEAR(r.row->menu()->position().x, rest.x + c.settled, 1e-3) << c.drag;
        EXPECT_TRUE(r.tools->fired.empty()) << "a drag chooses no tool";
    }
}

// One touch can mean either a drag or a choice, so firing waits for the lift, when it is known
// that the finger stayed put.
TEST(TamScroll, WithThePlainMenuAStillTapFiresOnLift) {
    RowWorld r(3, false, false);
    r.w.down(r.centre(0));
    EXPECT_TRUE(r.tools->fired.empty());
    r.w.up(r.centre(0));
    EXPECT_EQ(r.tools->fired, std::vector<int>{10});
}
