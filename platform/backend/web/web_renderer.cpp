// The renderer on WebGL through the GLES 2 subset both WebGL versions share: one shader,
// textured triangles batched while texture and blend stay the same, off-screen targets as
// framebuffers, the same three blend modes as the desktop, frame read-back. A frame of an
// aspect beyond the safe range is drawn into a picture of the game's rectangle first, then put
// on the screen over its calm border (engine/fit.h).
//
// Index of this file:
// [SECTION] Shaders, vertices and the drawing mapping
// [SECTION] The renderer: frames and triangles
// [SECTION] Targets and read-back
// [SECTION] The context
// [SECTION] GL state and batches
// [SECTION] The border
// [SECTION] Factories and queries
#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "backend/common/renderer_core.h"
#include "engine/fit.h"
#include "engine/log.h"
#include "web_backend.h"

namespace web {
namespace {

using engine::BlendMode;
using engine::Texture;

//--------------------------------------------------------------------------------------------------
// [SECTION] Shaders, vertices and the drawing mapping
//--------------------------------------------------------------------------------------------------

const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_col;
varying vec2 v_uv;
varying vec4 v_col;
void main() { v_uv = a_uv; v_col = a_col; gl_Position = vec4(a_pos, 0.0, 1.0); }
)";
// GLES 2 gives fragment shaders no default float precision, so it must be declared. The texel is
// multiplied by the vertex colour, which lets untextured triangles use the same shader with a
// white texel.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_col;
void main() { gl_FragColor = texture2D(u_tex, v_uv) * v_col; }
)";

// 20 bytes with no padding: position at 0, uv at 8, colour at 16. The attribute pointers in setUp
// rely on these offsets.
struct GpuVertex { float x, y, u, v; uint8_t r, g, b, a; };

// The GL copy of an engine texture: its texture, and for a target the framebuffer around it.
struct GlCopy {
    GLuint tex = 0, fbo = 0;
    explicit operator bool() const { return tex != 0; }
};

// Window units to normalised device coordinates of what is drawn into. Targets are drawn
// upside down so their first texel row is their top, like an uploaded picture.
struct Mapping {
    // 0 is the canvas itself. A pixel is x * sx + ox, and likewise for y; the pixel size must not
    // be 0, as drawTriangles divides by it.
    GLuint fbo = 0;
    float sx = 1, sy = 1, ox = 0, oy = 0;
    int pixelWidth = 480, pixelHeight = 320;
    bool flip = false;
};

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // One byte is held back and the array starts zeroed, so a cut-off message still ends
        // properly.
        char text[512] = {};
        glGetShaderInfoLog(s, sizeof text - 1, nullptr, text);
        engine::log("render: shader does not compile (%s)", text);
    }
    return s;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The renderer: frames and triangles
//--------------------------------------------------------------------------------------------------

class WebGLRenderer final : public backend::RendererCore<GlCopy, Mapping> {
public:
    // Takes over the context; the destructor destroys it.
    WebGLRenderer(std::string canvas, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx, int version)
        : canvas_(std::move(canvas)), ctx_(ctx), version_(version) {
        setUp();
    }

    ~WebGLRenderer() override {
        forgetTextures();
        dropGameFrame();
        dropBorderPasses();
        if (ctx_) emscripten_webgl_destroy_context(ctx_);
    }

    const char* name() const override { return version_ == 2 ? "webgl2" : "webgl"; }
    int version() const { return version_; }
    // Read only by beginFrame, so a change in the middle of a frame counts from the next one.
    void setFrameDrawing(bool on) { drawFrames_ = on; }

    bool restore() {
        // The old names died with the context; the engine textures keep their pixels.
        loseCopies();
        gameFrame_.copy = GlCopy{};
        passes_.clear();
        passSizes_.clear();
        white_ = program_ = buffer_ = 0;
        if (ctx_) emscripten_webgl_destroy_context(ctx_);
        ctx_ = createContext(canvas_, version_);
        if (!ctx_) return false;
        setUp();
        return true;
    }

    void beginFrame(const engine::Viewport& vp, engine::Color4 clear) override {
        drawCalls_ = 0;
        clearTargets();
        frameW_ = std::max(1, vp.frameWidth);
        frameH_ = std::max(1, vp.frameHeight);
        content_ = engine::contentOf(vp);
        bordered_ = content_.width < frameW_ || content_.height < frameH_;
        placed_ = false;
        viewport_ = vp;
        skipping_ = !drawFrames_;
        if (bordered_) {
            // Drawn into the game's own picture; offsets move from the frame to it.
            if (!gameFrame_.copy || gameFrame_.pixelWidth != content_.width || gameFrame_.pixelHeight != content_.height) {
                dropGameFrame();
                gameFrame_.pixelWidth = content_.width;
                gameFrame_.pixelHeight = content_.height;
                makeTargetCopy(gameFrame_);
            }
            const float ox = vp.offsetX - float(content_.x);
            const float oy = vp.offsetY - float(frameH_ - content_.y - content_.height);
            current_ = Mapping{gameFrame_.copy.fbo, vp.scale, vp.scale, ox, oy, content_.width, content_.height, true};
        } else {
            current_ = Mapping{0, vp.scale, vp.scale, vp.offsetX, vp.offsetY, frameW_, frameH_, false};
        }
        if (skipping_) return;
        frameDone_ = false;
        bindTarget(current_);
        clearTo(clear);
    }

    void drawTriangles(Texture* texture, const engine::Vertex* v, int count, BlendMode blend) override {
        if (count < 3 || !v) return;
        if (skipping_ && !inTarget()) return;
        count -= count % 3;
        GLuint tex = white_;
        if (texture) {
            Entry* e = entryFor(texture);
            if (!e || !e->copy) return;
            tex = e->copy.tex;
        }
        if (!batch_.empty() && (tex != batchTex_ || blend != batchBlend_)) flush();
        batchTex_ = tex;
        batchBlend_ = blend;
        const Mapping& m = current_;
        const float kx = 2.0f / float(m.pixelWidth), ky = 2.0f / float(m.pixelHeight);
        for (int i = 0; i < count; ++i) {
            float px = v[i].x * m.sx + m.ox, py = v[i].y * m.sy + m.oy;
            float ny = py * ky - 1.0f;
            batch_.push_back({px * kx - 1.0f, m.flip ? -ny : ny, v[i].u, v[i].v, v[i].color.r, v[i].color.g,
                              v[i].color.b, v[i].color.a});
        }
    }

    void endFrame() override {
        flush();
        lastDrawCalls_ = drawCalls_;
        if (skipping_) {
            skipping_ = false;
            return;
        }
        if (bordered_ && !placed_) putOnScreenWithBorder();
        frameDone_ = true;
    }

    // The host's layer over the whole frame: the game's picture is placed with its border first.
    void beginOverlay() override {
        if (skipping_ || inTarget() || !bordered_ || placed_) return;
        flush();
        putOnScreenWithBorder();
        placed_ = true;
        const engine::Viewport& vp = viewport_;
        current_ = Mapping{0, vp.scale, vp.scale, vp.offsetX, vp.offsetY, frameW_, frameH_, false};
        bindTarget(current_);
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Targets and read-back
    //----------------------------------------------------------------------------------------------
    void beginTarget(Texture* target, engine::Color4 clear) override {
        flush();
        Entry* e = target ? entryFor(target) : nullptr;
        pushTarget(current_);
        if (!e || !e->target || !e->copy.fbo) {
            engine::log("render: beginTarget on something that is not a render target");
            return;
        }
        current_ = Mapping{e->copy.fbo, e->pixelWidth / float(target->width()), e->pixelHeight / float(target->height()),
                           0, 0, e->pixelWidth, e->pixelHeight, true};
        bindTarget(current_);
        clearTo(clear);
    }

    void endTarget() override {
        if (!inTarget()) return;
        flush();
        popTarget(current_);
        if (current_.fbo || !skipping_) bindTarget(current_);
    }

    bool readFrame(engine::Image& out) override {
        if (!frameDone_) return false;
        flush();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        out.width = frameW_;
        out.height = frameH_;
        out.rgba.assign(size_t(frameW_) * frameH_ * 4, 0);
        glReadPixels(0, 0, frameW_, frameH_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
        // GL rows run bottom to top.
        const size_t row = size_t(frameW_) * 4;
        std::vector<uint8_t> swap(row);
        for (int y = 0; y < frameH_ / 2; ++y) {
            uint8_t* a = out.rgba.data() + size_t(y) * row;
            uint8_t* b = out.rgba.data() + size_t(frameH_ - 1 - y) * row;
            std::memcpy(swap.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, swap.data(), row);
        }
        for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
        bindTarget(current_);
        return true;
    }

    int drawCallsLastFrame() const override { return lastDrawCalls_; }

    //----------------------------------------------------------------------------------------------
    // [SECTION] The context
    //----------------------------------------------------------------------------------------------
    static EMSCRIPTEN_WEBGL_CONTEXT_HANDLE createContext(const std::string& canvas, int& version) {
        EmscriptenWebGLContextAttributes a;
        emscripten_webgl_init_context_attributes(&a);
        a.alpha = false;          // the frame is opaque, like a screen
        a.depth = false;
        a.stencil = false;
        a.antialias = false;      // edges as the desktop's renderer draws them
        a.premultipliedAlpha = true;
        a.preserveDrawingBuffer = false;
        a.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
        for (int v : {2, 1}) {
            if (version && v > version) continue;
            a.majorVersion = v;
            EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(canvas.c_str(), &a);
            if (ctx > 0) {
                emscripten_webgl_make_context_current(ctx);
                version = v;
                return ctx;
            }
        }
        return 0;
    }

private:
    // ---- The core's hooks: one GL texture (and a framebuffer for a target) per engine texture

    bool makeTargetCopy(Entry& e) override {
        e.copy.tex = makeTexture(e.pixelWidth, e.pixelHeight, nullptr);
        glGenFramebuffers(1, &e.copy.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, e.copy.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.copy.tex, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            engine::log("render: cannot make a %dx%d target", e.pixelWidth, e.pixelHeight);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, current_.fbo);
        return true;
    }

    bool uploadCopy(Entry& e, const engine::Image& img, const std::string&) override {
        e.copy.tex = makeTexture(img.width, img.height, img.rgba.data());
        return e.copy.tex != 0;
    }

    void dropCopy(Entry& e) override {
        if (e.copy.fbo) glDeleteFramebuffers(1, &e.copy.fbo);
        if (e.copy.tex) glDeleteTextures(1, &e.copy.tex);
        e.copy = GlCopy{};
    }

    // As sharp as what is drawn into now, at least one texel per window unit.
    void sizeNewTarget(const Texture& t, Entry& e) const override {
        float s = std::max(1.0f, current_.sx);
        e.pixelWidth = std::max(1, int(std::ceil(t.width() * s)));
        e.pixelHeight = std::max(1, int(std::ceil(t.height() * s)));
    }
    void sizeAdoptedTarget(const Texture& t, Entry& e) const override {
        e.pixelWidth = t.width();
        e.pixelHeight = t.height();
    }

    void beforeCopiesChange() override { flush(); }
    void releaseOwnCopies() override {
        dropGameFrame();
        dropBorderPasses();
    }
    void dropGameFrame() { dropCopy(gameFrame_); }

    //----------------------------------------------------------------------------------------------
    // [SECTION] GL state and batches
    //----------------------------------------------------------------------------------------------
    void setUp() {
        emscripten_webgl_make_context_current(ctx_);
        GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        // Locations only take effect at linking, so they are fixed before glLinkProgram.
        glBindAttribLocation(program_, 0, "a_pos");
        glBindAttribLocation(program_, 1, "a_uv");
        glBindAttribLocation(program_, 2, "a_col");
        glLinkProgram(program_);
        // Only marks the shaders; GL keeps them while they are attached to the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        glUseProgram(program_);
        glUniform1i(glGetUniformLocation(program_, "u_tex"), 0);
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // The pointers remember the buffer bound now. No other vertex buffer is used, so setting
        // them once per context is enough.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(8));
        // Normalised: a byte of 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), reinterpret_cast<void*>(16));
        const uint8_t white[4] = {255, 255, 255, 255};
        white_ = makeTexture(1, 1, white);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_BLEND);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }

    // Leaves the new texture bound; flush binds its own before drawing. Null pixels only reserve
    // storage, as makeTarget wants.
    GLuint makeTexture(int w, int h, const void* pixels) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        // The default minifying filter needs mipmaps, and WebGL 1 samples sizes that are not
        // powers of two only with clamping and no mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return t;
    }

    void bindTarget(const Mapping& m) {
        glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
        glViewport(0, 0, m.pixelWidth, m.pixelHeight);
    }

    void clearTo(engine::Color4 c) {
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // With source alpha 0.5, Normal mixes half source with half destination, Additive adds half
    // the source and leaves the destination's alpha alone, and Erase halves the destination's
    // colour and alpha, ignoring the source colour.
    void setBlend(BlendMode blend) {
        switch (blend) {
        case BlendMode::Normal: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Additive: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
        case BlendMode::Erase: glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA); break;
        }
    }

    // Draws into whatever framebuffer is bound, so callers flush before they bind another.
    void flush() {
        if (batch_.empty()) return;
        glBindTexture(GL_TEXTURE_2D, batchTex_);
        setBlend(batchBlend_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.size() * sizeof(GpuVertex)), batch_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.size()));
        ++drawCalls_;
        batch_.clear();
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] The border
    //----------------------------------------------------------------------------------------------
    // The game's picture onto the screen over the calm border (engine/fit.h): the picture shrunk
    // by halves in small targets, the last stretched dimmed over the whole frame.
    void putOnScreenWithBorder() {
        const engine::FrameRect& c = content_;
        const std::vector<engine::PassSize> sizes = engine::borderPasses(c.width, c.height);
        if (sizes != passSizes_) {
            dropBorderPasses();
            for (const engine::PassSize& p : sizes) {
                passes_.emplace_back();
                passes_.back().pixelWidth = p.width;
                passes_.back().pixelHeight = p.height;
                makeTargetCopy(passes_.back());
            }
            passSizes_ = sizes;
        }
        glDisable(GL_BLEND);
        GLuint from = gameFrame_.copy.tex;
        for (Entry& pass : passes_) {
            bindTarget(Mapping{pass.copy.fbo, 1, 1, 0, 0, pass.pixelWidth, pass.pixelHeight, false});
            drawQuad(from, -1, -1, 1, 1, 255);     // target rows keep the picture's order
            from = pass.copy.tex;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, frameW_, frameH_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Frame pixels (origin top-left) to device coordinates (y up), the picture's top row first.
        auto onScreen = [&](GLuint tex, float x, float y, float w, float h, uint8_t shade) {
            drawQuad(tex, 2 * x / frameW_ - 1, 1 - 2 * y / frameH_, 2 * (x + w) / frameW_ - 1,
                     1 - 2 * (y + h) / frameH_, shade);
        };
        const engine::Backdrop b = engine::borderBackdrop(frameW_, frameH_, c);
        onScreen(from, b.x, b.y, b.width, b.height, uint8_t(engine::kBorderShade));
        onScreen(gameFrame_.copy.tex, float(c.x), float(c.y), float(c.width), float(c.height), 255);
        glEnable(GL_BLEND);
        ++drawCalls_;
        current_ = Mapping{0, 1, 1, 0, 0, frameW_, frameH_, false};
    }

    // The whole texture onto the quad from (x0, y0) to (x1, y1) in device coordinates, its first
    // row at y0.
    void drawQuad(GLuint tex, float x0, float y0, float x1, float y1, uint8_t shade) {
        const GpuVertex a{x0, y0, 0, 0, shade, shade, shade, 255}, b{x1, y0, 1, 0, shade, shade, shade, 255},
                        cc{x1, y1, 1, 1, shade, shade, shade, 255}, d{x0, y1, 0, 1, shade, shade, shade, 255};
        const GpuVertex quad[] = {a, b, cc, a, cc, d};
        glBindTexture(GL_TEXTURE_2D, tex);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof quad), quad, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }

    void dropBorderPasses() {
        for (Entry& pass : passes_) dropCopy(pass);
        passes_.clear();
        passSizes_.clear();
    }

    std::string canvas_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx_;
    int version_;
    GLuint program_ = 0, buffer_ = 0, white_ = 0;
    bool drawFrames_ = true, skipping_ = false, frameDone_ = false;
    int frameW_ = 1, frameH_ = 1;
    engine::FrameRect content_;
    bool bordered_ = false;
    bool placed_ = false;                  // the game's picture is on screen, the host's layer going over it
    engine::Viewport viewport_;
    Entry gameFrame_;                          // the game's picture while the frame has a border
    std::vector<Entry> passes_;                // the border's, smallest last
    std::vector<engine::PassSize> passSizes_;
    Mapping current_;
    std::vector<GpuVertex> batch_;
    GLuint batchTex_ = 0;
    BlendMode batchBlend_ = BlendMode::Normal;
    int drawCalls_ = 0, lastDrawCalls_ = 0;
};

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Factories and queries
//--------------------------------------------------------------------------------------------------

std::shared_ptr<engine::Renderer> makeWebGLRenderer(const std::string& canvas) {
    // 0 lets createContext try WebGL 2 and then 1.
    int version = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = WebGLRenderer::createContext(canvas, version);
    if (!ctx) {
        engine::log("render: no WebGL context on %s", canvas.c_str());
        return nullptr;
    }
    return std::make_shared<WebGLRenderer>(canvas, ctx, version);
}

int webglVersion(engine::Renderer& renderer) {
    // A renderer of another kind gives null here and so version 0.
    auto* r = dynamic_cast<WebGLRenderer*>(&renderer);
    return r ? r->version() : 0;
}

void setFrameDrawing(engine::Renderer& renderer, bool on) {
    if (auto* r = dynamic_cast<WebGLRenderer*>(&renderer)) r->setFrameDrawing(on);
}

bool restoreContext(engine::Renderer& renderer) {
    auto* r = dynamic_cast<WebGLRenderer*>(&renderer);
    // False both for a foreign renderer and when no new context could be made.
    return r && r->restore();
}

}  // namespace web
