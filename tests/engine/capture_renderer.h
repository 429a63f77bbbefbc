// A renderer that keeps the vertices of its last draw calls, for tests of geometry.
#pragma once
#include <vector>

#include "engine/services.h"

namespace enginetest {

struct CapturingRenderer : engine::Renderer {
    // The texture is a borrowed pointer, so it must outlive the recorded call.
    struct Call { engine::Texture* texture; engine::BlendMode blend; std::vector<engine::Vertex> vertices; };
    std::vector<Call> calls;
    const char* name() const override { return "capture"; }
    // Calls pile up until a frame begins; a test that draws without beginFrame needs a fresh
    // renderer.
    void beginFrame(const engine::Viewport&, engine::Color4) override { calls.clear(); }
    void drawTriangles(engine::Texture* t, const engine::Vertex* v, int n, engine::BlendMode b) override {
        // The vertices are copied, so the record stays valid if the caller reuses its buffer.
        calls.push_back({t, b, std::vector<engine::Vertex>(v, v + n)});
    }
    void endFrame() override {}
    engine::Ref<engine::Texture> createTarget(int w, int h) override {
        // The target has a size but no pixels are filled in, which is enough for geometry.
        engine::Image img;
        img.width = w;
        img.height = h;
        return engine::make<engine::Texture>("target", std::move(img));
    }
    void beginTarget(engine::Texture*, engine::Color4) override {}
    void endTarget() override {}
    bool readFrame(engine::Image&) override { return false; }
    void releaseTexture(engine::Texture*) override {}
    void releaseAllTextures() override {}

    // The axis-aligned box of every vertex drawn.
    engine::Rect bounds() const {
        // The box starts inside out so that the first vertex sets all four sides. With nothing
        // drawn it stays so, and the width and height come out as -2e9.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& c : calls)
            for (auto& v : c.vertices) {
                x0 = std::min(x0, v.x); y0 = std::min(y0, v.y);
                x1 = std::max(x1, v.x); y1 = std::max(y1, v.y);
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace enginetest
