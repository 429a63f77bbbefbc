/*
 * Sets the names and the look by which the desktop recognises the window. nameTheApplication only
 * fills environment variables for SDL to read, so it has to run before SDL starts; dressWindow
 * needs an existing window, and a failed icon leaves the minimum size in place.
 */
#include "window_identity.h"

#include <cstdlib>

#include "engine/log.h"
#include "engine/texture.h"

#ifndef LH_APP_ID
#define LH_APP_ID "org.littlehooves.game"
#endif

namespace desktop {

void nameTheApplication() {
    ::setenv("SDL_VIDEO_X11_WMCLASS", LH_APP_ID, 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", LH_APP_ID, 0);
}

void dressWindow(SDL_Window* window, const std::string& assetDir) {
    SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
    const std::string file = assetDir + "/" + kWindowIconFile;
    engine::Image img;
    if (!engine::decodePngFile(file, img) || img.width <= 0 || img.height <= 0) {
        engine::log("window: no icon, cannot load '%s'", file.c_str());
        return;
    }
    // The surface borrows img's pixels, so img must outlive it; rows are packed at 4 bytes a
    // pixel.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32,
                                                           img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        engine::log("window: no icon: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace desktop
