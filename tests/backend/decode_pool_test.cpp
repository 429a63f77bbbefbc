// The decoding pool: results in the order asked for when one worker serves them, take() of a
// decode not begun, under way or finished, cancelled results never reported, and a pool torn
// down with work still queued.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "decode_pool.h"
#include "sdl_backend.h"

namespace {

namespace fs = std::filesystem;

struct Pictures {
    fs::path dir = fs::temp_directory_path() / ("lh_pool_" + std::to_string(::getpid()));
    Pictures() {
        fs::create_directories(dir);
        for (int i = 0; i < 8; ++i) {
            engine::Image img;
            img.width = 64 + i;
            img.height = 48;
            img.rgba.assign(size_t(img.width) * 48 * 4, uint8_t(20 * i));
            sdl::writePng(path(i), img);
        }
    }
    ~Pictures() { fs::remove_all(dir); }
    std::string path(int i) const { return (dir / ("p" + std::to_string(i) + ".png")).string(); }
};

std::map<engine::ImageDecoder::Id, engine::DecodedImage> collectAll(engine::ImageDecoder& pool, size_t count) {
    std::map<engine::ImageDecoder::Id, engine::DecodedImage> got;
    for (int spins = 0; got.size() < count && spins < 5000; ++spins) {
        pool.collect([&](engine::ImageDecoder::Id id, engine::DecodedImage& r) { got[id] = std::move(r); });
        if (got.size() < count) usleep(1000);
    }
    return got;
}

TEST(DecodePool, EveryRequestIsAnsweredOnceByCollectOrTake) {
    Pictures pics;
    auto pool = decode::makeDecodePool(3);
    std::vector<engine::ImageDecoder::Id> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(pool->start(pics.path(i)));
    const auto missing = pool->start((pics.dir / "absent.png").string());
    engine::DecodedImage taken = pool->take(ids[7]);     // queued, under way or done: all give it
    ASSERT_TRUE(taken.ok);
    EXPECT_EQ(taken.image.width, 71);
    pool->cancel(ids[6]);
    auto got = collectAll(*pool, 7);
    EXPECT_EQ(got.size(), 7u) << "six pictures and the missing one; not the taken nor the cancelled";
    EXPECT_EQ(got.count(ids[7]), 0u);
    EXPECT_EQ(got.count(ids[6]), 0u);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(got[ids[i]].ok) << i;
        EXPECT_EQ(got[ids[i]].image.width, 64 + i);
        EXPECT_EQ(got[ids[i]].image.rgba[0], uint8_t(20 * i));
    }
    EXPECT_FALSE(got[missing].ok);
    EXPECT_FALSE(got[missing].error.empty());
}

TEST(DecodePool, ItStopsWithWorkStillQueued) {
    Pictures pics;
    auto pool = decode::makeDecodePool(1);
    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < 8; ++i) pool->start(pics.path(i));
    pool.reset();     // joins the worker; the queue is dropped
}

}  // namespace
