// X11's errors as the game's own: by default Xlib prints a raw error and exits with status 1
// when another program destroys the window (xdotool windowclose, a misbehaving panel) or the
// display connection goes. Caught, the run ends with one line and its own exit status.
#pragma once
#include <SDL.h>

namespace desktop {

// The run's exit status when the window was taken away.
inline constexpr int kWindowGone = 6;

// After the window is made, on the x11 video driver only (a no-op elsewhere).
void catchX11Errors(SDL_Window* window);
// The window was destroyed by someone else: the run should end.
bool x11WindowGone();

}  // namespace desktop
