// What the engine's modules are handed instead of looking it up: the director's parts. The
// director owns one and gives it to every scene it runs; a node in a running scene reaches it
// through its scene (Node::context()), and a factory that needs something before its node is in
// any scene takes that part as an argument.
#pragma once
#include <random>

namespace engine {

class Fonts;
class Renderer;
class Scheduler;
class TextureCache;
class TouchDispatcher;
struct Viewport;

struct Context {
    TextureCache& textures;
    Renderer& renderer;
    Fonts& fonts;
    TouchDispatcher& touches;
    Scheduler& scheduler;
    std::mt19937& random;
    const Viewport& viewport;      // the window's fit onto the frame: its design size
};

}  // namespace engine
