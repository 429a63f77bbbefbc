// Engine cost per frame: a stress scene of sprites that each run a forever sequence of move,
// scale and fade, stepped and drawn through the null and the software renderer, against the
// same quads handed straight to the renderer.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "sdl_backend.h"

namespace {

std::shared_ptr<engine::Renderer> makeRenderer(int kind) {
    return kind == 0 ? engine::makeNullRenderer() : sdl::makeOffscreenRenderer();
}

engine::Services stressServices(std::shared_ptr<engine::Renderer> renderer) {
    engine::Services s;
    s.renderer = std::move(renderer);
    s.audio = engine::makeSilentAudio();
    s.fonts = engine::makeApproximateFonts();
    return s;
}

engine::Image checker() {
    engine::Image img;
    img.width = img.height = 32;
    img.rgba.assign(32 * 32 * 4, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x / 8 + y / 8) % 2) img.rgba[(y * 32 + x) * 4 + 1] = 80;
    return img;
}

struct StressScene {
    std::unique_ptr<engine::Director> director;
    std::vector<engine::Sprite*> sprites;

    StressScene(int kind, int count) {
        director = std::make_unique<engine::Director>(stressServices(makeRenderer(kind)));
        director->setFrameSize(960, 640);
        director->setDesignResolution(480, 320);
        auto texture = director->textures().add("bench-checker", checker());
        auto scene = engine::Scene::create();
        for (int i = 0; i < count; ++i) {
            auto sprite = engine::Sprite::createWithTexture(texture);
            sprite->setPosition(float(i * 37 % 480), float(i * 53 % 320));
            using namespace engine::act;
            // Staggered start so the sprites are in every phase of the loop.
            sprite->runAction(repeatForever(sequence({
                delay(0.001f * float(i % 100)),
                moveBy(0.5f, {20, 10}), scaleTo(0.4f, 1.3f), fadeTo(0.3f, 120),
                moveBy(0.5f, {-20, -10}), scaleTo(0.4f, 1.0f), fadeTo(0.3f, 255)})));
            sprites.push_back(sprite.get());
            scene->addChild(sprite);
        }
        director->runWithScene(scene);
        director->startAnimation();
        director->step(1.0f / 60);
    }
};

void BM_StressFrame(benchmark::State& state) {
    StressScene stress(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) stress.director->step(1.0f / 60);
    state.counters["sprites"] = double(state.range(1));
    state.counters["draw_calls"] = stress.director->renderer().drawCallsLastFrame();
    state.SetLabel(state.range(0) == 0 ? "null renderer" : "software renderer");
}
BENCHMARK(BM_StressFrame)->ArgsProduct({{0, 1}, {2000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressFrame)->Args({0, 10000})->Unit(benchmark::kMillisecond);

// The same number of quads, already transformed, straight into the renderer: the floor the
// engine's own cost is compared with.
void BM_DirectSubmit(benchmark::State& state) {
    StressScene stress(int(state.range(0)), 0);
    auto& renderer = stress.director->renderer();
    auto texture = stress.director->textures().load("bench-checker");
    const int count = int(state.range(1));
    std::vector<engine::Vertex> vertices;
    for (int i = 0; i < count; ++i) {
        float x = float(i * 37 % 480) - 16, y = float(i * 53 % 320) - 16;
        engine::Color4 c{255, 255, 255, 200};
        engine::Vertex q[4] = {{x, y, 0, 1, c}, {x + 32, y, 1, 1, c}, {x + 32, y + 32, 1, 0, c}, {x, y + 32, 0, 0, c}};
        for (int k : {0, 1, 2, 0, 2, 3}) vertices.push_back(q[k]);
    }
    for (auto _ : state) {
        renderer.beginFrame(stress.director->viewport(), {0, 0, 0, 255});
        renderer.drawTriangles(texture.get(), vertices.data(), int(vertices.size()), engine::BlendMode::Normal);
        renderer.endFrame();
    }
    state.counters["sprites"] = double(count);
    state.SetLabel(state.range(0) == 0 ? "null renderer" : "software renderer");
}
BENCHMARK(BM_DirectSubmit)->ArgsProduct({{0, 1}, {2000}})->Unit(benchmark::kMillisecond);

}  // namespace
