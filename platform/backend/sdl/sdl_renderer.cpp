// The renderer on SDL_Renderer: textured triangles through SDL_RenderGeometry, off-screen
// targets, three blend modes and frame read-back. A window frame is drawn straight into the
// window; only a frame that will be read back (a screenshot) or that needs the software erase
// goes through a frame texture, which is then copied to the window. Off-screen targets are
// sized to the frame at a capped scale, so an odd or huge frame never asks for gigabytes, and a
// target or texture that cannot be made is logged once and drawn around.
//
// Index of this file:
// [SECTION] Constants and the drawing mapping
// [SECTION] The renderer: frames and triangles
// [SECTION] Targets and read-back
// [SECTION] The core's hooks: one SDL texture per engine texture
// [SECTION] Target sizes
// [SECTION] What the software rasterizer needs
// [SECTION] Factories and queries
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "backend/common/renderer_core.h"
#include "engine/fit.h"
#include "engine/log.h"
#include "sdl_backend.h"

namespace sdl {
namespace {

using engine::BlendMode;
using engine::Texture;

//--------------------------------------------------------------------------------------------------
// [SECTION] Constants and the drawing mapping
//--------------------------------------------------------------------------------------------------

constexpr Uint32 kTargetFormat = SDL_PIXELFORMAT_ARGB8888;
// The ceiling for one off-screen target: a 4K frame's worth (48 MB); a 5K frame's fades are
// drawn a little softer instead of costing a gigabyte.
constexpr int kMaxTargetSide = 4096;
constexpr double kMaxTargetPixels = 4096.0 * 3072.0;

// Window units to the pixels of what is being drawn into (y up to y down).
struct Mapping {
    SDL_Texture* target = nullptr;
    float sx = 1, sy = 1, ox = 0, oy = 0;
    float pixelHeight = 320;
    bool discard = false;                  // a skipped frame, or a target that could not be made
};

//--------------------------------------------------------------------------------------------------
// [SECTION] The renderer: frames and triangles
//--------------------------------------------------------------------------------------------------

class SdlRenderer final : public backend::RendererCore<SDL_Texture*, Mapping> {
public:
    SdlRenderer(SDL_Renderer* r, SDL_Surface* ownedSurface, bool present)
        : r_(r), surface_(ownedSurface), present_(present) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(r_, &info) == 0 && info.name) name_ = info.name;
        software_ = name_ == "software";
        eraseMode_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                                SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        customErase_ = probeEraseMode();
    }

    ~SdlRenderer() override {
        forgetTextures();
        if (mask_) SDL_DestroyTexture(mask_);
        if (frame_) SDL_DestroyTexture(frame_);
        if (full_) SDL_DestroyTexture(full_);
        dropBorderPasses();
        SDL_DestroyRenderer(r_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    const char* name() const override { return name_.c_str(); }
    SDL_Renderer* sdl() const { return r_; }
    // Tests force the fallback to compare it with the driver's own blending.
    void setCustomEraseEnabled(bool on) { customErase_ = on && probeEraseMode(); }
    bool customErase() const { return customErase_; }

    // Headless runs skip frames nobody will look at. Targets drawn outside the frame's own
    // passes (render textures) still are, as they keep their pictures from one frame to the next.
    void setFrameDrawing(bool on) { drawFrames_ = on; }
    bool drawingFrame() const override { return drawFrames_; }
    // A window renderer draws into the window unless frames must stay readable.
    void setFramesReadable(bool on) { readable_ = on; }

    void beginFrame(const engine::Viewport& vp, engine::Color4 clear) override {
        drawCalls_ = 0;
        clearTargets();
        viewport_ = vp;
        // The game is drawn into a picture of its own rectangle; the border is added on the
        // way to the screen (and into a read frame).
        fullW_ = std::max(1, vp.frameWidth);
        fullH_ = std::max(1, vp.frameHeight);
        content_ = engine::contentOf(vp);
        const float ox = vp.offsetX - float(content_.x);
        const float oy = vp.offsetY - float(fullH_ - content_.y - content_.height);
        // A skipped frame leaves the last drawn one readable.
        if (!drawFrames_) {
            skipping_ = true;
            current_ = Mapping{nullptr, vp.scale, vp.scale, ox, oy, float(content_.height), true};
            return;
        }
        skipping_ = false;
        frameDone_ = false;
        overlaid_ = onWindow_ = false;
        // The border is made from the game's picture, so only a frame without one can go
        // straight into the window.
        const bool bordered = content_.width < fullW_ || content_.height < fullH_;
        direct_ = present_ && !readable_ && customErase_ && !bordered;
        if (!direct_) {
            int w = content_.width, h = content_.height;
            if ((!frame_ && !frameFailed_) || w != frameW_ || h != frameH_) {
                if (frame_) SDL_DestroyTexture(frame_);
                frame_ = SDL_CreateTexture(r_, kTargetFormat, SDL_TEXTUREACCESS_TARGET, w, h);
                if (frame_) SDL_SetTextureScaleMode(frame_, SDL_ScaleModeLinear);   // read by the border's passes
                frameW_ = w;
                frameH_ = h;
                frameFailed_ = !frame_;
                if (!frame_) engine::log("render: cannot make a %dx%d frame (%s)", w, h, SDL_GetError());
            }
            // A window still shows something without the frame texture.
            if (!frame_ && present_ && !bordered) direct_ = true;
        }
        current_ = Mapping{direct_ ? nullptr : frame_, vp.scale, vp.scale, ox, oy, float(content_.height),
                           !direct_ && !frame_};
        SDL_SetRenderTarget(r_, current_.target);
        if (!current_.discard) clearTo(clear);
    }

    void drawTriangles(Texture* texture, const engine::Vertex* v, int count, BlendMode blend) override {
        if (count < 3 || !v || current_.discard) return;
        count -= count % 3;
        SDL_Texture* tex = nullptr;
        float texW = 0, texH = 0;
        if (texture) {
            Entry* e = entryFor(texture);
            if (!e || !e->copy) return;
            tex = e->copy;
            texW = float(e->pixelWidth);
            texH = float(e->pixelHeight);
        }
        scratch_.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            SDL_Vertex& o = scratch_[size_t(i)];
            o.position.x = v[i].x * current_.sx + current_.ox;
            o.position.y = current_.pixelHeight - (v[i].y * current_.sy + current_.oy);
            o.color = SDL_Color{v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
            o.tex_coord.x = v[i].u;
            o.tex_coord.y = v[i].v;
        }
        ++drawCalls_;
        if (software_ && tex) splitLargeTriangles(count, texW, texH);
        if (blend == BlendMode::Erase && !customErase_) {
            eraseBySoftware(tex, scratch_.data(), count);
            return;
        }
        SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                           : blend == BlendMode::Erase    ? eraseMode_
                                                          : SDL_BLENDMODE_BLEND;
        if (tex) SDL_SetTextureBlendMode(tex, mode);
        else SDL_SetRenderDrawBlendMode(r_, mode);
        SDL_RenderGeometry(r_, tex, scratch_.data(), count, nullptr, 0);
    }

    void endFrame() override {
        lastDrawCalls_ = drawCalls_;
        if (skipping_) {
            skipping_ = false;
            return;
        }
        if (direct_) {
            SDL_RenderPresent(r_);
            return;
        }
        frameDone_ = frame_ != nullptr;
        if (!present_ || !frame_) {
            SDL_RenderFlush(r_);
            return;
        }
        if (overlaid_) {
            SDL_SetRenderTarget(r_, nullptr);
            SDL_SetTextureBlendMode(full_, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(r_, full_, nullptr, nullptr);
        } else if (!onWindow_) {
            placeOnWindow();
        }
        SDL_RenderPresent(r_);
    }

    // The game's picture into its rectangle of the window, the border around it.
    void placeOnWindow() {
        SDL_SetRenderTarget(r_, nullptr);
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        const engine::FrameRect& c = content_;
        const SDL_Rect game{c.x, c.y, c.width, c.height};
        if (c.width < fullW_ || c.height < fullH_) drawBackdrop();
        SDL_RenderCopy(r_, frame_, nullptr, &game);
    }

    // The host's layer goes over the whole frame. A window shows the border at once; a frame
    // that will be read back gets it as a screenshot does (fillBorder), in a picture of its own.
    void beginOverlay() override {
        if (skipping_ || current_.discard || direct_ || inTarget() || overlaid_ || onWindow_) return;
        if (content_.width == fullW_ && content_.height == fullH_) return;   // already the whole frame
        const engine::Viewport& vp = viewport_;
        if (present_ && !readable_) {
            placeOnWindow();
            onWindow_ = true;
            current_ = Mapping{nullptr, vp.scale, vp.scale, vp.offsetX, vp.offsetY, float(fullH_)};
            return;
        }
        if ((!full_ && !fullFailed_) || fullTexW_ != fullW_ || fullTexH_ != fullH_) {
            if (full_) SDL_DestroyTexture(full_);
            full_ = SDL_CreateTexture(r_, kTargetFormat, SDL_TEXTUREACCESS_TARGET, fullW_, fullH_);
            fullTexW_ = fullW_;
            fullTexH_ = fullH_;
            fullFailed_ = !full_;
            if (!full_) engine::log("render: cannot make a %dx%d frame for the overlay (%s)", fullW_, fullH_, SDL_GetError());
        }
        // Without it the layer stays within the game's picture, as it would fit there.
        if (!full_) return;
        engine::Image img;
        if (!readContent(img)) return;
        std::vector<Uint32> argb(size_t(fullW_) * fullH_);
        SDL_ConvertPixels(fullW_, fullH_, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), fullW_ * 4, kTargetFormat,
                          argb.data(), fullW_ * 4);
        SDL_UpdateTexture(full_, nullptr, argb.data(), fullW_ * 4);
        overlaid_ = true;
        current_ = Mapping{full_, vp.scale, vp.scale, vp.offsetX, vp.offsetY, float(fullH_)};
        SDL_SetRenderTarget(r_, full_);
    }

    // The calm border (engine/fit.h): the game's picture shrunk by halves in small targets, the
    // last stretched dimmed over the whole window. Without its targets the border stays black.
    void drawBackdrop() {
        const std::vector<engine::PassSize> sizes = engine::borderPasses(frameW_, frameH_);
        if (sizes != passSizes_) {
            dropBorderPasses();
            for (const engine::PassSize& p : sizes) {
                SDL_Texture* t = SDL_CreateTexture(r_, kTargetFormat, SDL_TEXTUREACCESS_TARGET, p.width, p.height);
                if (!t) {
                    engine::log("render: cannot make the border's %dx%d pass (%s)", p.width, p.height, SDL_GetError());
                    dropBorderPasses();
                    break;
                }
                SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
                passes_.push_back(t);
            }
            passSizes_ = sizes;
        }
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        if (passes_.size() != sizes.size()) return;
        SDL_Texture* from = frame_;
        for (SDL_Texture* to : passes_) {
            SDL_SetRenderTarget(r_, to);
            SDL_RenderCopy(r_, from, nullptr, nullptr);
            from = to;
        }
        SDL_SetRenderTarget(r_, nullptr);
        const engine::Backdrop b = engine::borderBackdrop(fullW_, fullH_, content_);
        const SDL_FRect backdrop{b.x, b.y, b.width, b.height};
        SDL_SetTextureColorMod(from, engine::kBorderShade, engine::kBorderShade, engine::kBorderShade);
        SDL_RenderCopyF(r_, from, nullptr, &backdrop);
        SDL_SetTextureColorMod(from, 255, 255, 255);
    }

    void dropBorderPasses() {
        for (SDL_Texture* t : passes_) SDL_DestroyTexture(t);
        passes_.clear();
        passSizes_.clear();
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Targets and read-back
    //----------------------------------------------------------------------------------------------
    void beginTarget(Texture* target, engine::Color4 clear) override {
        pushTarget(current_);
        Entry* e = target ? entryFor(target) : nullptr;
        if (e && e->target) {
            // The frame may have changed since the target was made: keep it at the size the
            // frame needs now (it is cleared below, so nothing is lost).
            int w = e->pixelWidth, h = e->pixelHeight;
            sizeTarget(*target, *e);
            if (e->copy && (w != e->pixelWidth || h != e->pixelHeight)) {
                dropCopy(*e);
                e->failed = false;
            }
            if (!e->copy) makeTarget(*e);
        }
        if (!e || !e->target || !e->copy) {
            // Whatever is drawn until endTarget goes nowhere.
            if (!e || !e->target) engine::log("render: beginTarget on something that is not a render target");
            current_.discard = true;
            return;
        }
        current_ = Mapping{e->copy, e->pixelWidth / float(target->width()), e->pixelHeight / float(target->height()),
                           0, 0, float(e->pixelHeight)};
        SDL_SetRenderTarget(r_, e->copy);
        clearTo(clear);
    }

    void endTarget() override {
        if (!popTarget(current_)) return;
        if (!current_.discard || current_.target) SDL_SetRenderTarget(r_, current_.target);
    }

    bool readFrame(engine::Image& out) override {
        if (!frameDone_ || !frame_) return false;
        if (!overlaid_) return readContent(out);
        startFrameImage(out);
        if (!readTarget(full_, out.rgba.data())) return false;
        makeOpaque(out);
        return true;
    }

    // The game's picture in its rectangle of the whole frame, the border filled around it.
    bool readContent(engine::Image& out) {
        startFrameImage(out);
        const engine::FrameRect& c = content_;
        if (!readTarget(frame_, out.rgba.data() + (size_t(c.y) * fullW_ + c.x) * 4)) return false;
        engine::fillBorder(out.rgba.data(), fullW_, fullH_, c);
        makeOpaque(out);
        return true;
    }

    // A whole frame's picture, transparent black until something is read into it.
    void startFrameImage(engine::Image& out) const {
        out.width = fullW_;
        out.height = fullH_;
        out.rgba.assign(size_t(fullW_) * fullH_ * 4, 0);
    }

    // All of `target` read into rows of the whole frame's width from `at`; false, with one line,
    // when the renderer cannot.
    bool readTarget(SDL_Texture* target, unsigned char* at) {
        SDL_Texture* before = SDL_GetRenderTarget(r_);
        SDL_SetRenderTarget(r_, target);
        int rc = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, at, fullW_ * 4);
        SDL_SetRenderTarget(r_, before);
        if (rc != 0) engine::log("render: cannot read the frame (%s)", SDL_GetError());
        return rc == 0;
    }

    // A screen has no transparency.
    static void makeOpaque(engine::Image& out) {
        for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    }

    int drawCallsLastFrame() const override { return lastDrawCalls_; }

    bool targetPixelSize(Texture* t, int& w, int& h) const {
        const Entry* e = findEntry(t);
        if (!e || !e->target || !e->copy) return false;
        w = e->pixelWidth;
        h = e->pixelHeight;
        return true;
    }

private:
    //----------------------------------------------------------------------------------------------
    // [SECTION] The core's hooks: one SDL texture per engine texture
    //----------------------------------------------------------------------------------------------

    bool makeTargetCopy(Entry& e) override {
        e.copy = SDL_CreateTexture(r_, kTargetFormat, SDL_TEXTUREACCESS_TARGET, e.pixelWidth, e.pixelHeight);
        if (!e.copy) {
            engine::log("render: cannot make a %dx%d target (%s); drawing without it", e.pixelWidth,
                        e.pixelHeight, SDL_GetError());
            return false;
        }
        SDL_SetTextureScaleMode(e.copy, SDL_ScaleModeLinear);
        return true;
    }

    bool uploadCopy(Entry& e, const engine::Image& img, const std::string& name) override {
        e.copy = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
        if (!e.copy) {
            engine::log("render: cannot upload %s (%s); drawing without it", name.c_str(), SDL_GetError());
            return false;
        }
        SDL_UpdateTexture(e.copy, nullptr, img.rgba.data(), img.width * 4);
        SDL_SetTextureScaleMode(e.copy, SDL_ScaleModeLinear);
        return true;
    }

    void dropCopy(Entry& e) override {
        if (e.copy) SDL_DestroyTexture(e.copy);
        e.copy = nullptr;
    }

    void sizeNewTarget(const Texture& t, Entry& e) const override { sizeTarget(t, e); }
    void sizeAdoptedTarget(const Texture& t, Entry& e) const override { sizeTarget(t, e); }

    void releaseOwnCopies() override {
        dropBorderPasses();
        if (mask_) SDL_DestroyTexture(mask_);
        mask_ = nullptr;
        if (full_) SDL_DestroyTexture(full_);
        full_ = nullptr;
        overlaid_ = fullFailed_ = false;
        frameFailed_ = false;
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] Target sizes
    //----------------------------------------------------------------------------------------------
    // Texels per window unit of a target: as sharp as the frame (one texel per frame pixel at
    // the current fit), but never more pixels than the game's picture has nor a side over the
    // ceiling, whatever the frame's shape. Below one texel per unit only under the ceiling.
    float targetScale(int width, int height) const {
        const double units = double(width) * height;
        const double framePixels = double(std::max(1, content_.width)) * std::max(1, content_.height);
        double s = std::min<double>(viewport_.scale, std::sqrt(framePixels / units));
        s = std::max(s, 1.0);
        s = std::min({s, double(kMaxTargetSide) / std::max(width, height), std::sqrt(kMaxTargetPixels / units)});
        return float(s);
    }

    void sizeTarget(const Texture& t, Entry& e) const {
        float s = targetScale(t.width(), t.height());
        e.pixelWidth = std::clamp(int(std::ceil(t.width() * s - 1e-3f)), 1, kMaxTargetSide);
        e.pixelHeight = std::clamp(int(std::ceil(t.height() * s - 1e-3f)), 1, kMaxTargetSide);
    }

    void clearTo(engine::Color4 c) {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(r_);
    }

    //----------------------------------------------------------------------------------------------
    // [SECTION] What the software rasterizer needs
    //----------------------------------------------------------------------------------------------
    // SDL's software rasterizer reads outside its buffers when a textured triangle drawn one
    // texel to one pixel covers more than about half a million pixels, as a fade's target does
    // at 960 by 640; such triangles (and only those: cutting scaled ones trips another of its
    // faults at large frames) are cut at their midpoints, which interpolates exactly the same.
    void splitLargeTriangles(int& count, float texW, float texH) {
        constexpr float kMaxDoubleArea = 1 << 18;
        auto area2 = [](const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
            return std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                             (c.position.x - a.position.x) * (b.position.y - a.position.y));
        };
        auto texels2 = [&](const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
            return std::fabs((b.tex_coord.x - a.tex_coord.x) * (c.tex_coord.y - a.tex_coord.y) -
                             (c.tex_coord.x - a.tex_coord.x) * (b.tex_coord.y - a.tex_coord.y)) * texW * texH;
        };
        auto oneToOne = [&](const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
            float px = area2(a, b, c);
            return px > kMaxDoubleArea && std::fabs(texels2(a, b, c) - px) < px * 0.02f;
        };
        bool any = false;
        for (int i = 0; i + 2 < count && !any; i += 3) any = oneToOne(scratch_[i], scratch_[i + 1], scratch_[i + 2]);
        if (!any) return;
        split_.clear();
        auto mid = [](const SDL_Vertex& a, const SDL_Vertex& b) {
            SDL_Vertex m;
            m.position = {(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2};
            m.tex_coord = {(a.tex_coord.x + b.tex_coord.x) / 2, (a.tex_coord.y + b.tex_coord.y) / 2};
            m.color = {Uint8((a.color.r + b.color.r + 1) / 2), Uint8((a.color.g + b.color.g + 1) / 2),
                       Uint8((a.color.b + b.color.b + 1) / 2), Uint8((a.color.a + b.color.a + 1) / 2)};
            return m;
        };
        std::function<void(const SDL_Vertex&, const SDL_Vertex&, const SDL_Vertex&, int)> add =
            [&](const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth) {
                if (depth == 0 || area2(a, b, c) <= kMaxDoubleArea) {
                    split_.insert(split_.end(), {a, b, c});
                    return;
                }
                SDL_Vertex ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
                add(a, ab, ca, depth - 1);
                add(ab, b, bc, depth - 1);
                add(ca, bc, c, depth - 1);
                add(ab, bc, ca, depth - 1);
            };
        for (int i = 0; i + 2 < count; i += 3) {
            const SDL_Vertex &a = scratch_[i], &b = scratch_[i + 1], &c = scratch_[i + 2];
            if (oneToOne(a, b, c)) add(a, b, c, 12);
            else split_.insert(split_.end(), {a, b, c});
        }
        scratch_.swap(split_);
        count = int(scratch_.size());
    }

    bool probeEraseMode() {
        SDL_Texture* probe = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        bool ok = probe && SDL_SetTextureBlendMode(probe, eraseMode_) == 0;
        if (probe) SDL_DestroyTexture(probe);
        SDL_BlendMode before;
        SDL_GetRenderDrawBlendMode(r_, &before);
        ok = ok && SDL_SetRenderDrawBlendMode(r_, eraseMode_) == 0;
        SDL_SetRenderDrawBlendMode(r_, before);
        return ok;
    }

    // Drivers without custom blending (the software renderer): draw the triangles' coverage
    // into a cleared mask, then scale every channel under it by one minus its alpha on the CPU.
    void eraseBySoftware(SDL_Texture* tex, const SDL_Vertex* v, int count) {
        SDL_Texture* dst = current_.target;
        if (!dst) return;
        int w = 0, h = 0;
        SDL_QueryTexture(dst, nullptr, nullptr, &w, &h);
        float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
        for (int i = 1; i < count; ++i) {
            x0 = std::min(x0, v[i].position.x); x1 = std::max(x1, v[i].position.x);
            y0 = std::min(y0, v[i].position.y); y1 = std::max(y1, v[i].position.y);
        }
        SDL_Rect box;
        box.x = std::clamp(int(std::floor(x0)) - 1, 0, w);
        box.y = std::clamp(int(std::floor(y0)) - 1, 0, h);
        box.w = std::clamp(int(std::ceil(x1)) + 1, 0, w) - box.x;
        box.h = std::clamp(int(std::ceil(y1)) + 1, 0, h) - box.y;
        if (box.w <= 0 || box.h <= 0) return;

        if (!mask_ || maskW_ < w || maskH_ < h) {
            if (mask_) SDL_DestroyTexture(mask_);
            maskW_ = std::max(w, maskW_);
            maskH_ = std::max(h, maskH_);
            mask_ = SDL_CreateTexture(r_, kTargetFormat, SDL_TEXTUREACCESS_TARGET, maskW_, maskH_);
            if (!mask_) return;
        }
        SDL_SetRenderTarget(r_, mask_);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        SDL_RenderFillRect(r_, &box);
        // Blending over transparent black leaves exactly the source alpha in the mask.
        if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        else SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r_, tex, v, count, nullptr, 0);

        size_t n = size_t(box.w) * box.h;
        maskPixels_.resize(n);
        dstPixels_.resize(n);
        SDL_RenderReadPixels(r_, &box, kTargetFormat, maskPixels_.data(), box.w * 4);
        SDL_SetRenderTarget(r_, dst);
        SDL_RenderReadPixels(r_, &box, kTargetFormat, dstPixels_.data(), box.w * 4);
        for (size_t i = 0; i < n; ++i) {
            Uint32 keep = 255 - (maskPixels_[i] >> 24);
            if (keep == 255) continue;
            Uint32 p = dstPixels_[i], q = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                Uint32 c = (p >> shift) & 0xFF;
                q |= ((c * keep + 127) / 255) << shift;
            }
            dstPixels_[i] = q;
        }
        SDL_UpdateTexture(dst, &box, dstPixels_.data(), box.w * 4);
    }

    SDL_Renderer* r_;
    SDL_Surface* surface_;
    bool present_;
    std::string name_ = "sdl";
    SDL_BlendMode eraseMode_{};
    bool customErase_ = false;
    bool drawFrames_ = true, skipping_ = false;
    bool readable_ = false, direct_ = false;
    engine::Viewport viewport_;

    SDL_Texture* frame_ = nullptr;
    int frameW_ = 0, frameH_ = 0;              // the game's picture: its rectangle's size
    int fullW_ = 1, fullH_ = 1;                // the whole frame, border included
    engine::FrameRect content_;
    bool frameDone_ = false, frameFailed_ = false;
    SDL_Texture* full_ = nullptr;              // the whole frame with the host's layer, when it drew
    int fullTexW_ = 0, fullTexH_ = 0;
    bool overlaid_ = false, onWindow_ = false, fullFailed_ = false;
    Mapping current_;

    std::vector<SDL_Vertex> scratch_, split_;
    bool software_ = false;
    SDL_Texture* mask_ = nullptr;
    std::vector<SDL_Texture*> passes_;         // the border's, smallest last
    std::vector<engine::PassSize> passSizes_;  // what they were made for (a failed set is not retried)
    int maskW_ = 0, maskH_ = 0;
    std::vector<Uint32> maskPixels_, dstPixels_;
    int drawCalls_ = 0, lastDrawCalls_ = 0;
};

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Factories and queries
//--------------------------------------------------------------------------------------------------

std::shared_ptr<engine::Renderer> makeWindowRenderer(SDL_Window* window, bool vsync) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED);
    if (!r) {
        engine::log("render: no OpenGL renderer (%s), using the software renderer", SDL_GetError());
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!r) {
        engine::log("render: no renderer for the window (%s)", SDL_GetError());
        return nullptr;
    }
    return std::make_shared<SdlRenderer>(r, nullptr, true);
}

std::shared_ptr<engine::Renderer> makeOffscreenRenderer() {
    // The frame itself lives in a target texture; the surface only anchors the renderer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, kTargetFormat);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) {
        engine::log("render: no software renderer (%s)", SDL_GetError());
        if (s) SDL_FreeSurface(s);
        return nullptr;
    }
    return std::make_shared<SdlRenderer>(r, s, false);
}

bool rendererOutputSize(engine::Renderer& renderer, int& width, int& height) {
    auto* r = dynamic_cast<SdlRenderer*>(&renderer);
    return r && SDL_GetRendererOutputSize(r->sdl(), &width, &height) == 0;
}

bool targetPixelSize(engine::Renderer& renderer, engine::Texture* target, int& width, int& height) {
    auto* r = dynamic_cast<SdlRenderer*>(&renderer);
    return r && r->targetPixelSize(target, width, height);
}

bool usesDriverErase(engine::Renderer& renderer) {
    auto* r = dynamic_cast<SdlRenderer*>(&renderer);
    return r && r->customErase();
}

void setFrameDrawing(engine::Renderer& renderer, bool on) {
    if (auto* r = dynamic_cast<SdlRenderer*>(&renderer)) r->setFrameDrawing(on);
}

void setFramesReadable(engine::Renderer& renderer, bool on) {
    if (auto* r = dynamic_cast<SdlRenderer*>(&renderer)) r->setFramesReadable(on);
}

void setCustomEraseEnabled(engine::Renderer& renderer, bool on) {
    if (auto* r = dynamic_cast<SdlRenderer*>(&renderer)) r->setCustomEraseEnabled(on);
}

}  // namespace sdl
