// Scene changes and memory over a full tour of the game in one process: the title, room
// selection, each of the six rooms and back, twice (cold, then warm), paced at 60 frames a
// second of wall time as a window would be. For every scene change: the frame that built the
// new scene and the worst frame from the tap until the new scene has fully arrived; after every
// screen: the process's peak and its own (anonymous) resident memory.
//
// Without arguments it runs each variant in a child process of its own (memory peaks do not
// mix), interleaved: software renderer and OpenGL (when a display answers, e.g. under
// xvfb-run), pictures decoded on the frame loop (--decode-threads 0) and on the workers, and
// prints the comparison. With --child it runs one tour and prints its figures.
//
//   xvfb-run -a build/bench/loading_bench [--repeat N] [--renderer software|opengl]
#include <SDL.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "backend/null/null_backend.h"
#include "decode_pool.h"
#include "engine/director.h"
#include "engine/log.h"
#include "platform/host/host_bridge.h"
#include "quiet_activity.h"
#include "sdl_backend.h"

#ifndef LH_ASSET_DIR
#define LH_ASSET_DIR ""
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.0f / 60;

using bench::QuietActivity;

// The main thread's own CPU time: other processes on a shared machine do not inflate it.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double statusMegabytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024.0;
    return 0;
}

std::string screenName() {
    auto* d = engine::Director::instance();
    engine::Scene* s = d ? d->presentedScene() : nullptr;
    return s && !s->children().empty() ? s->children().front()->typeName() : "";
}

// One tour; prints "change NAME SCREEN SETUP_ms WORST_ms" and "memory NAME PEAK_MB ANON_MB" lines:
// the peak is the whole resident high-water mark (shared libraries included: with OpenGL,
// llvmpipe's LLVM alone is some 70 MB), anon the process's own memory at that moment.
int child(const std::string& rendererName, int decodeThreads) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SDL_Window* window = nullptr;
    std::shared_ptr<engine::Renderer> renderer;
    if (rendererName == "opengl") {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
        window = SDL_CreateWindow("loading_bench", 0, 0, 960, 640, 0);
        if (window) renderer = sdl::makeWindowRenderer(window, false);
        if (!renderer || std::string(renderer->name()) != "opengl") return 2;
    } else {
        renderer = sdl::makeOffscreenRenderer();
    }
    engine::setLogSink([](const std::string&) {});
    engine::Services s;
    s.renderer = renderer;
    s.audio = engine::makeSilentAudio();
    s.fonts = sdl::makeTtfFonts();
    s.host = host::makeHostServices();
    s.assetDir = LH_ASSET_DIR;
    if (decodeThreads > 0) s.decoder = decode::makeDecodePool(decodeThreads);
    QuietActivity activity;
    AppDelegate::install();
    host::onLibraryLoad(&activity);
    host::onRendererReady(960, 640, s);
    auto* director = engine::Director::instance();
    double lastCpu = 0;
    // One frame as a window would run it: the input that came in, then the step.
    auto frame = [&](const std::function<void()>& input = nullptr) {
        auto start = Clock::now();
        double cpuStart = threadCpuMs();
        if (input) input();
        host::onFrame(kStep);
        lastCpu = threadCpuMs() - cpuStart;
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        return ms;
    };
    auto referenceTap = [&](float x, float y) {
        engine::Size win = director->windowSize();
        engine::Vec2 v = director->windowToView({x * win.width / 1024.0f, y * win.height / 768.0f});
        director->touches().touchesBegan({{0, v}});
        director->touches().touchesEnded({{0, v}});
    };
    auto wait = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) frame();
    };
    auto memory = [&](const std::string& label) {
        std::printf("memory %s %.1f %.1f\n", label.c_str(), statusMegabytes("VmHWM:"), statusMegabytes("RssAnon:"));
    };
    // Taps, then frames until a new scene has arrived and 0.3 s more. The set-up frame is the
    // one that built the new scene (the scene changes at the start of the frame after it).
    auto change = [&](const std::string& label, float x, float y) {
        const std::string before = screenName();
        double worst = 0, worstCpu = 0, setup = 0, previous = 0, setupCpu = 0, previousCpu = 0;
        bool arrived = false;
        int after = 0;
        for (int i = 0; i < 60 * 4 && after < 18; ++i) {
            double ms = i == 0 ? frame([&] { referenceTap(x, y); }) : frame();
            worst = std::max(worst, ms);
            worstCpu = std::max(worstCpu, lastCpu);
            if (!arrived && screenName() != before) arrived = true, setup = previous, setupCpu = previousCpu;
            if (arrived && !director->inTransition()) ++after;
            previous = ms;
            previousCpu = lastCpu;
        }
        std::printf("change %s %s %.2f %.2f %.2f %.2f\n", label.c_str(), screenName().c_str(), setup, worst, setupCpu,
                    worstCpu);
        memory(label);
    };
    frame();
    wait(1);
    memory("title");
    for (const char* pass : {"cold", "warm"}) {
        change(std::string(pass) + ":title>select", 512, 230);
        for (int page = 1; page <= 6; ++page) {
            if (page > 1) {
                referenceTap(920, 384);          // next page
                wait(0.5);
            }
            change(std::string(pass) + ":select>room" + std::to_string(page), 512, 384);
            wait(1.2);
            referenceTap(100, 600);              // the settings panel, then its way back
            wait(0.8);
            change(std::string(pass) + ":room" + std::to_string(page) + ">select", 100, 500);
        }
        change(std::string(pass) + ":select>title", 774, 577);
        wait(0.5);
    }
    host::shutdown();
    s = {};
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

struct Tour {
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> setup, worst, setupCpu, worstCpu, peak, rss;
    bool ok = false;
};

Tour runChild(const std::string& self, const std::string& renderer, int threads, Tour into) {
    std::string cmd = "'" + self + "' --child " + renderer + " " + std::to_string(threads) + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return into;
    char buf[512];
    bool any = false;
    while (std::fgets(buf, sizeof buf, p)) {
        std::istringstream in(buf);
        std::string kind, label, screen;
        in >> kind >> label;
        if (kind == "change") {
            double a, b, c, d;
            in >> screen >> a >> b >> c >> d;
            into.setup[label].push_back(a);
            into.worst[label].push_back(b);
            into.setupCpu[label].push_back(c);
            into.worstCpu[label].push_back(d);
            if (std::find(into.order.begin(), into.order.end(), label) == into.order.end()) into.order.push_back(label);
            any = true;
        } else if (kind == "memory") {
            double a, b;
            in >> a >> b;
            into.peak[label].push_back(a);
            into.rss[label].push_back(b);
        }
    }
    into.ok = pclose(p) == 0 && any;
    return into;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);     // as the desktop host does
#endif
    if (!std::getenv("LH_BENCH_NO_KEPT_BLOCKS")) sdl::keepLargeBlocksForSdl();
    if (argc >= 4 && std::string(argv[1]) == "--child") return child(argv[2], std::atoi(argv[3]));
    int repeat = 1;
    std::vector<std::string> renderers{"software", "opengl"};
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--repeat") repeat = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--renderer") renderers = {argv[i + 1]};
    }
    const std::string self = "/proc/self/exe";
    char path[4096] = {};
    ssize_t n = readlink(self.c_str(), path, sizeof path - 1);
    const std::string exe = n > 0 ? std::string(path, size_t(n)) : argv[0];
    const int workers = decode::defaultDecodeThreads();

    for (const std::string& renderer : renderers) {
        Tour loop, pool;
        for (int r = 0; r < repeat; ++r) {
            loop = runChild(exe, renderer, 0, loop);
            pool = runChild(exe, renderer, workers, pool);
        }
        if (!loop.ok || !pool.ok) {
            std::printf("\n%s: not measured (no renderer of that kind here)\n", renderer.c_str());
            continue;
        }
        std::printf("\n%s renderer, %d repetition(s), medians; frame loop = --decode-threads 0, workers = %d\n",
                    renderer.c_str(), repeat, workers);
        std::printf("| scene change | set-up frame, loop / workers (ms) | its main-thread CPU, loop / workers (ms) | worst frame, loop / workers (ms) | workers / loop | worst frame's main-thread CPU, loop / workers (ms) |"
                    " peak after, workers (MB) | own (anonymous) after, workers (MB) |\n|---|---|---|---|---|---|---|---|\n");
        for (const auto& label : pool.order) {
            double wl = median(loop.worst[label]), wp = median(pool.worst[label]);
            std::printf("| %s | %.1f / %.1f | %.1f / %.1f | %.1f / %.1f | %.2f | %.1f / %.1f | %.0f | %.0f |\n", label.c_str(),
                        median(loop.setup[label]), median(pool.setup[label]), median(loop.setupCpu[label]),
                        median(pool.setupCpu[label]), wl, wp, wl > 0 ? wp / wl : 0, median(loop.worstCpu[label]),
                        median(pool.worstCpu[label]),
                        median(pool.peak[label]), median(pool.rss[label]));
        }
        std::printf("peak of the whole tour: frame loop %.0f MB, workers %.0f MB\n",
                    median(loop.peak["warm:select>title"]), median(pool.peak["warm:select>title"]));
    }
    return 0;
}
