// What SDL leaves undone on X11. Errors: by default Xlib prints a raw error and exits with
// status 1 when another program destroys the window (xdotool windowclose, a misbehaving panel)
// or the display connection goes; caught, the run ends with one line and its own exit status.
// Desktops: under the child lock the window is on every virtual desktop, so switching desktops
// does not leave the child looking at another one. Each is a no-op off the x11 video driver.
#pragma once
#include <SDL.h>

namespace desktop {

// The run's exit status when the window was taken away.
inline constexpr int kWindowGone = 6;

// After the window is made.
void catchX11Errors(SDL_Window* window);
// The window was destroyed by someone else: the run should end.
bool x11WindowGone();
// On every desktop (`on`) or on the current one alone again.
void x11OnEveryDesktop(SDL_Window* window, bool on);

}  // namespace desktop
