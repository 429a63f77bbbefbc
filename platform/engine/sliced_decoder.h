// Picture decoding for hosts without threads: the same seam as a worker pool, but each frame's
// collect() decodes on the calling thread, in start order, until its time budget is spent (one
// picture at least, so a zero budget still moves). A room's pictures then spread over the frames
// of its entry instead of all landing in the frame that builds it.
#pragma once
#include <memory>

#include "services.h"

namespace engine {

// budgetSeconds: the decoding a single collect() may start, on a steady clock.
std::shared_ptr<ImageDecoder> makeSlicedDecoder(double budgetSeconds);

}  // namespace engine
