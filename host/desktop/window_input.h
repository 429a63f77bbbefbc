// The window's events as the game's input: the left mouse button and every finger of a touch
// screen become fingers in frame pixels (each touch once: SDL's own touch-to-mouse and
// mouse-to-touch copies are ignored), Escape, Backspace and the Android back key the back key,
// minimising and restoring the lifecycle. Focus changes alone mean nothing.
#pragma once
#include <SDL.h>

#include <map>

#include "host_keys.h"

namespace desktop {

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

class WindowInput {
public:
    explicit WindowInput(InputSink& sink) : sink_(sink) {}
    // The window in points and the frame in pixels; they differ on HiDPI screens.
    void setSizes(int windowWidth, int windowHeight, int frameWidth, int frameHeight);
    void handle(const SDL_Event& e);
    // Asks SDL not to mirror touches as mouse events or the reverse (before SDL_Init).
    static void setHints();

    static constexpr int kMouseFinger = 0;

private:
    void mouse(InputSink::Phase phase, int x, int y);

    InputSink& sink_;
    int windowW_ = 1, windowH_ = 1, frameW_ = 1, frameH_ = 1;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
};

}  // namespace desktop
