// Pictures decoded on worker threads change nothing the game does or shows: each room, entered
// from the title and played a little, gives the same trace and the same frames (the fade
// included) as pictures decoded on the frame loop, on the software renderer.
#include <gtest/gtest.h>

#include "rig.h"

#ifdef LH_HAVE_DECODE_POOL
#include "decode_pool.h"
#include "sdl_backend.h"

namespace {

struct Walk {
    std::vector<std::string> trace;
    std::vector<engine::Image> frames;
};

Walk walkInto(int page, bool workers) {
    rig::Options o;
    o.frameWidth = 240;                 // small frames: the same pictures, cheaper to compare
    o.frameHeight = 160;
    o.renderer = sdl::makeOffscreenRenderer();
    if (workers) o.decoder = decode::makeDecodePool(2);
    rig::Game g(o);
    Walk run;
    auto look = [&] {
        engine::Image frame;
        EXPECT_TRUE(g.director().renderer().readFrame(frame));
        run.frames.push_back(std::move(frame));
    };
    g.advance(0.5);
    g.tap(512, 230);                    // play
    g.advance(1.2);
    for (int i = 1; i < page; ++i) {
        g.tap(920, 384);                // next page
        g.advance(0.5);
    }
    g.tap(512, 384);                    // the room's picture: a second, then the fade
    for (int i = 0; i < 16; ++i) {
        g.frames(7);
        look();
    }
    g.advance(3);
    look();
    for (auto [x, y] : {std::pair{960.0f, 600.0f}, {960, 400}, {512, 384}, {600, 195}, {300, 300}}) {
        g.tap(x, y);
        g.advance(0.7);
        look();
    }
    g.back();
    g.advance(2);
    look();
    for (const auto& e : g.events()) run.trace.push_back(e.toJson());
    return run;
}

class AsyncLoading : public ::testing::TestWithParam<int> {};

TEST_P(AsyncLoading, TheRoomGivesTheSameTraceAndFramesAsDecodingOnTheFrameLoop) {
    Walk onLoop = walkInto(GetParam(), false), onWorkers = walkInto(GetParam(), true);
    EXPECT_EQ(onLoop.trace, onWorkers.trace);
    ASSERT_EQ(onLoop.frames.size(), onWorkers.frames.size());
    for (size_t i = 0; i < onLoop.frames.size(); ++i)
        EXPECT_TRUE(onLoop.frames[i].rgba == onWorkers.frames[i].rgba) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Rooms, AsyncLoading, ::testing::Range(1, 7));

}  // namespace
#else
TEST(AsyncLoading, NeedsTheDecodePoolAndTheSoftwareRenderer) { GTEST_SKIP() << "no worker pool in this build"; }
#endif
