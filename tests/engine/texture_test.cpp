// Textures: PNG decoding, the placeholder for what cannot be read (logged once by name),
// sprites keeping their rectangle when the texture changes, sprite frames.
#include "fixture.h"

#include <unistd.h>

#include "png_helpers.h"

using namespace engine;

TEST(Png, DecodesBytesAndRefusesGarbage) {
    auto bytes = enginetest::pngBytes(3, 5, 10, 20, 30, 40);
    Image img;
    ASSERT_TRUE(decodePngBytes(bytes.data(), bytes.size(), img));
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 5);
    EXPECT_EQ(img.rgba[3], 40);
    std::vector<uint8_t> junk(100, 7);
    EXPECT_FALSE(decodePngBytes(junk.data(), junk.size(), img));
    EXPECT_FALSE(decodePngBytes(nullptr, 0, img));
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(decodePngBytes(bytes.data(), bytes.size(), img));
}

// Filtering across an outline must not pull in the black of transparent pixels.
TEST(Png, TransparentPixelsTakeTheirNeighboursColour) {
    // red opaque | transparent black | transparent black
    auto bytes = enginetest::pngFromPixels(3, 1, {200, 10, 10, 255, 0, 0, 0, 0, 0, 0, 0, 0});
    Image img;
    ASSERT_TRUE(decodePngBytes(bytes.data(), bytes.size(), img));
    const std::vector<uint8_t> expected = {200, 10, 10, 255, 200, 10, 10, 0, 0, 0, 0, 0};
    EXPECT_EQ(img.rgba, expected);
}

struct TextureFixture : enginetest::EngineFixture {
    std::string dir;
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "lh_textures_XXXXXX";
        dir = mkdtemp(tmpl.data());
        EngineFixture::SetUp();
        enginetest::writeFile(dir + "/big.png", enginetest::pngBytes(64, 48, 0, 255, 0, 255));
        enginetest::writeFile(dir + "/small.png", enginetest::pngBytes(16, 8, 0, 0, 255, 255));
        enginetest::writeFile(dir + "/broken.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3});
    }
    void TearDown() override {
        EngineFixture::TearDown();
        for (auto f : {"big.png", "small.png", "broken.png"}) unlink((dir + "/" + f).c_str());
        rmdir(dir.c_str());
    }
    TextureCache cache() { return TextureCache(dir); }
};

TEST_F(TextureFixture, MissingOrBrokenFilesGiveOnePlaceholderAndOneLine) {
    TextureCache c(dir);
    for (auto name : {"absent.png", "broken.png"}) {
        logLines.clear();
        auto t = c.load(name);
        auto again = c.load(name);
        ASSERT_TRUE(t);
        EXPECT_EQ(t, again);
        EXPECT_TRUE(t->isPlaceholder());
        EXPECT_EQ(t->width(), 32);
        EXPECT_EQ(t->height(), 32);
        const auto& px = t->pixels().rgba;
        EXPECT_EQ(px[0], 255); EXPECT_EQ(px[1], 0); EXPECT_EQ(px[2], 255);    // magenta corner
        size_t white = (0 * 32 + 8) * 4;
        EXPECT_EQ(px[white + 1], 255);                                          // white next square
        ASSERT_EQ(logLines.size(), 1u) << name;
        EXPECT_EQ(logLines[0].rfind(std::string("texture: cannot load '") + name + "': ", 0), 0u) << logLines[0];
    }
    auto good = c.load("big.png");
    EXPECT_FALSE(good->isPlaceholder());
    EXPECT_EQ(good->size(), Size(64, 48));
    EXPECT_EQ(c.requested().size(), 5u);
}

TEST_F(TextureFixture, SetTextureKeepsTheRectangle) {
    TextureCache c(dir);
    auto s = Sprite::createWithTexture(c.load("big.png"));
    EXPECT_EQ(s->contentSize(), Size(64, 48));
    s->setTexture(c.load("small.png"));
    EXPECT_EQ(s->textureRect().size, Size(64, 48));
    EXPECT_EQ(s->contentSize(), Size(64, 48));
    s->setTextureRect(Rect(0, 0, 16, 8));
    EXPECT_EQ(s->contentSize(), Size(16, 8));

    auto frame = SpriteFrame::create(c.load("big.png"), Rect(8, 8, 10, 12));
    director->spriteFrames().add("part", frame);
    auto f = Sprite::createWithFrame(director->spriteFrames().find("part"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->contentSize(), Size(10, 12));
    EXPECT_EQ(Sprite::createWithFrame(director->spriteFrames().find("nope")), nullptr);
}
