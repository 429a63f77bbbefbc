// The tool menus: when items fire, which touches they take, and that they share every touch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/MenuPanel.h"
#include "kit/TamBeganMenu.h"
#include "kit/TamButtonImage.h"
#include "kit/TamScrollview.h"
#include "kit_world.h"

using engine::Ref;
using engine::Vec2;

namespace {

// A standard layer under the menus that notes every touch it is given, and how many items had
// fired when the touch began.
struct Witness : engine::Layer {
    std::vector<std::string> seen;
    // Borrowed from Fired::tags, which has to outlive the touches given to this layer. Left null,
    // firedAtBegan stays 0.
    const std::vector<int>* fired = nullptr;
    size_t firedAtBegan = 0;
    void onTouchesBegan(const std::vector<engine::Touch*>&) override {
        seen.push_back("began");
        firedAtBegan = fired ? fired->size() : 0;
    }
    void onTouchesMoved(const std::vector<engine::Touch*>&) override { seen.push_back("moved"); }
    void onTouchesEnded(const std::vector<engine::Touch*>&) override { seen.push_back("ended"); }
};

// Each firing appends the item's tag, so the list shows which items fired, how often and in what
// order.
struct Fired : engine::Layer {
    std::vector<int> tags;
    void func_item(TamButtonImage* item) { tags.push_back(item->fetchTag()); }
    Ref<TamButtonImage> item(int tag) {
        auto it = TamButtonImage::imageAdd("cell.png", "cell.png", this, TAM_SELECTOR(func_item));
        it->applyTag(tag);
        return it;
    }
};

// Two 40 by 40 items, one above the other, centred at (100, 125) and (100, 75).
template <class M>
struct MenuWorld {
    // Declared first, so the director exists before the other members are built and is torn down
    // after they have let go of their nodes.
    kit::World w;
    Ref<Fired> fired{new Fired()};
    Ref<Witness> witness{new Witness()};
    Ref<M> menu;
    // Two heights of 40 and a gap of 10 make 90, centred on y 100: the upper item spans 105 to 145
    // and the lower 55 to 95. That leaves between in the gap. Changing the picture size or the gap
    // means changing these points.
    Vec2 top{100, 125}, bottom{100, 75}, between{100, 100}, outside{300, 300};

    MenuWorld() {
        w.picture("cell.png", 40, 40);
        witness->setTouchEnabled(true);
        witness->fired = &fired->tags;
        w.layer->addChild(witness);
        w.layer->addChild(fired);
        menu = M::create(fired->item(1), fired->item(2), nullptr);
        menu->alignItemsVertically(10);
        menu->setPosition(100, 100);
        w.layer->addChild(menu);
        w.frames(1);
    }
};

}  // namespace

// The choice is final as soon as the finger lands. Sliding to the other item moves the highlight,
// but neither that nor lifting there fires again or takes the first firing back.
TEST(TamBeganMenu, FiresOnTouchDownAndNeverOnLift) {
    MenuWorld<TamBeganMenu> m;
    m.w.down(m.top);
    EXPECT_EQ(m.fired->tags, std::vector<int>{1});
    m.w.move(m.bottom);
    EXPECT_EQ(m.fired->tags, std::vector<int>{1});                 // only the highlight moved
    EXPECT_TRUE(m.menu->selectedItem()->isSelected());
    EXPECT_EQ(m.menu->selectedItem()->tag(), 2);
    m.w.up(m.bottom);
    EXPECT_EQ(m.fired->tags, std::vector<int>{1});
    EXPECT_FALSE(m.menu->isTracking());
}

TEST(TamBeganMenu, TheLayerUnderneathGetsTheTouchAfterTheItemFired) {
    MenuWorld<TamBeganMenu> m;
    m.w.down(m.top);
    // The witness copied the count inside its own began handler, so 1 means the item's callback
    // had already run. With the order reversed it would be 0.
    EXPECT_EQ(m.witness->firedAtBegan, 1u);
    m.w.up(m.top);
}

TEST(TamBeganMenu, BtnAddPlacesTheMenu) {
    kit::World w;
    auto item = TamButtonImage::imageAdd("cell.png", "cell.png");
    auto menu = TamBeganMenu::btnAdd(w.layer, 12, 34, item, nullptr);
    EXPECT_EQ(menu->position(), Vec2(12, 34));
    EXPECT_EQ(menu->parent(), w.layer.get());
    EXPECT_EQ(menu->items().size(), 1u);
}

// Start-minus-end displacement of a finger that starts on the top item and lifts over it.
struct Drag { float dx, dy; bool fires; };
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Drag. Failed cases then print as numbers instead of raw bytes.
void PrintTo(const Drag& d, std::ostream* os) { *os << "dx " << d.dx << ", dy " << d.dy; }
// "dx2_dym2" for (2, -2), "dx2p5_dy0" for (2.5, 0).
std::string dragName(const ::testing::TestParamInfo<Drag>& info) {
    // Test names cannot hold a minus sign or a point, so these become m and p.
    auto part = [](float v) {
        std::string s = std::to_string(std::fabs(v));
        // std::to_string gives six decimals, as in 2.500000, which is cut to 2.5. The search stops
        // at the point at the latest, so 0.000000 becomes "0." and the next line leaves "0".
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        for (char& ch : s) if (ch == '.') ch = 'p';
        return (v < 0 ? "m" : "") + s;
    };
    return "dx" + part(info.param.dx) + "_dy" + part(info.param.dy);
}
class MenuPanelDrags : public ::testing::TestWithParam<Drag> {};

TEST_P(MenuPanelDrags, FiresOnlyWhenTheFingerHardlyMoved) {
    const Drag d = GetParam();
    MenuWorld<MenuPanel> m;
    const Vec2 start = m.top;
    const Vec2 end{start.x + d.dx, start.y + d.dy};
    m.w.down(start);
    EXPECT_TRUE(m.fired->tags.empty());
    m.w.move(end);
    // Even the longest drag, (-8, -8), ends inside the 40 by 40 item it began on. A refusal
    // therefore comes from the distance moved and not from leaving the item.
    m.w.up(end);
    EXPECT_EQ(m.fired->tags.size(), d.fires ? 1u : 0u) << d.dx << "," << d.dy;
    // The log line is expected for refused drags as well, so it does not tell whether the item
    // fired.
    EXPECT_TRUE(m.w.logged("Yes"));
}

// The limit is per axis and not on the length: (2, 2) is about 2.83 long and fires, while (2.5, 0)
// is shorter and does not.
INSTANTIATE_TEST_SUITE_P(Displacements, MenuPanelDrags,
                         ::testing::Values(Drag{0, 0, true}, Drag{2, 0, true}, Drag{0, -2, true},
                                           Drag{2, 2, true}, Drag{-2, 2, true}, Drag{3, 0, false},
                                           Drag{0, 3, false}, Drag{-3, 0, false}, Drag{3, 3, false},
                                           Drag{-8, -8, false}, Drag{2.5f, 0, false}),
                         dragName);

TEST(MenuPanel, LiftedOverTheOtherItemFiresThatOneIfStill) {
    // The finger comes back to where it started, having passed over the other item.
    MenuWorld<MenuPanel> m;
    m.w.down(m.top);
    m.w.move(m.bottom);
    // What counts is the distance between landing and lifting, not the path: 50 down and 50 back
    // up leaves a displacement of zero.
    m.w.move(m.top);
    m.w.up(m.top);
    EXPECT_EQ(m.fired->tags, std::vector<int>{1});
}

template <class M>
class SharedMenuRules : public ::testing::Test {};
using SharedMenus = ::testing::Types<TamBeganMenu, MenuPanel, TamScrollingMenu_MyRequire>;
// A rule added to this suite has to hold for a menu that fires on landing as well as for one that
// fires on lifting.
TYPED_TEST_SUITE(SharedMenuRules, SharedMenus);

TYPED_TEST(SharedMenuRules, ATouchBetweenItemsIsNotTracked) {
    MenuWorld<TypeParam> m;
    m.w.down(m.between);
    EXPECT_FALSE(m.menu->isTracking());
    // Tracking is decided when the finger lands; sliding onto an item afterwards does not begin
    // it.
    m.w.move(m.top);
    m.w.up(m.top);
    EXPECT_TRUE(m.fired->tags.empty());
}

TYPED_TEST(SharedMenuRules, ASecondFingerIsRefusedWhileOneIsTracked) {
    MenuWorld<TypeParam> m;
    m.w.down(m.top, 0);
    // TamBeganMenu has fired by now and MenuPanel has not, so the second finger is measured
    // against this count instead of a fixed number.
    const size_t firedByFirst = m.fired->tags.size();
    m.w.down(m.bottom, 1);
    m.w.up(m.bottom, 1);
    EXPECT_EQ(m.fired->tags.size(), firedByFirst);
    EXPECT_EQ(m.menu->selectedItem()->tag(), 1);
    m.w.up(m.top, 0);
}

TYPED_TEST(SharedMenuRules, TheLayerUnderneathGetsTheSameTouches) {
    MenuWorld<TypeParam> m;
    m.w.down(m.top);
    // A move of 1 stays within MenuPanel's drag limit, so the item fires for every menu type.
    m.w.move(m.top + Vec2(1, 0));
    m.w.up(m.top + Vec2(1, 0));
    EXPECT_EQ(m.witness->seen, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(m.fired->tags, std::vector<int>{1});
}

TYPED_TEST(SharedMenuRules, HiddenDisabledOrInsideAHiddenParentRefuses) {
    MenuWorld<TypeParam> m;
    m.menu->setVisible(false);
    m.w.tap(m.top);
    m.menu->setVisible(true);
    m.menu->setEnabled(false);
    m.w.tap(m.top);
    m.menu->setEnabled(true);
    // The menu itself is visible and enabled here, so the refusal has to come from looking at its
    // parent.
    m.w.layer->setVisible(false);
    m.w.tap(m.top);
    EXPECT_TRUE(m.fired->tags.empty());
    m.w.layer->setVisible(true);
    // This last tap shows that none of the refusals left the menu stuck.
    m.w.tap(m.top);
    EXPECT_EQ(m.fired->tags, std::vector<int>{1});
}

TYPED_TEST(SharedMenuRules, AStrayMoveLiftOrCancelIsReportedAndHandled) {
    MenuWorld<TypeParam> m;
    // Handing the touch straight to the menu bypasses the dispatcher, so move, lift and cancel
    // arrive with no touch being tracked.
    engine::Touch stray(7, m.w.view(m.top));
    m.menu->onTouchMoved(&stray);
    m.menu->onTouchEnded(&stray);
    m.menu->onTouchCancelled(&stray);
    ASSERT_EQ(m.w.asserts.size(), 3u);
    EXPECT_NE(m.w.asserts[0].find("invalid state"), std::string::npos);
    EXPECT_TRUE(m.w.logged("onTouchMoved"));
    EXPECT_TRUE(m.w.logged("onTouchEnded"));
    EXPECT_TRUE(m.w.logged("onTouchCancelled"));
    // The three menu types report from the same header, so a change there affects them all.
    EXPECT_TRUE(m.w.logged("TamMenuTouch.h"));
    EXPECT_TRUE(m.fired->tags.empty());
    // Nothing stopped: the menu still takes the next touch.
    m.w.down(m.top);
    EXPECT_TRUE(m.menu->isTracking());
}

TYPED_TEST(SharedMenuRules, ACancelledTouchLeavesNothingSelected) {
    MenuWorld<TypeParam> m;
    m.w.down(m.top);
    m.w.cancel(m.top);
    EXPECT_FALSE(m.menu->isTracking());
    // Whether the item fired is left open, since TamBeganMenu does so before the cancel arrives.
    for (auto* item : m.menu->items()) EXPECT_FALSE(item->isSelected());
}
