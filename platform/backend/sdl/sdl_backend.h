// The SDL2 backends behind the engine's services: the renderer (SDL_Renderer, "opengl" with a
// window, "software" without), SDL_mixer audio, SDL_ttf fonts found through fontconfig, and
// PNG writing for screenshots. Only this folder and the desktop host see SDL.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/services.h"

struct SDL_Window;

namespace sdl {

// Keeps a few large blocks SDL frees for its next requests (16 MiB at most): the software
// renderer's per-triangle scratch pictures then stop costing page faults. Call it first, before
// SDL_Init; calling it again does nothing.
void keepLargeBlocksForSdl();

//--------------------------------------------------------------------------------------------------
// [SECTION] Renderer
//--------------------------------------------------------------------------------------------------
// A renderer for a window: the "opengl" driver when it gives a GL context, "software" otherwise.
// Null (and one log line) when neither can be created.
std::shared_ptr<engine::Renderer> makeWindowRenderer(SDL_Window* window, bool vsync = true);
// The software renderer drawing off-screen (headless runs and tests): frames are real pictures
// that readFrame returns.
std::shared_ptr<engine::Renderer> makeOffscreenRenderer();
// The window's drawable size in pixels (HiDPI-correct), from the renderer made for it.
bool rendererOutputSize(engine::Renderer& renderer, int& width, int& height);
// Off: frames are not drawn (nor a transition's pictures; render textures still are);
// readFrame keeps returning the last frame that was. Headless runs draw only the frames a
// screenshot will read.
void setFrameDrawing(engine::Renderer& renderer, bool on);
// A window renderer draws straight into the window, which cannot be read back after present.
// On: frames go through a frame texture so readFrame returns them (off-screen renderers always
// do). The host turns it on for the frames a screenshot reads.
void setFramesReadable(engine::Renderer& renderer, bool on);
// The pixels a render target has now (false for anything else or one that could not be made).
bool targetPixelSize(engine::Renderer& renderer, engine::Texture* target, int& width, int& height);
// Whether Erase uses the driver's own blending (false: the software fallback). Switching it
// off lets tests compare the fallback with the driver on the same machine.
bool usesDriverErase(engine::Renderer& renderer);
void setCustomEraseEnabled(engine::Renderer& renderer, bool on);

//--------------------------------------------------------------------------------------------------
// [SECTION] Audio
//--------------------------------------------------------------------------------------------------
struct AudioOptions {
    std::string assetDir;        // files are read by bare name from here
    bool mute = false;           // no device is opened; the state is still kept
    // The device is opened on a worker thread, so the first frame does not wait for it. Until it
    // is open everything is kept: music starts from its start once it is, effects are played
    // then (late by the opening time); without a device they are dropped as usual.
    bool openInBackground = false;
    // Seconds on the caller's clock: without a device an effect counts as playing for its
    // file's length on it (a headless run's simulated time). None: only loops count.
    std::function<double()> clock = nullptr;
};
// SDL_mixer for ogg music and effects. Without an audio device it keeps the state, plays
// nothing and logs "audio: no device, running silent (REASON)" once.
std::shared_ptr<engine::Audio> makeMixerAudio(AudioOptions options);
// Takes over a device opened in the background once it is ready (the host calls it each frame;
// every audio call does it too). Nothing for other audio.
void pollAudio(engine::Audio& audio);
// Effects the device is playing now (0 without one), for tests.
int effectsPlaying(engine::Audio& audio);
// The host's master level (0..1) under the game's volumes: the mixer plays the game's volume
// times this level, while the volumes the game set and reads back stay exactly as it set them.
void setMasterVolume(engine::Audio& mixer, float level);
// Plays a file once on a channel of the host's own, which the game's pause, resume and stop of
// its effects do not reach; at the master level.
void playHostSound(engine::Audio& mixer, const std::string& file);
// For a mixer that started silent for want of a device: opens the device now (one was plugged
// in) and carries on the music the game had playing. False, with one log line, if it cannot.
bool openAudioDeviceLater(engine::Audio& mixer);

//--------------------------------------------------------------------------------------------------
// [SECTION] Fonts
//--------------------------------------------------------------------------------------------------
// SDL_ttf with the family looked up through fontconfig ("Arial" finds Liberation Sans).
std::shared_ptr<engine::Fonts> makeTtfFonts();
// The font file fontconfig picks for a family, "" when none.
std::string findFontFile(const std::string& family);

//--------------------------------------------------------------------------------------------------
// [SECTION] Pictures
//--------------------------------------------------------------------------------------------------
// Writes straight-alpha RGBA as PNG; false (and one log line naming the file) on failure.
bool writePng(const std::string& path, const engine::Image& image);

}  // namespace sdl
