// SDL's allocations through the kept-blocks functions: a kept block handed out again must behave
// as a fresh one (zeroed for calloc, large enough, not handed out twice while in use).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "sdl_backend.h"

namespace {

TEST(SdlMemory, KeptBlocksComeBackAsFreshOnes) {
    sdl::keepLargeBlocksForSdl();
    sdl::keepLargeBlocksForSdl();   // a second call changes nothing
    struct Case { size_t first, second; };
    const Case cases[] = {
        {1 << 20, 1 << 20},            // the same size again
        {3 << 20, 2 << 20},            // a smaller request within twice its size
        {1 << 20, 3 << 20},            // larger than anything kept
        {200 * 1024, 64 * 1024},       // small requests never take a kept block
        {40u << 20, 40u << 20},        // over the budget: never kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        void* a = SDL_malloc(c.first);
        ASSERT_NE(a, nullptr);
        std::memset(a, 0xAB, c.first);
        SDL_free(a);
        auto* z = static_cast<unsigned char*>(SDL_calloc(c.second, 1));
        ASSERT_NE(z, nullptr);
        std::vector<unsigned char> zeros(c.second, 0);
        EXPECT_EQ(std::memcmp(z, zeros.data(), c.second), 0) << "calloc gave a dirty block";
        // Both live at once: never the same block.
        void* b = SDL_malloc(c.second);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b, z);
        std::memset(b, 0x11, c.second);
        EXPECT_EQ(z[c.second - 1], 0);
        auto* grown = static_cast<unsigned char*>(SDL_realloc(z, c.second * 2));
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(grown[0], 0) << "realloc kept the contents";
        SDL_free(grown);
        SDL_free(b);
    }
    EXPECT_EQ(SDL_calloc(SIZE_MAX / 2, 4), nullptr);
}

}  // namespace
