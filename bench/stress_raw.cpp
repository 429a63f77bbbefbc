// The floor for the stress scene: the same quads, computed in place and handed to SDL as one
// SDL_RenderGeometry batch per frame on the OpenGL renderer. Prints wall and processor milliseconds per frame.
// Usage: stress_raw SPRITES FRAMES
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "stress_motion.h"

int main(int argc, char** argv) {
    // Taken before SDL_Init, so the start-up figure printed below includes SDL's own
    // initialisation.
    const auto begun = std::chrono::steady_clock::now();
    const int sprites = argc > 1 ? std::atoi(argv[1]) : 2000, frames = argc > 2 ? std::atoi(argv[2]) : 300;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_Window* window = SDL_CreateWindow("stress raw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          stress::kFrameWidth, stress::kFrameHeight, 0);
    // Both hints must be set before SDL_CreateRenderer, which reads them while it picks a driver
    // and sets up batching.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r) return 2;
    std::vector<uint8_t> px = stress::checker();
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, stress::kTextureSide,
                                         stress::kTextureSide);
    SDL_UpdateTexture(tex, nullptr, px.data(), stress::kTextureSide * 4);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Six vertices a sprite, two triangles with no index buffer. The array is sized once and
    // overwritten each frame, so the timed loop does not allocate for it.
    std::vector<SDL_Vertex> v(size_t(sprites) * 6);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Indices into the corners from corners(), 0 top-left, 1 top-right, 2 bottom-right, 3
    // bottom-left. The triangles 3-2-0 and 0-2-1 share the diagonal from top-left to bottom-right
    // and together cover the quad.
    const int order[6] = {3, 2, 0, 0, 2, 1};
    auto frame = [&](int n) {
        const float t = float(n) * stress::kStep;
        for (int i = 0; i < sprites; ++i) {
            stress::Pose p = stress::poseAt(i, t);
            float c[8];
            stress::corners(p, c);
            // poseAt keeps alpha between 120 and 255, so the cast only drops the fraction.
            const SDL_Color col{255, 255, 255, Uint8(p.alpha)};
            for (int k = 0; k < 6; ++k) {
                const int j = order[k];
                v[size_t(i) * 6 + k] = SDL_Vertex{{c[2 * j], c[2 * j + 1]}, col, {uv[j][0], uv[j][1]}};
            }
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        if (sprites) SDL_RenderGeometry(r, tex, v.data(), int(v.size()), nullptr, 0);
        SDL_RenderPresent(r);
    };
    const int warm = 20;
    // Frame 0 is the first of the 20 warm-up frames, drawn apart so that start-up can be timed
    // right after it. The loop below draws 1 to 19, and with 300 frames the clock covers 20 to
    // 319.
    frame(0);
    // The start-up baseline: a window, an OpenGL renderer and one presented frame.
    if (std::getenv("LH_STARTUP_TIMES")) {
        std::fprintf(stderr, "startup: first-frame=%.3f\n",
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
        std::fflush(stderr);
    }
    for (int n = 1; n < warm; ++n) frame(n);
    stress::Clock clock;
    clock.start();
    for (int n = warm; n < warm + frames; ++n) frame(n);
    clock.report(frames);
    // The texture goes before its renderer, because destroying the renderer frees its textures and
    // would leave this pointer dangling.
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
