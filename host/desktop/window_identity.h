// What the desktop knows the game's window by: the class its menu entry names (so the window
// groups under the entry's icon), the icon itself and the smallest size the layout allows.
#pragma once
#include <SDL.h>

#include <string>

namespace desktop {

inline constexpr int kMinWindowWidth = 480, kMinWindowHeight = 320;
inline constexpr const char* kWindowIconFile = "app_icon.png";   // in the asset folder

// Before SDL_Init: the X11 window class and the Wayland app id, unless the user set them.
void nameTheApplication();

// The icon from the asset folder (a missing one is one log line) and the minimum size.
void dressWindow(SDL_Window* window, const std::string& assetDir);

}  // namespace desktop
