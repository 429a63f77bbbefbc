// Textures: PNG decoding, the placeholder for what cannot be read (logged once by name),
// sprites keeping their rectangle when the texture changes, sprite frames.
#include "backend/null/null_backend.h"
#include "fixture.h"

#include <unistd.h>

#include <filesystem>
#include <set>

#include "capture_renderer.h"
#include "manual_decoder.h"
#include "png_helpers.h"
#include "engine/sliced_decoder.h"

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
    EXPECT_EQ(c.requested(), (std::set<std::string>{"absent.png", "big.png", "broken.png"}))
        << "each name once, however often it is asked for";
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

// ---- Size limit ---------------------------------------------------------------------------------

// A valid picture over the limit is refused from its header: no pixel is decoded (the decoder
// is never asked), the placeholder shows and one line names the file and its size.
TEST_F(TextureFixture, PicturesOverTheSideLimitAreRefusedBeforeDecoding) {
    const struct { int w, h; bool refused; } cases[] = {
        {kMaxPictureSide, 1, false}, {kMaxPictureSide + 1, 1, true}, {1, kMaxPictureSide + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string name = "wide.png";
        enginetest::writeFile(dir + "/" + name, enginetest::pngBytes(c.w, c.h, 1, 2, 3, 255));
        for (bool async : {false, true}) {
            logLines.clear();
            auto decoder = std::make_shared<enginetest::ManualDecoder>();
            TextureCache cache(dir, async ? decoder : nullptr);
            auto t = cache.load(name);
            EXPECT_EQ(t->isPlaceholder(), c.refused);
            EXPECT_EQ(decoder->started, c.refused ? 0 : int(async));
            if (c.refused) {
                EXPECT_EQ(t->size(), Size(32, 32));
                ASSERT_EQ(logLines.size(), 1u);
                EXPECT_EQ(logLines[0], "texture: cannot load 'wide.png': " + std::to_string(c.w) + "x" +
                                           std::to_string(c.h) + " is larger than 4096 on a side");
            } else {
                EXPECT_EQ(t->size(), Size(float(c.w), float(c.h)));
                EXPECT_TRUE(logLines.empty());
            }
        }
        unlink((dir + "/" + name).c_str());
    }
}

// All pictures together are held to a budget too: one that would pass it first lets unused
// ones go, least recently used first, and is refused from its header when that is not enough
// (the placeholder and one line; asked for once there is room again, it loads).
TEST_F(TextureFixture, PicturesPastTheTotalBudgetAreRefusedOnceUnusedOnesHaveGone) {
    for (auto name : {"a.png", "b.png", "c.png"})
        enginetest::writeFile(dir + "/" + name, enginetest::pngBytes(32, 32, 9, 8, 7, 255));
    const size_t square = 32 * 32 * 4;
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "decoded on workers" : "decoded at once");
        logLines.clear();
        auto decoder = std::make_shared<enginetest::ManualDecoder>();
        TextureCache cache(dir, async ? decoder : nullptr);
        cache.setPictureBudget(3 * square);
        Ref<Texture> a = cache.load("a.png"), b = cache.load("b.png"), c = cache.load("c.png");
        EXPECT_FALSE(c->isPlaceholder()) << "the budget itself is allowed";
        enginetest::CapturingRenderer renderer;
        cache.update(renderer);
        for (int i = 0; i < 2; ++i) {
            auto big = cache.load("big.png");
            EXPECT_TRUE(big->isPlaceholder());
        }
        EXPECT_EQ(decoder->started, async ? 3 : 0) << "nothing decoded for the refused one";
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_EQ(logLines[0], "texture: cannot load 'big.png': 64x48 would take the pictures in memory past the " +
                                   std::to_string(3 * square) + " bytes allowed");
        a = nullptr;   // unused: let go for the next one
        cache.update(renderer);
        EXPECT_FALSE(cache.load("small.png")->isPlaceholder());
        EXPECT_FALSE(cache.contains("a.png"));
        EXPECT_TRUE(cache.contains("b.png"));
        b = c = nullptr;
        cache.update(renderer);
        EXPECT_FALSE(cache.load("big.png")->isPlaceholder()) << "room again";
        EXPECT_EQ(logLines.size(), 1u);
        EXPECT_LE(cache.stats().bytes, 3 * square);
    }
    for (auto name : {"a.png", "b.png", "c.png"}) unlink((dir + "/" + name).c_str());
}

// ---- Lifetime -----------------------------------------------------------------------------------

namespace {
// A director whose asset folder is a temporary one with a few pictures, on the null renderer
// (which keeps no pixels) and an optional hand-driven decoder.
struct CacheWorld {
    std::filesystem::path dir;
    std::unique_ptr<Director> director;
    explicit CacheWorld(std::shared_ptr<ImageDecoder> decoder = nullptr) {
        char tmpl[] = "/tmp/lh_cache_XXXXXX";
        dir = mkdtemp(tmpl);
        for (auto [name, w, h] : {std::tuple{"room_a.png", 64, 48}, {"room_b.png", 32, 32}, {"next.png", 16, 8}})
            enginetest::writeFile((dir / name).string(), enginetest::pngBytes(w, h, 90, 30, 10, 255));
        Services s;
        s.renderer = makeNullRenderer();
        s.assetDir = dir.string();
        s.decoder = std::move(decoder);
        director = std::make_unique<Director>(withNullServices(std::move(s)));
        director->runWithScene(sceneOf({"room_a.png", "room_b.png"}));
        frames(2);
    }
    ~CacheWorld() {
        director.reset();
        std::filesystem::remove_all(dir);
    }
    Ref<Scene> sceneOf(std::initializer_list<const char*> pictures) {
        auto scene = Scene::create();
        for (auto p : pictures) scene->addChild(Sprite::create(director->textures(), p));
        return scene;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) director->step(1.0f / 60);
    }
    TextureCache& cache() { return director->textures(); }
};
}  // namespace

TEST(TextureLifetime, ARoomsPicturesGoWhenItIsLeftAndAPictureInUseNeverDoes) {
    CacheWorld w;
    TextureCache& cache = w.cache();
    cache.setKeepBudget(0);
    Ref<Texture> held = cache.load("room_b.png");    // something outside the room keeps one
    w.director->replaceScene(w.sceneOf({"next.png"}), TransitionKind::FadeBlack, 1.0f);
    w.frames(20);
    EXPECT_TRUE(cache.contains("room_a.png")) << "the old room is still drawn during the fade";
    w.frames(60);
    EXPECT_FALSE(cache.contains("room_a.png"));
    EXPECT_TRUE(cache.contains("next.png"));
    ASSERT_TRUE(cache.contains("room_b.png"));
    EXPECT_EQ(cache.load("room_b.png"), held) << "the picture in use is the one the cache gives out";
    held = nullptr;
    w.frames(1);
    EXPECT_FALSE(cache.contains("room_b.png"));
    EXPECT_EQ(cache.stats().unusedBytes, 0u);
}

// Unused pictures stay for a quick return up to the budget; the least recently used go first.
TEST(TextureLifetime, UnusedPicturesAreKeptWithinTheBudgetLeastRecentlyUsedFirstOut) {
    CacheWorld w;
    TextureCache& cache = w.cache();
    const size_t a = 64 * 48 * 4, b = 32 * 32 * 4;
    cache.setKeepBudget(a);
    auto first = cache.load("room_a.png");
    auto second = cache.load("room_b.png");
    w.director->replaceScene(Scene::create());
    w.frames(2);
    first = nullptr;      // unused from now on
    w.frames(3);
    EXPECT_TRUE(cache.contains("room_b.png"));
    second = nullptr;     // unused later: a + b is over the budget, so room_a goes
    w.frames(1);
    EXPECT_FALSE(cache.contains("room_a.png"));
    EXPECT_TRUE(cache.contains("room_b.png"));
    EXPECT_EQ(cache.stats().unusedBytes, b);
    cache.setKeepBudget(a + b);
    EXPECT_EQ(cache.load("room_a.png")->width(), 64) << "a picture let go is read again when asked for";
}

// The renderer took its copy: the decoded pixels go, and come back from the file when needed
// (a lost context); a renderer that keeps no copy keeps them.
TEST(TextureLifetime, DecodedPixelsGoOnceUploadedAndComeBackFromTheFile) {
    CacheWorld w;
    Ref<Texture> t = w.cache().load("room_a.png");
    EXPECT_TRUE(t->pixels().rgba.empty());
    EXPECT_TRUE(t->reloadable());
    EXPECT_EQ(w.cache().stats().pixelBytes, 0u);
    Image fromFile;
    ASSERT_TRUE(decodePngFile((w.dir / "room_a.png").string(), fromFile));
    EXPECT_EQ(t->requirePixels().rgba, fromFile.rgba);

    TextureCache keeps(w.dir.string());
    enginetest::CapturingRenderer noCopies;
    auto kept = keeps.load("room_a.png");
    keeps.update(noCopies);
    EXPECT_EQ(kept->pixels().rgba, fromFile.rgba);
}

// ---- Decoding off the frame loop -----------------------------------------------------------------

// The size comes from the header at once; the pixels when the decoder has them, or at once when
// something needs them first. A picture whose pixels turn out broken becomes the placeholder
// (logged once) at the size the layout already has; one let go before its decode finished is
// cancelled.
TEST(TextureAsync, PicturesArriveLaterOrWhenNeededAndBrokenOnesBecomeThePlaceholder) {
    auto decoder = std::make_shared<enginetest::ManualDecoder>();
    CacheWorld w(decoder);
    std::vector<std::string> logs;
    setLogSink([&](const std::string& l) { logs.push_back(l); });
    auto good = enginetest::pngBytes(20, 10, 5, 6, 7, 255);
    auto damaged = good;
    damaged[damaged.size() - 20] ^= 0x5a;      // inside the compressed pixels: the header still reads
    enginetest::writeFile((w.dir / "late.png").string(), good);
    enginetest::writeFile((w.dir / "damaged.png").string(), damaged);
    enginetest::writeFile((w.dir / "now.png").string(), good);
    enginetest::writeFile((w.dir / "dropped.png").string(), good);
    TextureCache& cache = w.cache();
    cache.setKeepBudget(0);

    auto late = cache.load("late.png"), bad = cache.load("damaged.png"), now = cache.load("now.png");
    cache.load("dropped.png");
    const ImageDecoder::Id droppedJob = decoder->last;
    for (auto* t : {&late, &bad, &now}) {
        EXPECT_EQ((*t)->size(), Size(20, 10));
        EXPECT_FALSE((*t)->isPlaceholder());
        EXPECT_TRUE((*t)->decoding());
    }
    EXPECT_EQ(now->requirePixels().rgba.size(), 20u * 10 * 4);
    EXPECT_FALSE(now->decoding());
    w.frames(1);
    EXPECT_NE(std::find(decoder->cancelled.begin(), decoder->cancelled.end(), droppedJob), decoder->cancelled.end())
        << "nobody holds it: its decode is not wanted";

    decoder->finishAll();
    w.frames(1);
    EXPECT_FALSE(late->decoding());
    EXPECT_TRUE(late->pixels().rgba.empty()) << "uploaded, so let go";
    EXPECT_FALSE(late->isPlaceholder());
    EXPECT_TRUE(bad->isPlaceholder());
    EXPECT_EQ(bad->size(), Size(20, 10));
    EXPECT_EQ(bad->pixels().width, 32);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].rfind("texture: cannot load 'damaged.png': ", 0), 0u) << logs[0];
    setLogSink(nullptr);
}

// A lost context: every picture whose pixels were let go is decoded again, on the decoder.
TEST(TextureAsync, ALostContextDecodesThePicturesLetGoAgain) {
    auto decoder = std::make_shared<enginetest::ManualDecoder>();
    CacheWorld w(decoder);
    decoder->finishAll();
    w.frames(1);
    auto a = w.cache().load("room_a.png");
    ASSERT_TRUE(a->pixels().rgba.empty());
    const int before = decoder->started;
    w.director->reloadTextures();
    EXPECT_EQ(decoder->started, before + 2) << "room_a and room_b";
    decoder->finishAll();
    w.director->textures().update(*std::make_shared<enginetest::CapturingRenderer>());
    EXPECT_EQ(a->pixels().rgba.size(), 64u * 48 * 4);
}

// ---- Decoding a slice at a time ------------------------------------------------------------------

// The decoder of hosts without threads: results in start order, at least one a call whatever
// the budget, the same pixels as decoding on the frame loop, take() and cancel() of work not yet
// begun, and a damaged file answered with its reason.
TEST(SlicedDecoder, DecodesInStartOrderWithinTheBudgetAndAnswersEachRequestOnce) {
    char tmpl[] = "/tmp/lh_sliced_XXXXXX";
    const std::filesystem::path dir = mkdtemp(tmpl);
    auto file = [&](int i) { return (dir / ("p" + std::to_string(i) + ".png")).string(); };
    // Half transparent, so the bleed shows whether the frame loop's decode was used.
    for (int i = 0; i < 5; ++i) {
        std::vector<uint8_t> px(size_t(8 + i) * 4 * 4, 0);
        for (size_t j = 0; j < px.size() / 2; j += 4) { px[j] = uint8_t(40 * i); px[j + 1] = 90; px[j + 3] = 255; }
        enginetest::writeFile(file(i), enginetest::pngFromPixels(8 + i, 4, std::move(px)));
    }
    auto damaged = enginetest::pngBytes(20, 10, 5, 6, 7, 255);
    damaged[damaged.size() - 20] ^= 0x5a;
    const std::string damagedPath = (dir / "damaged.png").string();
    enginetest::writeFile(damagedPath, damaged);

    struct Case { const char* name; double budget; std::vector<size_t> perCall; };
    for (const Case& c : {Case{"no budget: one a call", 0.0, {1, 1, 1, 1, 1, 1, 0}},
                          Case{"ample budget: all in the first call", 60.0, {6, 0}}}) {
        SCOPED_TRACE(c.name);
        auto decoder = makeSlicedDecoder(c.budget);
        std::vector<ImageDecoder::Id> ids;
        for (int i = 0; i < 5; ++i) ids.push_back(decoder->start(file(i)));
        const auto bad = decoder->start(damagedPath);
        const auto taken = decoder->start(file(4));
        const auto dropped = decoder->start(file(0));
        ids.push_back(bad);

        Image direct;
        DecodedImage now = decoder->take(taken);
        ASSERT_TRUE(decodePngFile(file(4), direct));
        ASSERT_TRUE(now.ok);
        EXPECT_EQ(now.image.rgba, direct.rgba);
        EXPECT_FALSE(decoder->take(taken).ok) << "a taken decode is gone";
        decoder->cancel(dropped);
        decoder->cancel(dropped);     // twice: nothing more happens

        std::vector<std::pair<ImageDecoder::Id, DecodedImage>> got;
        std::vector<size_t> perCall;
        for (size_t call = 0; call < c.perCall.size(); ++call) {
            const size_t before = got.size();
            decoder->collect([&](ImageDecoder::Id id, DecodedImage& r) { got.emplace_back(id, std::move(r)); });
            perCall.push_back(got.size() - before);
        }
        EXPECT_EQ(perCall, c.perCall) << "the taken and the cancelled are never reported";
        ASSERT_EQ(got.size(), ids.size());
        for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(got[i].first, ids[i]) << "start order";
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(decodePngFile(file(i), direct));
            ASSERT_TRUE(got[size_t(i)].second.ok);
            EXPECT_EQ(got[size_t(i)].second.image.width, 8 + i);
            EXPECT_EQ(got[size_t(i)].second.image.rgba, direct.rgba) << "the frame loop's pixels, bleed included";
        }
        EXPECT_FALSE(got[5].second.ok);
        EXPECT_FALSE(got[5].second.error.empty());
    }
    std::filesystem::remove_all(dir);
}

// Through the texture cache at a zero budget: a scene's pictures arrive one a frame, in the
// order asked for, and one needed first is decoded at once.
TEST(SlicedDecoder, TheCacheReceivesOnePictureAFrameAndOneNeededNowAtOnce) {
    CacheWorld w(makeSlicedDecoder(0));
    for (auto* name : {"x.png", "y.png", "z.png"})
        enginetest::writeFile((w.dir / name).string(), enginetest::pngBytes(12, 6, 1, 2, 3, 255));
    TextureCache& cache = w.cache();
    auto x = cache.load("x.png"), y = cache.load("y.png"), z = cache.load("z.png");
    EXPECT_EQ(z->size(), Size(12, 6));
    EXPECT_EQ(z->requirePixels().rgba.size(), 12u * 6 * 4);
    auto decoding = [&] { return std::vector<bool>{x->decoding(), y->decoding(), z->decoding()}; };
    EXPECT_EQ(decoding(), (std::vector<bool>{true, true, false}));
    w.frames(1);
    EXPECT_EQ(decoding(), (std::vector<bool>{false, true, false}));
    w.frames(1);
    EXPECT_EQ(decoding(), (std::vector<bool>{false, false, false}));
}
