// Factories and node operations of the kit.
#include <gtest/gtest.h>

#include "kit/TamActions.h"
#include "kit/TamArray.h"
#include "kit/TamButton.h"
#include "kit/TamButtonImage.h"
#include "kit/TamImage.h"
#include "kit/TamLayer.h"
#include "kit/TamString.h"
#include "kit_world.h"

using engine::Ref;

TEST(KitFactories, ImageAddPlacesAndAddsToTheParent) {
    kit::World w;
    // The World's asset directory does not exist, so the 10 by 6 size checked below has to come
    // from a texture registered by hand under the same name.
    w.picture("dot.png", 10, 6);
    Ref<TamImage> placed = TamImage::imageAdd(w.layer, "dot.png", 30, 40);
    Ref<TamImage> origin = TamImage::imageAdd(w.layer, "dot.png");
    Ref<TamImage> loose = TamImage::imageAdd("dot.png");
    EXPECT_EQ(placed->parent(), w.layer.get());
    EXPECT_EQ(placed->position(), engine::Vec2(30, 40));
    EXPECT_EQ(origin->position(), engine::Vec2(0, 0));
    EXPECT_EQ(loose->parent(), nullptr);
    EXPECT_EQ(placed->contentSize(), engine::Size(10, 6));
    // Later children of equal z draw on top: they come after in the child list.
    ASSERT_EQ(w.layer->children().size(), 2u);
    EXPECT_EQ(w.layer->children()[1].get(), origin.get());
}

// btnAdd accepts further items after the position but drops them without a word. A caller who
// wants several items in one menu has to go through btnAddWithArray, as the last part shows.
TEST(KitFactories, BtnAddKeepsOnlyTheFirstItem) {
    kit::World w;
    auto a = TamButtonImage::imageAdd("a.png", "a.png");
    auto b = TamButtonImage::imageAdd("b.png", "b.png");
    auto c = TamButtonImage::imageAdd("c.png", "c.png");
    Ref<TamButton> placed = TamButton::btnAdd(a, w.layer, 100, 50, b.get(), c.get(), nullptr);
    ASSERT_EQ(placed->items().size(), 1u);
    EXPECT_EQ(placed->items()[0], a.get());
    EXPECT_EQ(placed->position(), engine::Vec2(100, 50));
    EXPECT_EQ(placed->parent(), w.layer.get());

    // This form takes neither a position nor a closing null, and again keeps just the first item
    // after the parent.
    Ref<TamButton> centred = TamButton::btnAdd(w.layer, b.get(), c.get());
    ASSERT_EQ(centred->items().size(), 1u);
    EXPECT_EQ(centred->items()[0], b.get());

    auto all = TamButton::btnAddWithArray(TamArray::setObjects(TamButtonImage::imageAdd("a.png", "a.png"),
                                                               TamButtonImage::imageAdd("b.png", "b.png"),
                                                               TamButtonImage::imageAdd("c.png", "c.png"), nullptr));
    EXPECT_EQ(all->items().size(), 3u);
    EXPECT_EQ(all->parent(), nullptr);
}

TEST(KitOperations, ApplyHiddenIsTheOppositeOfVisible) {
    kit::World w;
    auto image = TamImage::imageAdd(w.layer, "x.png");
    image->applyHidden(true);
    EXPECT_FALSE(image->isVisible());
    image->applyHidden(false);
    EXPECT_TRUE(image->isVisible());
}

TEST(KitOperations, ImageChangeKeepsTheOldRectangleAndEverythingElse) {
    kit::World w;
    w.picture("small.png", 20, 10);
    auto big = w.picture("big.png", 64, 48);
    auto image = TamImage::imageAdd(w.layer, "small.png", 5, 6);
    image->applyScaleX(2);
    // The long delay is there just to be running: no frame is stepped in this test, so a count of
    // 1 at the end shows that the swap did not stop the action.
    image->applyAction(TamDelayTime::applyDelayTime(5));
    image->imageChange("big.png");
    EXPECT_EQ(image->texture(), big.get());
    EXPECT_EQ(image->textureRect().size, engine::Size(20, 10));
    EXPECT_EQ(image->contentSize(), engine::Size(20, 10));
    EXPECT_EQ(image->position(), engine::Vec2(5, 6));
    EXPECT_EQ(image->scaleX(), 2);
    EXPECT_EQ(image->fetchRunAction(), 1);
}

// The float is cut to an integer and then reduced modulo 256, with no clamping: 300 is 256 + 44
// and gives 44, and 256 gives 0. A value slightly above 255 therefore makes the image almost
// transparent instead of opaque.
TEST(KitOperations, AlphaKeepsTheLowEightBitsOfTheTruncatedValue) {
    kit::World w;
    auto image = TamImage::imageAdd(w.layer, "x.png");
    const struct { float in; int out; } cases[] = {{128.9f, 128}, {255, 255}, {256, 0}, {300, 44}, {0.5f, 0}};
    for (const auto& c : cases) {
        image->applyAlpha(c.in);
        EXPECT_EQ(image->fetchAlpha(), c.out) << c.in;
    }
}

TEST(KitFactories, SpriteFrameNames) {
    kit::World w;
    auto sheet = w.picture("sheet.png", 32, 32);
    // The frame is a 16 by 12 cut from a 32 by 32 sheet, so the size checked below tells the
    // frame's rectangle from the whole texture.
    w.director->spriteFrames().add("star", engine::SpriteFrame::create(sheet, engine::Rect(8, 8, 16, 12)));

    auto found = TamImage::imageAddWithSpriteFrameName("star");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->contentSize(), engine::Size(16, 12));

    // Both lists are emptied so that messages from the setup or from the successful lookup cannot
    // satisfy the checks that follow.
    w.logs.clear();
    w.asserts.clear();
    // An unknown name is reported twice, to the assert hook and as a log line with function and
    // source file. The World's hook only records, so the call returns, and it returns a null
    // reference that callers have to check for.
    auto missing = TamImage::imageAddWithSpriteFrameName("no-such-frame");
    EXPECT_FALSE(missing);
    ASSERT_FALSE(w.asserts.empty());
    EXPECT_EQ(w.asserts.back(), "Invalid spriteFrameName: no-such-frame");
    EXPECT_TRUE(w.logged("imageAddWithSpriteFrameName"));
    EXPECT_TRUE(w.logged("kit/TamImage.cpp"));
    EXPECT_FALSE(TamImage::imageAddWithSpriteFrame(nullptr));
}

TEST(KitFactories, ButtonImagesCallTheirSelectorWithTheItem) {
    struct Screen : engine::Layer {
        engine::Node* got = nullptr;
        void func_tapped(TamButtonImage* sender) { got = sender; }
        // make() is a member of Screen so that TAM_SELECTOR can be given the bare method name
        // together with this.
        Ref<TamButtonImage> make() { return TamButtonImage::imageAdd("n.png", "s.png", this, TAM_SELECTOR(func_tapped)); }
    };
    kit::World w;
    Ref<Screen> screen(new Screen());
    auto item = screen->make();
    item->activate();
    EXPECT_EQ(screen->got, item.get());
    ASSERT_NE(item->selectedImage(), nullptr);
    EXPECT_EQ(item->disabledImage(), nullptr);

    auto noPressedLook = TamButtonImage::imageAdd("n.png", "");
    EXPECT_EQ(noPressedLook->selectedImage(), nullptr);
    auto withDisabled = TamButtonImage::imageAdd("n.png", "s.png", "d.png");
    EXPECT_NE(withDisabled->disabledImage(), nullptr);
}

TEST(KitFactories, LayersAndColourLayers) {
    kit::World w;
    auto plain = TamLayer::layerAdd(w.layer);
    EXPECT_EQ(plain->parent(), w.layer.get());
    // After the parent come red, green, blue, opacity, width and height. Six bare numbers in a row
    // can be swapped without the compiler noticing, hence checks that pick out single positions.
    auto tinted = TamLayer::layerAdd(w.layer, 10, 20, 30, 40, 100, 50);
    EXPECT_EQ(tinted->contentSize(), engine::Size(100, 50));
    EXPECT_EQ(tinted->opacity(), 40);
    EXPECT_EQ(tinted->color().g, 20);
}

TEST(KitFactories, StringsAndArrays) {
    EXPECT_STREQ(TamString::stringWithFormat("view%d.png", 6)->fetchstring(), "view6.png");
    auto a = TamString::create("a"), b = TamString::create("b"), c = TamString::create("c");
    auto array = TamArray::setObjects(a, b, nullptr, c);
    ASSERT_EQ(array->fetchObjectCount(), 2);     // the null ends the list
    EXPECT_EQ(array->fetchObject(1), b.get());
    EXPECT_EQ(array->fetchObject(2), nullptr);
    // setObject appends: the count was 2, so c lands at index 2, the very index that gave null one
    // line earlier.
    array->setObject(c);
    EXPECT_EQ(array->fetchObjectAs<TamString>(2), c.get());
}

TEST(KitOperations, ChangeNormalImageReplacesTheShownPicture) {
    kit::World w;
    w.picture("on.png", 30, 30);
    w.picture("off.png", 30, 30);
    auto item = TamButtonImage::imageAdd("on.png", "on.png");
    auto menu = TamButton::btnAdd(item, w.layer, 10, 10);
    // The item is already part of a menu when its picture changes. The normal and the selected
    // picture are separate, and each has its own call.
    item->changeNormalImage("off.png");
    auto* shown = dynamic_cast<engine::Sprite*>(item->normalImage());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->texture()->name(), "off.png");
    item->changeSelectedImage("off.png");
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(item->selectedImage())->texture()->name(), "off.png");
}
