// Menus: a touch that begins on an item is claimed and swallowed, the item under the finger is
// highlighted, lifting fires it; invisible, disabled or busy menus refuse.
#include "fixture.h"

#include "engine/menu.h"

using namespace engine;
using enginetest::EngineFixture;

struct MenuFixture : EngineFixture {
    int fired = 0;
    Ref<Menu> menu;
    Ref<MenuItemImage> item, other;
    std::vector<std::string> layerLog;

    struct Under : Layer {
        std::vector<std::string>* log;
        explicit Under(std::vector<std::string>* l) : log(l) {}
        void onTouchesBegan(const std::vector<Touch*>&) override { log->push_back("began"); }
    };

    void SetUp() override {
        EngineFixture::SetUp();
        auto under = make<Under>(&layerLog);
        under->setTouchEnabled(true);
        scene->addChild(under);
        // Placeholder pictures are 32 by 32: items centred at (100, 100) and (200, 100).
        item = MenuItemImage::create(director->textures(), "n.png", "s.png", "d.png", [this](Node*) { ++fired; });
        other = MenuItemImage::create(director->textures(), "n.png", "s.png");
        item->setPosition(100, 100);
        other->setPosition(200, 100);
        menu = Menu::create({item, other});
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }
    // View coordinates: the frame is 480 by 320 with y down.
    void down(float x, float y, int id = 1) { director->touches().touchesBegan({{id, {x, 320 - y}}}); }
    void move(float x, float y, int id = 1) { director->touches().touchesMoved({{id, {x, 320 - y}}}); }
    void up(float x, float y, int id = 1) { director->touches().touchesEnded({{id, {x, 320 - y}}}); }
};

TEST_F(MenuFixture, TapFiresAndSwallows) {
    down(100, 100);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->selectedImage()->isVisible());
    EXPECT_FALSE(item->normalImage()->isVisible());
    up(100, 100);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(layerLog.empty());
    down(300, 300);   // on no item: refused, the layer gets it
    EXPECT_EQ(layerLog.size(), 1u);
}

TEST_F(MenuFixture, HighlightFollowsTheFingerAndLiftingOutsideFiresNothing) {
    down(100, 100);
    move(200, 100);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(other->isSelected());
    move(150, 200);
    EXPECT_FALSE(other->isSelected());
    up(150, 200);
    EXPECT_EQ(fired, 0);
    down(116, 84);    // the item's corner counts
    up(116, 84);
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuFixture, RefusesWhileInvisibleDisabledOrTracking) {
    struct Case { const char* why; std::function<void()> set, reset; } cases[] = {
        {"invisible", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
        {"invisible ancestor", [&] { scene->setVisible(false); }, [&] { scene->setVisible(true); }},
        {"disabled menu", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"disabled item", [&] { item->setEnabled(false); }, [&] { item->setEnabled(true); }},
        {"hidden item", [&] { item->setVisible(false); }, [&] { item->setVisible(true); }},
    };
    for (auto& c : cases) {
        c.set();
        down(100, 100);
        up(100, 100);
        EXPECT_EQ(fired, 0) << c.why;
        c.reset();
    }
    EXPECT_TRUE(item->disabledImage() != nullptr);
    // A second finger while the first is tracked is refused.
    down(100, 100, 1);
    down(200, 100, 2);
    EXPECT_FALSE(other->isSelected());
    up(200, 100, 2);
    up(100, 100, 1);
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuFixture, ScaledMenusHitTheirScaledItemsAndItemsMayRemoveThemselves) {
    menu->setAnchorPoint({0, 0});
    menu->setScale(2);   // the item now covers (168..232, 168..232)
    down(225, 225);
    up(225, 225);
    EXPECT_EQ(fired, 1);
    item->setCallback([this](Node* sender) { sender->removeFromParent(); ++fired; });
    down(200, 200);
    up(200, 200);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(menu->items().size(), 1u);
}

TEST_F(EngineFixture, AlignedItemsAreCentredOnTheMenu) {
    auto a = MenuItemImage::create(director->textures(), "a.png", "a.png"), b = MenuItemImage::create(director->textures(), "b.png", "b.png");
    auto m = Menu::create({a, b});
    m->alignItemsHorizontally(10);
    EXPECT_FLOAT_EQ(a->position().x, -21);
    EXPECT_FLOAT_EQ(b->position().x, 21);
    m->alignItemsVertically(0);
    EXPECT_FLOAT_EQ(a->position().y, 16);
    EXPECT_FLOAT_EQ(b->position().y, -16);
    EXPECT_EQ(m->position(), Vec2(240, 160));
}

// Two buttons over one another: the one drawn on top takes the tap, whichever entered first.
TEST_F(MenuFixture, OfTwoOverlappingMenusTheOneOnTopTakesTheTap) {
    int topFired = 0;
    auto topItem = MenuItemImage::create(director->textures(), "n.png", "s.png", "", [&](Node*) { ++topFired; });
    topItem->setPosition(100, 100);
    auto top = Menu::create({topItem});
    top->setPosition(0, 0);
    scene->addChild(top, -1);         // enters after `menu`, but drawn under it
    down(100, 100);
    up(100, 100);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(topFired, 0);

    scene->reorderChild(top, 10);      // now drawn over it
    down(100, 100);
    up(100, 100);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(topFired, 1);
}
