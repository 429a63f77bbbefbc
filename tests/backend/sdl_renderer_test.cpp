// The SDL renderer: frames are real pictures the right way up, targets and textures survive a
// lost context, and Erase gives zero-source, one-minus-source-alpha blending on every driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "backend/null/null_backend.h"
#include "engine/director.h"
#include "engine/log.h"
#include "sdl_backend.h"
#ifdef LH_HAVE_DECODE_POOL
#include "decode_pool.h"
#endif

namespace {

using engine::BlendMode;
using engine::Color4;
using engine::Image;
using engine::Vertex;

// A rectangle of window units as two triangles, all one colour (texture coordinates 0..1).
std::vector<Vertex> quad(float x0, float y0, float x1, float y1, Color4 c) {
    return {{x0, y0, 0, 1, c}, {x1, y0, 1, 1, c}, {x1, y1, 1, 0, c},
            {x0, y0, 0, 1, c}, {x1, y1, 1, 0, c}, {x0, y1, 0, 0, c}};
}

struct Pixel { int r, g, b, a; };
Pixel at(const Image& img, int x, int y) {
    const uint8_t* p = img.rgba.data() + (size_t(y) * img.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// One frame of 480 by 320 window units on a frame of the same size, so pixel = unit.
engine::Viewport unitViewport(int w = 480, int h = 320) { return engine::fitNoBorder(w, h, 480, 320); }

// Every case runs on the software renderer, and on OpenGL through SDL's off-screen video
// driver where this machine has it.
class Renderers : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "software") {
            renderer = sdl::makeOffscreenRenderer();
            ASSERT_TRUE(renderer);
            return;
        }
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "Mesa's drivers keep allocations until exit; OpenGL runs in the plain build";
#endif
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no off-screen video: " << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 480, 320, SDL_WINDOW_HIDDEN);
        if (!window) GTEST_SKIP() << "no off-screen window: " << SDL_GetError();
        renderer = sdl::makeWindowRenderer(window, false);
        if (!renderer || std::string(renderer->name()) != "opengl") GTEST_SKIP() << "no OpenGL renderer here";
        sdl::setFramesReadable(*renderer, true);
    }
    void TearDown() override {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        if (window || std::string(GetParam()) != "software") SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void draw(const std::vector<Vertex>& v, BlendMode mode = BlendMode::Normal, engine::Texture* tex = nullptr) {
        renderer->drawTriangles(tex, v.data(), int(v.size()), mode);
    }
    Image frame() {
        Image img;
        EXPECT_TRUE(renderer->readFrame(img));
        return img;
    }

    std::shared_ptr<engine::Renderer> renderer;
    SDL_Window* window = nullptr;
};

TEST_P(Renderers, FrameIsTheRightWayUpAndFitted) {
    // A 3:2 frame twice the window's size: one unit is two pixels.
    renderer->beginFrame(engine::fitNoBorder(960, 640, 480, 320), {0, 0, 255, 255});
    draw(quad(0, 0, 240, 160, {255, 0, 0, 255}));        // lower left quarter of the window
    renderer->endFrame();
    Image img = frame();
    ASSERT_EQ(img.width, 960);
    ASSERT_EQ(img.height, 640);
    Pixel lowerLeft = at(img, 100, 600), upperRight = at(img, 900, 40), edgeIn = at(img, 478, 322),
          edgeOut = at(img, 482, 318);
    EXPECT_EQ(lowerLeft.r, 255);
    EXPECT_EQ(lowerLeft.b, 0);
    EXPECT_EQ(upperRight.b, 255);
    EXPECT_EQ(upperRight.r, 0);
    EXPECT_EQ(edgeIn.r, 255);
    EXPECT_EQ(edgeOut.b, 255);
    EXPECT_EQ(renderer->drawCallsLastFrame(), 1);
}

// A frame wider than the safe range: the game in the centred rectangle over a calm border of
// its own colours, dimmed and blurred, so a thin line at the game's edge draws no streak.
TEST_P(Renderers, AWideFrameGetsACalmBorderOfTheScenesColours) {
    renderer->beginFrame(engine::fitSafe(1200, 400, 480, 320), {0, 0, 255, 255});
    draw(quad(0, 0, 240, 320, {255, 0, 0, 255}));        // the left half of the window red
    draw(quad(0, 158, 480, 162, {0, 255, 0, 255}));      // a thin green line across, mid-height
    renderer->endFrame();
    Image img = frame();
    ASSERT_EQ(img.width, 1200);
    ASSERT_EQ(img.height, 400);
    const engine::FrameRect game = engine::safeFrame(1200, 400);
    ASSERT_GT(game.x, 0);
    const Pixel leftBorder = at(img, game.x / 2, 240), rightBorder = at(img, 1200 - game.x / 2, 240);
    const Pixel onTheLine = at(img, game.x / 2, 200);
    const Pixel leftGame = at(img, game.x + 5, 240), rightGame = at(img, game.x + game.width - 5, 240);
    EXPECT_EQ(leftGame.r, 255);
    EXPECT_EQ(rightGame.b, 255);
    EXPECT_NEAR(leftBorder.r, 255 * engine::kBorderShade / 255, 1);
    EXPECT_EQ(leftBorder.b, 0);
    EXPECT_NEAR(rightBorder.b, 255 * engine::kBorderShade / 255, 1);
    EXPECT_EQ(rightBorder.r, 0);
    EXPECT_EQ(at(img, game.x + 5, 200).g, 255);
    EXPECT_LT(onTheLine.g, 40) << "the line goes on into the border";
    EXPECT_GT(onTheLine.r, 80);
}

TEST_P(Renderers, TexturesAndTargetsAreRemadeAfterTheContextIsLost) {
    Image px;
    px.width = px.height = 2;
    px.rgba = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    auto tex = engine::make<engine::Texture>("green.png", px);
    auto target = renderer->createTarget(480, 320);
    for (int round = 0; round < 2; ++round) {
        renderer->beginFrame(unitViewport(), {0, 0, 0, 255});
        // Into the target: the texture over its upper half only.
        renderer->beginTarget(target.get(), {0, 0, 0, 0});
        draw(quad(0, 160, 480, 320, {255, 255, 255, 255}), BlendMode::Normal, tex.get());
        renderer->endTarget();
        draw(quad(0, 0, 480, 320, {255, 255, 255, 255}), BlendMode::Normal, target.get());
        renderer->endFrame();
        Image img = frame();
        EXPECT_EQ(at(img, 240, 40).g, 255) << "round " << round;   // top of the picture
        EXPECT_EQ(at(img, 240, 280).g, 0) << "round " << round;
        renderer->releaseAllTextures();
    }
    renderer->releaseTexture(tex.get());
    EXPECT_EQ(tex->backendHandle, nullptr);
}

// Pictures read from files let go of their decoded pixels once uploaded; after a lost context
// every one is read again and the frame is the same, whether decoded on the frame loop or on
// worker threads.
TEST_P(Renderers, PicturesFromFilesComeBackAfterALostContext) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lh_context_" + std::to_string(::getpid()) + GetParam());
    fs::create_directories(dir);
    for (auto [name, r, g] : {std::tuple{"left.png", 250, 20}, {"right.png", 20, 250}}) {
        Image img;
        img.width = 40;
        img.height = 30;
        for (int i = 0; i < 40 * 30; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(r), uint8_t(g), uint8_t(i % 200), 255});
        ASSERT_TRUE(sdl::writePng((dir / name).string(), img));
    }
    std::vector<std::shared_ptr<engine::ImageDecoder>> decoders{nullptr};
#ifdef LH_HAVE_DECODE_POOL
    decoders.push_back(decode::makeDecodePool(2));
#endif
    for (auto& decoder : decoders) {
        SCOPED_TRACE(decoder ? "workers" : "frame loop");
        engine::Services s;
        s.renderer = renderer;
        s.assetDir = dir.string();
        s.decoder = decoder;
        engine::Director director(engine::withNullServices(s));
        director.setFrameSize(480, 320);
        auto scene = engine::Scene::create();
        for (auto [name, x] : {std::pair{"left.png", 120.0f}, {"right.png", 360.0f}}) {
            auto sprite = engine::Sprite::create(director.textures(), name);
            sprite->setPosition({x, 160});
            sprite->setScale(3);
            scene->addChild(sprite);
        }
        director.runWithScene(scene);
        director.step(1.0f / 60);
        Image before = frame();
        EXPECT_EQ(at(before, 120, 160).r, 250);
        EXPECT_EQ(at(before, 360, 160).g, 250);
        EXPECT_EQ(director.textures().stats().pixelBytes, 0u) << "the renderer holds the only copy";
        renderer->releaseAllTextures();
        director.reloadTextures();
        director.step(1.0f / 60);
        EXPECT_TRUE(frame().rgba == before.rgba);
    }
    fs::remove_all(dir);
}

// Erase into a target with an alpha ramp, then show the target over a green backdrop with
// normal blending. Reference: erased colour c' = c(1-a), alpha A' = 1-a; over green that gives
// red (1-a)^2 + green a.
TEST_P(Renderers, EraseMatchesTheReferenceFormula) {
    Image ramp;
    ramp.width = 256;
    ramp.height = 1;
    for (int x = 0; x < 256; ++x) ramp.rgba.insert(ramp.rgba.end(), {0, 0, 0, uint8_t(x)});
    auto mask = engine::make<engine::Texture>("ramp.png", ramp);
    auto target = renderer->createTarget(480, 320);

    for (bool driverErase : {true, false}) {
        sdl::setCustomEraseEnabled(*renderer, driverErase);
        if (driverErase && !sdl::usesDriverErase(*renderer)) continue;   // the software renderer has none
        renderer->beginFrame(unitViewport(), {0, 255, 0, 255});
        renderer->beginTarget(target.get(), {255, 0, 0, 255});
        draw(quad(0, 0, 480, 320, {255, 255, 255, 255}), BlendMode::Erase, mask.get());
        renderer->endTarget();
        draw(quad(0, 0, 480, 320, {255, 255, 255, 255}), BlendMode::Normal, target.get());
        renderer->endFrame();
        Image img = frame();
        for (int x = 10; x < 470; x += 23) {
            // The texel under pixel x (texture sampled at its centre, linear filtering).
            double a = std::clamp((x + 0.5) * 256.0 / 480.0 - 0.5, 0.0, 255.0) / 255.0;
            Pixel p = at(img, x, 160);
            EXPECT_NEAR(p.r, 255 * (1 - a) * (1 - a), 4) << "x " << x << " driver " << driverErase;
            EXPECT_NEAR(p.g, 255 * a, 4) << "x " << x << " driver " << driverErase;
        }
    }
}

// Targets are remade for the frame they are drawn in: as sharp as an ordinary frame, never
// more pixels than the frame has nor a side over the ceiling at odd or huge ones, and back at
// the ordinary size once the frame is.
TEST_P(Renderers, TargetsFollowTheFrameWithinTheCeiling) {
    auto target = renderer->createTarget(480, 320);
    const struct { int w, h; } frames[] = {{960, 640}, {2048, 8192}, {8192, 2048}, {5120, 2880}, {320, 1280}, {960, 640}};
    for (const auto& f : frames) {
        SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h));
        renderer->beginFrame(engine::fitNoBorder(f.w, f.h, 480, 320), {0, 0, 255, 255});
        renderer->beginTarget(target.get(), {255, 0, 0, 255});
        renderer->endTarget();
        draw(quad(0, 0, 480, 320, {255, 255, 255, 255}), BlendMode::Normal, target.get());
        renderer->endFrame();
        int tw = 0, th = 0;
        ASSERT_TRUE(sdl::targetPixelSize(*renderer, target.get(), tw, th));
        if (f.w == 960) {
            EXPECT_EQ(tw, 960);
            EXPECT_EQ(th, 640);
        }
        EXPECT_LE(double(tw) * th, std::max(double(f.w) * f.h, 480.0 * 320.0) * 1.01);
        EXPECT_LE(std::max(tw, th), 4096);
        EXPECT_NEAR(double(tw) / th, 1.5, 0.01);
        Image img = frame();
        ASSERT_EQ(img.width, f.w);
        EXPECT_EQ(at(img, f.w / 2, f.h / 2).r, 255) << "the target is drawn";
    }
}

// A target or frame that cannot be allocated is named and drawn around: with the address space
// capped just above what the process has, a larger frame and its target fail and the frame
// still ends without touching either.
TEST_P(Renderers, AFailedAllocationIsLoggedAndDrawnAround) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory cannot live under an address-space cap";
#endif
    if (std::string(GetParam()) != "software") GTEST_SKIP() << "a capped driver thread would fail first";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto target = renderer->createTarget(480, 320);
    renderer->beginFrame(unitViewport(), {0, 0, 0, 255});
    renderer->endFrame();
    auto cappedFrames = [&] {
            engine::setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
            long pages = 0, page = sysconf(_SC_PAGESIZE);
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
                std::fclose(f);
            }
            rlimit cap{rlim_t(pages * page + (4 << 20)), rlim_t(pages * page + (4 << 20))};
            setrlimit(RLIMIT_AS, &cap);
            for (int round = 0; round < 2; ++round) {
                renderer->beginFrame(engine::fitNoBorder(4096, 2731, 480, 320), {0, 0, 0, 255});
                renderer->beginTarget(target.get(), {255, 0, 0, 255});
                draw(quad(0, 0, 480, 320, {255, 255, 255, 255}));
                renderer->endTarget();
                draw(quad(0, 0, 480, 320, {255, 255, 255, 255}), BlendMode::Normal, target.get());
                renderer->endFrame();
                Image img;
                renderer->readFrame(img);
            }
            std::exit(0);
    };
    EXPECT_EXIT(cappedFrames(), ::testing::ExitedWithCode(0),
                "cannot make a 4096x2731 frame.*cannot make a 4096x2731 target");
}

INSTANTIATE_TEST_SUITE_P(Sdl, Renderers, ::testing::Values("software", "opengl"),
                         [](const auto& info) { return std::string(info.param); });

TEST(SdlPictures, PngRoundTrip) {
    Image img;
    img.width = 3;
    img.height = 2;
    for (int i = 0; i < 6; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i * 40), 7, 200, uint8_t(255 - i)});
    std::string path = ::testing::TempDir() + "/lh_roundtrip.png";
    ASSERT_TRUE(sdl::writePng(path, img));
    Image back;
    ASSERT_TRUE(engine::decodePngFile(path, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.rgba, img.rgba);
    EXPECT_FALSE(sdl::writePng("/no/such/folder/x.png", img));
}

}  // namespace
