// The browser's backends behind the engine's seams: WebGL (2, else 1) for drawing, Web Audio for
// music and effects, fetch for HTTP, canvas text for labels. The JavaScript halves live in
// web_library.js, linked into the module with --js-library.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/services.h"

namespace web {

// Draws into the page's canvas (a CSS selector such as "#game"); null when neither WebGL 2 nor
// WebGL 1 gives a context. The frame's size is the canvas's drawing-buffer size.
std::shared_ptr<engine::Renderer> makeWebGLRenderer(const std::string& canvas);
int webglVersion(engine::Renderer& renderer);           // 2 or 1, 0 when not ours
// Frames nobody will look at (a fast replay) are skipped; targets are still drawn.
void setFrameDrawing(engine::Renderer& renderer, bool on);
// The context came back after a loss: every GPU object is gone and is made anew on use.
bool restoreContext(engine::Renderer& renderer);

// Effects and music read from the module's files in `assetDir` (else fetched from `baseUrl`),
// decoded once and cached. The audio state is kept here whatever the browser allows, so a muted
// or still locked page answers the game's questions as a playing one does; `clock` (seconds)
// times one-shot effects then, by their files' lengths, and always with `clockAnswers`.
// Ogg Vorbis the browser cannot decode (or every file, with the page's ?ogg=wasm) is decoded
// by libvorbisfile in the module, within the desktop's per-file budget.
std::shared_ptr<engine::Audio> makeWebAudio(const std::string& baseUrl, bool mute, std::function<double()> clock,
                                            const std::string& assetDir, bool clockAnswers = false);
// The level under every volume the game sets (0..1), and a one-shot sound of the host's own
// through it; neither is the game's, so neither is traced.
void setMasterLevel(float level);
void playHostSound(const std::string& file);
std::shared_ptr<engine::HttpClient> makeFetchHttp();
std::shared_ptr<engine::Fonts> makeCanvasFonts();

}  // namespace web
