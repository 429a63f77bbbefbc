// The game itself: start-up to the first presented frame, each room's set-up, a frame of the
// busiest screen, and the peak memory of the process, on the built asset set.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "app/AppDelegate.h"
#include "rooms/Rooms.h"
#include "backend/null/null_backend.h"
#include "engine/director.h"
#include "platform/host/host_bridge.h"
#include "quiet_activity.h"
#include "sdl_backend.h"

#ifndef LH_ASSET_DIR
#define LH_ASSET_DIR ""
#endif

namespace {

using bench::QuietActivity;

engine::Services gameServices(bool software) {
    engine::Services s;
    s.renderer = software ? sdl::makeOffscreenRenderer() : engine::makeNullRenderer();
    s.audio = engine::makeSilentAudio();
    s.fonts = engine::makeApproximateFonts();
    s.host = host::makeHostServices();
    s.assetDir = LH_ASSET_DIR;
    return s;
}

QuietActivity activity;

void boot(bool software) {
    host::setApplicationFactory([] { return std::make_unique<AppDelegate>(); });
    host::onLibraryLoad(&activity);
    host::onRendererReady(960, 640, gameServices(software));
    host::onFrame(1.0f / 60);
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Boot through the entry points to the first drawn frame of the title (textures loaded).
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        boot(state.range(0) == 1);
        state.PauseTiming();
        host::shutdown();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.SetLabel(state.range(0) == 1 ? "software renderer" : "null renderer");
}
BENCHMARK(BM_StartupToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A room's set-up, textures already cached (as on a second visit).
void BM_RoomSetup(benchmark::State& state) {
    boot(false);
    const int page = int(state.range(0));
    createRoomScene(page);
    for (auto _ : state) benchmark::DoNotOptimize(createRoomScene(page));
    host::shutdown();
}
BENCHMARK(BM_RoomSetup)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

// One frame of a room (update and draw submission) with the software renderer.
void BM_RoomFrame(benchmark::State& state) {
    boot(true);
    auto* director = engine::Director::instance();
    director->replaceScene(createRoomScene(int(state.range(0))));
    for (int i = 0; i < 120; ++i) host::onFrame(1.0f / 60);
    for (auto _ : state) host::onFrame(1.0f / 60);
    state.counters["draw_calls"] = director->renderer().drawCallsLastFrame();
    state.counters["peak_MB"] = peakMegabytes();
    host::shutdown();
}
BENCHMARK(BM_RoomFrame)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

}  // namespace
