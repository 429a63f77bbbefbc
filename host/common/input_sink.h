// What a host's input means for the game, whatever it came from (a window's events, a page's
// touches, a replay): fingers in frame pixels with their phases, the back key, the lifecycle,
// the host's own keys and requests.
#pragma once
#include "host_keys.h"

namespace hostcommon {

class InputSink {
public:
    enum class Phase { Began, Moved, Ended };
    virtual ~InputSink() = default;
    virtual void touch(Phase phase, int finger, float x, float y) = 0;   // frame pixels, origin top-left
    virtual void back() = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void resized() = 0;
    virtual void toggleFullscreen() = 0;
    virtual void deviceReset() = 0;
    virtual void quit() = 0;                     // the window manager's close request
    virtual void key(HostKey) {}
    virtual void audioDeviceAdded() {}           // an output device was plugged in
};

}  // namespace hostcommon
