// SDL's software renderer draws every blended triangle through a scratch picture the size of its
// bounding box, allocated and freed per triangle: a full-screen picture is megabytes, which the
// C library maps and unmaps each time, so the frame pays the kernel's page faults over and over
// (about a third of a software frame at 960 by 640). Large blocks SDL frees are kept for its
// next request instead, within a small budget; everything still comes from and goes back to the
// C library, so blocks allocated before or elsewhere are freed the same way.
#include <SDL.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "sdl_backend.h"

namespace sdl {
namespace {

constexpr size_t kLarge = 128 * 1024;           // smaller blocks: the C library's heap is fast
constexpr size_t kBudget = 16u * 1024 * 1024;   // bytes kept at most
constexpr int kSlots = 8;

struct Kept {
    void* block = nullptr;
    size_t size = 0;
};

std::mutex lock;
Kept kept[kSlots];
size_t keptBytes = 0;

void* reuse(size_t n) {
    std::lock_guard<std::mutex> g(lock);
    int best = -1;
    for (int i = 0; i < kSlots; ++i)
        if (kept[i].block && kept[i].size >= n && kept[i].size <= 2 * n &&
            (best < 0 || kept[i].size < kept[best].size))
            best = i;
    if (best < 0) return nullptr;
    void* p = kept[best].block;
    keptBytes -= kept[best].size;
    kept[best] = {};
    return p;
}

void* keptMalloc(size_t n) {
    if (n >= kLarge)
        if (void* p = reuse(n)) return p;
    return std::malloc(n);
}

void* keptCalloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    const size_t n = count * size;
    if (n >= kLarge)
        if (void* p = reuse(n)) return std::memset(p, 0, n);
    return std::calloc(count, size);
}

void* keptRealloc(void* p, size_t n) { return std::realloc(p, n); }

void keptFree(void* p) {
    if (!p) return;
    const size_t size = malloc_usable_size(p);
    if (size >= kLarge && size <= kBudget) {
        std::lock_guard<std::mutex> g(lock);
        // Over the budget the largest kept blocks go first.
        while (keptBytes + size > kBudget) {
            int largest = -1;
            for (int i = 0; i < kSlots; ++i)
                if (kept[i].block && (largest < 0 || kept[i].size > kept[largest].size)) largest = i;
            if (largest < 0) break;
            std::free(kept[largest].block);
            keptBytes -= kept[largest].size;
            kept[largest] = {};
        }
        for (int i = 0; i < kSlots; ++i)
            if (!kept[i].block && keptBytes + size <= kBudget) {
                kept[i] = {p, size};
                keptBytes += size;
                return;
            }
    }
    std::free(p);
}

}  // namespace

void keepLargeBlocksForSdl() {
    static std::once_flag once;
    std::call_once(once, [] { SDL_SetMemoryFunctions(keptMalloc, keptCalloc, keptRealloc, keptFree); });
}

}  // namespace sdl
