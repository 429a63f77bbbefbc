// The monkey's checks after every frame: the scene graph (one screen layer in the presented
// scene, everything of it running, finite positions, particles within their capacity, the
// transition bringing in the presented scene), and the census against the limits (nodes,
// timers, nodes with actions, requests in flight, the window's fit).
#pragma once
#include <string>
#include <vector>

#include "monkey.h"

namespace engine {
class Director;
}

namespace hostcommon::monkey {

struct Census {
    int nodes = 0, timers = 0, actionNodes = 0, requests = 0;
    std::vector<std::string> problems;
};

class Invariants {
public:
    // The tree and the census of the current director, with every problem found.
    static Census census(const MonkeyOptions& limits);
    // What the frame loop and the touches must agree with: the fingers the monkey holds down,
    // and whether the game is in the background.
    static std::vector<std::string> input(engine::Director& d, size_t fingersDown, bool background);
};

}  // namespace hostcommon::monkey
