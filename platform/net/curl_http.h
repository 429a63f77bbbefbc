// The HTTP client on libcurl's multi interface. Transfers advance in poll(), which the
// director calls once a frame and which never blocks, so a slow, refused or broken server
// never delays a frame; completions therefore always run on the frame loop.
#pragma once
#include <memory>

#include "engine/services.h"

namespace net {

struct CurlLimits {
    int maxInFlight = 4;           // transfers running at once
    int maxQueued = 16;            // waiting beyond those; more are failed at once
    long maxBodyBytes = 256 * 1024; // a larger answer is cut off and reported as failed
    int connectTimeoutSeconds = 10;
    int totalTimeoutSeconds = 20;
};

std::shared_ptr<engine::HttpClient> makeCurlHttpClient(CurlLimits limits = {});

}  // namespace net
