// The stress scene through the engine and its SDL renderer in a real window (OpenGL), frames
// stepped as the desktop host steps them. Prints wall and processor milliseconds per frame.
// Usage: stress_engine SPRITES FRAMES
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "backend/null/null_backend.h"
#include "sdl_backend.h"
#include "stress_scene.h"

int main(int argc, char** argv) {
    const int sprites = argc > 1 ? std::atoi(argv[1]) : 2000, frames = argc > 2 ? std::atoi(argv[2]) : 300;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_Window* window = SDL_CreateWindow("stress engine", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          stress::kFrameWidth, stress::kFrameHeight, 0);
    engine::Services services;
    services.renderer = window ? sdl::makeWindowRenderer(window, false) : nullptr;
    if (!services.renderer) return 2;
    services.audio = engine::makeSilentAudio();
    services.fonts = engine::makeApproximateFonts();
    {
        engine::Director director(engine::withNullServices(services));
        stress::populate(director, sprites);
        const int warm = 20;
        for (int n = 0; n < warm; ++n) director.step(stress::kStep);
        stress::Clock clock;
        clock.start();
        for (int n = 0; n < frames; ++n) director.step(stress::kStep);
        clock.report(frames);
    }
    services = {};
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
