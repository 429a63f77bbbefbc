// Pictures decoded on a few worker threads (the engine's PNG reader, bleed included), results
// handed back on the main thread. The engine's texture cache uses it through ImageDecoder.
#pragma once
#include <memory>

#include "engine/services.h"

namespace decode {

// A pool of `threads` workers (at least 1).
std::shared_ptr<engine::ImageDecoder> makeDecodePool(int threads);
// What a desktop run uses: a few workers, leaving a core to the frame loop.
int defaultDecodeThreads();

}  // namespace decode
