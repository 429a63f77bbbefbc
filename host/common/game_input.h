// The game's touches and lifecycle as every host hands them over: each finger goes through the
// parents' layer first (it says whether the game hears it too); each finger's last point is
// kept so a touch the layer takes away is cancelled where it was; and the game is in the
// background while the host hides it (a minimised window, a hidden page) or the layer holds it
// stopped under itself, through the same entry points either way.
#pragma once
#include <map>

#include "engine/geometry.h"
#include "input_sink.h"

namespace hostcommon {

class Parents;

class GameInput {
public:
    void setParents(Parents* parents) { parents_ = parents; }
    // Frame pixels, origin top-left.
    void touch(InputSink::Phase phase, int finger, engine::Vec2 at);
    void cancel(int finger, engine::Vec2 at);          // a finger gone without coming up
    void cancelHeld(int finger);                       // the layer takes a game touch away
    void setHidden(bool on);
    void setHeld(bool on);                             // the layer stops the game, or lets it go
    bool hidden() const { return hidden_; }
    bool inBackground() const { return background_; }   // hidden, or held by the layer
    // The game's last scene is drawn again under the layer while it is held in sight.
    bool drawStopped() const { return held_ && !hidden_; }

private:
    void sync();
    Parents* parents_ = nullptr;
    std::map<int, engine::Vec2> fingerAt_;
    bool hidden_ = false, held_ = false, background_ = false;
};

}  // namespace hostcommon
