// How a drawn triangle's colour meets what lies under it: the one word the scene graph and the
// renderers share.
#pragma once

namespace engine {

enum class BlendMode {
    Normal,      // source alpha, one minus source alpha
    Additive,    // source alpha, one
    Erase,       // zero, one minus source alpha: clears what lies under opaque pixels
};

}  // namespace engine
