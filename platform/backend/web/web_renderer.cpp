// The renderer on WebGL through the GLES 2 subset both WebGL versions share: one shader,
// textured triangles batched while texture and blend stay the same, off-screen targets as
// framebuffers, the same three blend modes as the desktop, frame read-back.
#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "web_backend.h"

namespace web {
namespace {

using engine::BlendMode;
using engine::Texture;

// Positions arrive already in normalised device coordinates, worked out by drawTriangles, so no
// uniform changes between batches.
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

// The GL copy of an engine texture; the map below owns these.
struct Entry {
    // A tex of 0 means not on the GPU now; entryFor makes it again on the next use. Only targets
    // have an fbo.
    GLuint tex = 0, fbo = 0;
    bool target = false;
    int pixelWidth = 0, pixelHeight = 0;
    // Needs the owning context to be current. Zeroing the names makes a second call, or the
    // destructor after it, harmless.
    void drop() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (tex) glDeleteTextures(1, &tex);
        fbo = tex = 0;
    }
    ~Entry() { drop(); }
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

// Vertices collect in batch_ until the texture, the blend mode or the destination changes, or the
// frame ends; flush then draws them in one call. They are transformed on arrival with current_, so
// a batch must be flushed while the framebuffer it was meant for is still bound.
class WebGLRenderer final : public engine::Renderer {
public:
    // Takes over the context; the destructor destroys it.
    WebGLRenderer(std::string canvas, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx, int version)
        : canvas_(std::move(canvas)), ctx_(ctx), version_(version) {
        setUp();
    }

    // The textures may outlive the renderer, so their links back are cut first. Entries go before
    // the context because deleting GL objects needs it.
    ~WebGLRenderer() override {
        for (auto& [tex, e] : entries_) {
            tex->backendHandle = nullptr;
            tex->backendOwner = nullptr;
        }
        entries_.clear();
        if (ctx_) emscripten_webgl_destroy_context(ctx_);
    }

    const char* name() const override { return version_ == 2 ? "webgl2" : "webgl"; }
    int version() const { return version_; }
    // Read only by beginFrame, so a change in the middle of a frame counts from the next one.
    void setFrameDrawing(bool on) { drawFrames_ = on; }

    // The names are zeroed rather than dropped: a delete after the new context exists could hit a
    // new object with the same number. Pictures and targets are then remade one by one in
    // entryFor. On failure ctx_ is 0 and the destructor skips it.
    bool restore() {
        // The old names died with the context; the engine textures keep their pixels.
        for (auto& [tex, e] : entries_) { e->tex = e->fbo = 0; }
        white_ = program_ = buffer_ = 0;
        if (ctx_) emscripten_webgl_destroy_context(ctx_);
        ctx_ = createContext(canvas_, version_);
        if (!ctx_) return false;
        setUp();
        return true;
    }

    void beginFrame(const engine::Viewport& vp, engine::Color4 clear) override {
        drawCalls_ = 0;
        // Forgets any beginTarget left without its endTarget in the frame before.
        targets_.clear();
        frameW_ = std::max(1, vp.frameWidth);
        frameH_ = std::max(1, vp.frameHeight);
        skipping_ = !drawFrames_;
        current_ = Mapping{0, vp.scale, vp.scale, vp.offsetX, vp.offsetY, frameW_, frameH_, false};
        // Leaves before frameDone_ is cleared, so a skipped frame does not undo the mark of the
        // last drawn one.
        if (skipping_) return;
        frameDone_ = false;
        bindTarget(current_);
        clearTo(clear);
    }

    void drawTriangles(Texture* texture, const engine::Vertex* v, int count, BlendMode blend) override {
        if (count < 3 || !v) return;
        // In a skipped frame only draws inside a target go on, since later frames may show that
        // target.
        if (skipping_ && targets_.empty()) return;
        // Drops an incomplete last triangle: 7 vertices become 6.
        count -= count % 3;
        GLuint tex = white_;
        if (texture) {
            Entry* e = entryFor(texture);
            if (!e || !e->tex) return;
            tex = e->tex;
        }
        // The waiting vertices belong to the old texture and blend, so they are drawn before
        // either is replaced.
        if (!batch_.empty() && (tex != batchTex_ || blend != batchBlend_)) flush();
        batchTex_ = tex;
        batchBlend_ = blend;
        const Mapping& m = current_;
        const float kx = 2.0f / float(m.pixelWidth), ky = 2.0f / float(m.pixelHeight);
        for (int i = 0; i < count; ++i) {
            float px = v[i].x * m.sx + m.ox, py = v[i].y * m.sy + m.oy;
            // On a 320 pixel high frame with scale 1 and no offset, y 0 gives -1 (GL's bottom
            // edge), 160 gives 0 and 320 gives 1. In a target the sign turns, so y 320 lands at
            // -1, its first texel row.
            float ny = py * ky - 1.0f;
            batch_.push_back({px * kx - 1.0f, m.flip ? -ny : ny, v[i].u, v[i].v, v[i].color.r, v[i].color.g,
                              v[i].color.b, v[i].color.a});
        }
    }

    void endFrame() override {
        // Comes before the count is copied, so the last batch is included.
        flush();
        lastDrawCalls_ = drawCalls_;
        if (skipping_) {
            skipping_ = false;
            return;
        }
        frameDone_ = true;
    }

    engine::Ref<Texture> createTarget(int width, int height) override {
        engine::Image img;
        img.width = std::max(1, width);
        img.height = std::max(1, height);
        auto t = engine::make<Texture>("<render target>", std::move(img));
        // A target gets the pixel density of what is being drawn into now, never below 1: 100
        // units wide at scale 2.5 makes 250 pixels. The texture itself still reports 100.
        float s = std::max(1.0f, current_.sx);
        auto e = std::make_unique<Entry>();
        e->target = true;
        e->pixelWidth = std::max(1, int(std::ceil(t->width() * s)));
        e->pixelHeight = std::max(1, int(std::ceil(t->height() * s)));
        makeTarget(*e);
        t->backendHandle = e.get();
        t->backendOwner = this;
        entries_[t.get()] = std::move(e);
        return t;
    }

    void beginTarget(Texture* target, engine::Color4 clear) override {
        // Pending vertices were mapped for the old destination and must reach it before the
        // binding changes.
        flush();
        Entry* e = target ? entryFor(target) : nullptr;
        // Pushed even when the target is refused below, so the caller's endTarget still has an
        // entry to pop.
        targets_.push_back(current_);
        if (!e || !e->target || !e->fbo) {
            engine::log("render: beginTarget on something that is not a render target");
            return;
        }
        // The scale is pixels over units, 250 / 100 = 2.5, so drawing in the target's own units
        // fills it exactly.
        current_ = Mapping{e->fbo, e->pixelWidth / float(target->width()), e->pixelHeight / float(target->height()),
                           0, 0, e->pixelWidth, e->pixelHeight, true};
        bindTarget(current_);
        clearTo(clear);
    }

    void endTarget() override {
        if (targets_.empty()) return;
        flush();
        current_ = targets_.back();
        targets_.pop_back();
        // Back on the canvas in a skipped frame nothing will be drawn, so the binding can wait.
        if (current_.fbo || !skipping_) bindTarget(current_);
    }

    // Fails until a frame has been ended with drawing on. The context does not preserve its
    // drawing buffer, so call this before control returns to the browser.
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
        // Swaps rows from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places and the
        // middle one stays.
        for (int y = 0; y < frameH_ / 2; ++y) {
            uint8_t* a = out.rgba.data() + size_t(y) * row;
            uint8_t* b = out.rgba.data() + size_t(frameH_ - 1 - y) * row;
            std::memcpy(swap.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, swap.data(), row);
        }
        for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
        // Later draws expect the framebuffer of current_ to be bound.
        glBindFramebuffer(GL_FRAMEBUFFER, current_.fbo);
        return true;
    }

    void releaseTexture(Texture* texture) override {
        auto it = entries_.find(texture);
        if (it == entries_.end()) return;
        // The waiting batch may still use this texture's GL name, so it is drawn before the erase
        // deletes it.
        flush();
        if (texture->backendHandle == it->second.get()) {
            texture->backendHandle = nullptr;
            texture->backendOwner = nullptr;
        }
        entries_.erase(it);
    }

    // Entries stay in the map with zeroed names. Pictures are uploaded again on next use, while
    // targets come back empty and transparent.
    void releaseAllTextures() override {
        flush();
        for (auto& [tex, e] : entries_) e->drop();
    }

    bool prepareTexture(Texture* texture) override {
        Entry* e = texture ? entryFor(texture) : nullptr;
        return e && e->tex;
    }

    int drawCallsLastFrame() const override { return lastDrawCalls_; }

    // `version` is a ceiling going in, with 0 for none, and the version obtained coming out. A 2
    // may fall back to 1, but a 1 never tries 2. Returns 0, with `version` untouched, when nothing
    // works.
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

    // Can run in the middle of a batch, from createTarget or entryFor, so it must leave the
    // framebuffer as it found it.
    void makeTarget(Entry& e) {
        e.tex = makeTexture(e.pixelWidth, e.pixelHeight, nullptr);
        glGenFramebuffers(1, &e.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, e.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.tex, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            engine::log("render: cannot make a %dx%d target", e.pixelWidth, e.pixelHeight);
        glClearColor(0, 0, 0, 0);
        // A clear ignores the viewport, so the whole target is emptied although the viewport still
        // belongs to current_.
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, current_.fbo);
    }

    // Finds or makes the GL copy of a texture and uploads it if needed. Null means the pixels were
    // unusable; the entry stays with tex 0, so the next use tries again.
    Entry* entryFor(Texture* t) {
        auto it = entries_.find(t);
        // The address alone is not enough: the texture must also name this renderer and this very
        // entry.
        Entry* e = it != entries_.end() && t->backendOwner == this && t->backendHandle == it->second.get()
                       ? it->second.get() : nullptr;
        if (!e) {
            // The other renderer lets go of its copy first, while the texture still points to it.
            if (t->backendOwner && t->backendOwner != this) t->backendOwner->releaseTexture(t);
            auto fresh = std::make_unique<Entry>();
            e = fresh.get();
            entries_[t] = std::move(fresh);
            t->backendHandle = e;
            t->backendOwner = this;
            // No pixels and no way to reload them, yet a size: the shape createTarget gives its
            // textures. Such a target is remade at one pixel per unit.
            if (!t->reloadable() && t->pixels().rgba.empty() && t->width() > 0) {
                e->target = true;
                e->pixelWidth = t->width();
                e->pixelHeight = t->height();
            }
        }
        if (!e->tex) {
            if (e->target) {
                makeTarget(*e);
            } else {
                // Waits for a decode still under way; a picture read from a file lets its pixels
                // go once uploaded and reads them again after a lost context.
                const engine::Image& img = t->requirePixels();
                // glTexImage2D reads width * height * 4 bytes, so a shorter buffer would be read
                // past its end.
                if (img.width <= 0 || img.height <= 0 || img.rgba.size() < size_t(img.width) * img.height * 4)
                    return nullptr;
                e->tex = makeTexture(img.width, img.height, img.rgba.data());
                e->pixelWidth = img.width;
                e->pixelHeight = img.height;
                if (e->tex) t->releasePixels();
            }
        }
        return e;
    }

    std::string canvas_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx_;
    int version_;
    GLuint program_ = 0, buffer_ = 0, white_ = 0;
    bool drawFrames_ = true, skipping_ = false, frameDone_ = false;
    int frameW_ = 1, frameH_ = 1;
    Mapping current_;
    std::vector<Mapping> targets_;
    // Keyed by plain pointers that keep no texture alive. A texture must be released before it
    // dies, because the destructor writes to every key.
    std::unordered_map<Texture*, std::unique_ptr<Entry>> entries_;
    std::vector<GpuVertex> batch_;
    GLuint batchTex_ = 0;
    BlendMode batchBlend_ = BlendMode::Normal;
    int drawCalls_ = 0, lastDrawCalls_ = 0;
};

}  // namespace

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
