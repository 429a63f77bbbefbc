// Engine cost per frame: the stress scene (stress_scene.h: sprites moving, scaling, fading and
// turning), stepped and drawn through the null and the software renderer, against the
// same quads handed straight to the renderer.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <vector>

#include "backend/null/null_backend.h"
#include "sdl_backend.h"
#include "stress_scene.h"

namespace {

std::shared_ptr<engine::Renderer> makeRenderer(int kind) {
    return kind == 0 ? engine::makeNullRenderer() : sdl::makeOffscreenRenderer();
}

engine::Services stressServices(std::shared_ptr<engine::Renderer> renderer) {
    engine::Services s;
    s.renderer = std::move(renderer);
    s.audio = engine::makeSilentAudio();
    s.fonts = engine::makeApproximateFonts();
    return engine::withNullServices(s);
}

struct StressScene {
    std::unique_ptr<engine::Director> director;

    StressScene(int kind, int count) {
        director = std::make_unique<engine::Director>(stressServices(makeRenderer(kind)));
        stress::populate(*director, count);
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

// Captures what the engine hands the renderer in one frame, so the baseline below submits
// exactly the same triangles.
class CapturingRenderer final : public engine::Renderer {
public:
    explicit CapturingRenderer(std::shared_ptr<engine::Renderer> inner) : inner_(std::move(inner)) {}
    struct Call { engine::Texture* texture; std::vector<engine::Vertex> vertices; engine::BlendMode blend; };
    std::vector<Call> calls;
    bool capturing = false;
    const char* name() const override { return inner_->name(); }
    void beginFrame(const engine::Viewport& v, engine::Color4 c) override {
        if (capturing) calls.clear();
        inner_->beginFrame(v, c);
    }
    void drawTriangles(engine::Texture* t, const engine::Vertex* v, int n, engine::BlendMode b) override {
        if (capturing) calls.push_back({t, std::vector<engine::Vertex>(v, v + n), b});
        inner_->drawTriangles(t, v, n, b);
    }
    void endFrame() override { inner_->endFrame(); }
    engine::Ref<engine::Texture> createTarget(int w, int h) override { return inner_->createTarget(w, h); }
    void beginTarget(engine::Texture* t, engine::Color4 c) override { inner_->beginTarget(t, c); }
    void endTarget() override { inner_->endTarget(); }
    bool readFrame(engine::Image& out) override { return inner_->readFrame(out); }
    void releaseTexture(engine::Texture* t) override { inner_->releaseTexture(t); }
    void releaseAllTextures() override { inner_->releaseAllTextures(); }
    int drawCallsLastFrame() const override { return inner_->drawCallsLastFrame(); }
    engine::Renderer& inner() { return *inner_; }

private:
    std::shared_ptr<engine::Renderer> inner_;
};

// The same frame's triangles straight into the renderer: the floor the engine's own cost is
// compared with (engine cost per frame = BM_StressFrame - BM_DirectSubmit, same renderer).
void BM_DirectSubmit(benchmark::State& state) {
    auto capture = std::make_shared<CapturingRenderer>(makeRenderer(int(state.range(0))));
    engine::Director director(stressServices(capture));
    {
        // Build the same stress scene on this director and capture one of its frames.
        stress::populate(director, int(state.range(1)));
        director.step(1.0f / 60);
        capture->capturing = true;
        director.step(1.0f / 60);
        capture->capturing = false;
    }
    auto& renderer = capture->inner();
    for (auto _ : state) {
        renderer.beginFrame(director.viewport(), {0, 0, 0, 255});
        for (auto& c : capture->calls)
            renderer.drawTriangles(c.texture, c.vertices.data(), int(c.vertices.size()), c.blend);
        renderer.endFrame();
    }
    state.counters["sprites"] = double(state.range(1));
    state.SetLabel(state.range(0) == 0 ? "null renderer" : "software renderer");
}
BENCHMARK(BM_DirectSubmit)->ArgsProduct({{0, 1}, {2000}})->Unit(benchmark::kMillisecond);

}  // namespace
