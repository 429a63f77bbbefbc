// Draws the parents' layer over the game's finished frame, straight through the renderer seam:
// the host's own pictures (generated with the other assets, host_*.png) with the texts of the
// parents' table on them. The game's scene graph is not touched.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/services.h"
#include "parents.h"

namespace hostcommon {

// The play-time row of the panel: each choice's label and the one marked. A stored limit that
// is none of the choices (an edited file, a test's fraction) is shown as it is on the nearest
// choice, marked, rather than as nothing or as "Off".
struct ChoiceRow {
    std::array<std::string, 4> labels;
    int marked = 0;
};
ChoiceRow timeLimitRow(double minutes, const std::string& language);

class ParentsView {
public:
    // `arrived`: whether a picture's file is there to read yet (a web page fetches it while the
    // game runs); until it is, a plain box stands in and the file is asked again next frame.
    using Arrived = std::function<bool(const std::string& path)>;
    ParentsView(std::string assetDir, std::shared_ptr<engine::Fonts> fonts, std::string language, Arrived arrived = {});
    void draw(engine::Renderer& renderer, const engine::Viewport& viewport, const Parents& parents);

private:
    engine::Texture* picture(const std::string& name);
    engine::Texture* text(const std::string& s, float pixels);
    // `top` and `bottom`: the rows of the texture it shows, 0 to 1.
    void quad(const Box& box, engine::Texture* texture, engine::Color4 colour, float top = 0, float bottom = 1);
    void button(const Box& box, const std::string& picture, const std::string& label, float pixels, bool dim = false);
    void centredLine(const Box& card, const std::string& s, float y, float pixels, float scale);
    void drawQuestion(const Parents& p);
    void drawPanel(const Parents& p);
    void drawRest(const Parents& p);
    void wholeFrame();

    std::string assetDir_;
    std::shared_ptr<engine::Fonts> fonts_;
    std::string language_;
    Arrived arrived_;
    std::map<std::string, engine::Ref<engine::Texture>> pictures_;   // null: missing (logged once)
    std::map<std::pair<std::string, int>, engine::Ref<engine::Texture>> texts_;
    engine::Renderer* renderer_ = nullptr;
    engine::Viewport viewport_;
    bool whole_ = false;   // drawing over the whole frame, border included
};

// A renderer that hands every finished frame to `overlay` before presenting it; everything else
// goes straight to the inner renderer. The overlay asks the inner renderer for the whole frame
// (beginOverlay) only when it draws there, so a frame without it stays as it was.
class OverlayRenderer final : public engine::Renderer {
public:
    using Overlay = std::function<void(engine::Renderer& inner, const engine::Viewport& viewport)>;
    OverlayRenderer(std::shared_ptr<engine::Renderer> inner, Overlay overlay)
        : inner_(std::move(inner)), overlay_(std::move(overlay)) {}
    const char* name() const override { return inner_->name(); }
    void beginFrame(const engine::Viewport& viewport, engine::Color4 clear) override {
        viewport_ = viewport;
        inner_->beginFrame(viewport, clear);
    }
    void drawTriangles(engine::Texture* texture, const engine::Vertex* vertices, int count,
                       engine::BlendMode blend) override {
        inner_->drawTriangles(texture, vertices, count, blend);
    }
    void endFrame() override {
        if (overlay_) overlay_(*inner_, viewport_);
        inner_->endFrame();
    }
    engine::Ref<engine::Texture> createTarget(int width, int height) override { return inner_->createTarget(width, height); }
    void beginTarget(engine::Texture* target, engine::Color4 clear) override { inner_->beginTarget(target, clear); }
    void endTarget() override { inner_->endTarget(); }
    bool readFrame(engine::Image& out) override { return inner_->readFrame(out); }
    void releaseTexture(engine::Texture* texture) override { inner_->releaseTexture(texture); }
    void releaseAllTextures() override { inner_->releaseAllTextures(); }
    int drawCallsLastFrame() const override { return inner_->drawCallsLastFrame(); }
    bool drawingFrame() const override { return inner_->drawingFrame(); }

private:
    std::shared_ptr<engine::Renderer> inner_;
    Overlay overlay_;
    engine::Viewport viewport_;
};

}  // namespace hostcommon
