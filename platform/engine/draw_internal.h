// Shared drawing helpers of the engine (not part of the public interface): the radial sweep
// used by progress timers and the radial transitions.
#pragma once
#include <vector>

#include "geometry.h"

namespace engine {

// Fills `fan` with triangles (three points each) in the unit square covering the part swept
// from 12 o'clock around `centre` by `fraction` (0..1) of a full turn.
void sweepTriangles(Vec2 centre, float fraction, bool clockwise, std::vector<Vec2>& fan);

}  // namespace engine
