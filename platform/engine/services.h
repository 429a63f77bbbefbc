// The seams between the engine and the machine it runs on: renderer, audio, HTTP, fonts,
// picture decoding and the host. Each has a real backend (platform/backend, platform/net) and a
// null or recording one (platform/backend/null) for tests and headless runs. No SDL here.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blend_mode.h"
#include "fit.h"
#include "geometry.h"
#include "ref.h"
#include "texture.h"
#include "trace.h"

namespace engine {

//--------------------------------------------------------------------------------------------------
// [SECTION] Renderer
//--------------------------------------------------------------------------------------------------
struct Vertex {
    float x, y;            // window units (or target units while drawing into a target)
    float u, v;            // 0..1 of the texture, v downwards
    Color4 color;          // multiplies the texel; straight alpha
};

// How the 480 by 320 window lies on the frame: pixel = window * scale + offset (y up). The game
// is drawn only inside the content rectangle (pixels, origin top-left); the frame around it is
// a border the renderer fills quietly.
struct Viewport {
    int frameWidth = 480, frameHeight = 320;
    float scale = 1, offsetX = 0, offsetY = 0;
    float designWidth = 480, designHeight = 320;
    int contentX = 0, contentY = 0, contentWidth = 480, contentHeight = 320;
};

// The content rectangle of a viewport, kept inside its frame (the whole frame when unset).
inline FrameRect contentOf(const Viewport& vp) {
    const int w = vp.frameWidth > 1 ? vp.frameWidth : 1, h = vp.frameHeight > 1 ? vp.frameHeight : 1;
    if (vp.contentWidth <= 0 || vp.contentHeight <= 0) return {0, 0, w, h};
    FrameRect c;
    c.x = vp.contentX < 0 ? 0 : vp.contentX > w - 1 ? w - 1 : vp.contentX;
    c.y = vp.contentY < 0 ? 0 : vp.contentY > h - 1 ? h - 1 : vp.contentY;
    c.width = vp.contentWidth < 1 ? 1 : vp.contentWidth > w - c.x ? w - c.x : vp.contentWidth;
    c.height = vp.contentHeight < 1 ? 1 : vp.contentHeight > h - c.y ? h - c.y : vp.contentHeight;
    return c;
}

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* name() const = 0;                // "opengl", "software", "null"
    virtual void beginFrame(const Viewport& viewport, Color4 clear) = 0;
    // Triangles (count a multiple of 3); texture null draws the vertex colours only.
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, int count, BlendMode blend) = 0;
    virtual void endFrame() = 0;                          // present
    // What is drawn from here to endFrame goes over the whole frame, after the game's picture is
    // placed in its rectangle with the border around it (the same mapping, reaching the border).
    virtual void beginOverlay() {}
    // Off-screen targets of width by height window units, usable as a texture afterwards.
    virtual Ref<Texture> createTarget(int width, int height) = 0;
    virtual void beginTarget(Texture* target, Color4 clear) = 0;
    virtual void endTarget() = 0;
    // The last finished frame as pixels (frame size), for screenshots; false if not possible.
    virtual bool readFrame(Image& out) = 0;
    // Drop the backend copy of a texture (it is remade on next use).
    virtual void releaseTexture(Texture* texture) = 0;
    virtual void releaseAllTextures() = 0;                // graphics context recreated
    // Makes the backend copy of a texture now rather than at its first draw. True when the
    // renderer keeps its own copy (or needs none), so the decoded pixels may be let go.
    virtual bool prepareTexture(Texture*) { return false; }
    virtual int drawCallsLastFrame() const { return 0; }
    // False while the host skips this frame (nobody will see it): passes that only feed the
    // frame, such as a transition's pictures of its two scenes, may be skipped too.
    virtual bool drawingFrame() const { return true; }
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Audio
//--------------------------------------------------------------------------------------------------
class Audio {
public:
    virtual ~Audio() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;       // 0..1
    virtual float musicVolume() const = 0;
    virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
    virtual void stopEffect(unsigned id) = 0;
    // Whether the effect `playEffect` answered with still sounds (a loop until stopped). Audio
    // that plays nothing answers as a device would when it knows the clock and the lengths.
    virtual bool isEffectPlaying(unsigned id) const { return false; }
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;     // 0..1
    virtual float effectsVolume() const = 0;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] HTTP
//--------------------------------------------------------------------------------------------------
class HttpResponse;

class HttpRequest : public RefCounted {
public:
    enum class Method { Get, Post };
    using Completion = std::function<void(HttpResponse& response)>;
    Method method = Method::Get;
    std::string url;
    std::string tag;
    std::string body;                                     // for POST
    Completion completion;
    Ref<RefCounted> target;                               // kept alive until completion ran
};

class HttpResponse {
public:
    Ref<HttpRequest> request;
    bool succeeded = false;                               // transfer finished with a status
    long statusCode = 0;                                  // 0 when there was none
    std::vector<char> body;
    std::string errorBuffer;                              // the client's error text
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Returns at once; the completion runs later on the frame loop, from poll().
    virtual void send(Ref<HttpRequest> request) = 0;
    virtual void poll() = 0;                              // called once a frame
    virtual int inFlight() const = 0;
    virtual void setTimeouts(int connectSeconds, int totalSeconds) = 0;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Fonts
//--------------------------------------------------------------------------------------------------
class Fonts {
public:
    virtual ~Fonts() = default;
    // Renders text in white on transparent; false when no font could be found or used.
    virtual bool render(const std::string& text, const std::string& family, float size, Image& out) = 0;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Picture decoding
//--------------------------------------------------------------------------------------------------
// Decodes picture files away from the frame loop. Every call comes from the main thread; the
// results come back on it too, through collect() once a frame, or take() when one is needed now.
struct DecodedImage {
    bool ok = false;
    Image image;          // straight-alpha RGBA, bled into transparent pixels (bleedIntoTransparent)
    std::string error;    // why not, when !ok: one short phrase for the log
};

class ImageDecoder {
public:
    using Id = uint64_t;                                  // never 0
    virtual ~ImageDecoder() = default;
    virtual Id start(const std::string& path) = 0;        // returns at once
    // Hands over every decode finished since the last call, in the order they finished.
    virtual void collect(const std::function<void(Id, DecodedImage&)>& done) = 0;
    // The result now: waits for a decode under way, or decodes on this thread one not yet
    // begun. An id taken is never reported by collect().
    virtual DecodedImage take(Id id) = 0;
    virtual void cancel(Id id) = 0;                       // the result is no longer wanted
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Host
//--------------------------------------------------------------------------------------------------
// What the engine asks of the host activity: stored settings, the device language, open-URL.
class HostServices {
public:
    virtual ~HostServices() = default;
    virtual std::string storedSetting(const std::string& key) const = 0;   // "" when unset
    virtual std::string deviceLanguage() const = 0;                         // e.g. "en", "ru"
    virtual void openUrl(const std::string& text) = 0;
};

struct Services {
    std::shared_ptr<Renderer> renderer;
    std::shared_ptr<Audio> audio;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<Fonts> fonts;
    std::shared_ptr<HostServices> host;
    std::shared_ptr<ImageDecoder> decoder;    // may be null: pictures decode on the main thread
    std::shared_ptr<Recorder> recorder;       // may be null
    std::string assetDir;
};

}  // namespace engine
