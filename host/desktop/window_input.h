// The window's events as the game's input: the left mouse button and every finger of a touch
// screen become fingers in frame pixels (each touch once: SDL's own touch-to-mouse and
// mouse-to-touch copies are ignored), Escape, Backspace and the Android back key the back key,
// minimising and restoring the lifecycle. Focus changes alone mean nothing.
#pragma once
#include <SDL.h>

#include <map>

#include "input_sink.h"

namespace desktop {

class WindowInput {
public:
    explicit WindowInput(hostcommon::InputSink& sink) : sink_(sink) {}
    // The window in points and the frame in pixels; they differ on HiDPI screens.
    void setSizes(int windowWidth, int windowHeight, int frameWidth, int frameHeight);
    void handle(const SDL_Event& e);
    // Asks SDL not to mirror touches as mouse events or the reverse (before SDL_Init).
    static void setHints();

    static constexpr int kMouseFinger = 0;

private:
    void mouse(hostcommon::InputSink::Phase phase, int x, int y);

    hostcommon::InputSink& sink_;
    int windowW_ = 1, windowH_ = 1, frameW_ = 1, frameH_ = 1;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
};

}  // namespace desktop
