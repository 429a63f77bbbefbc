// The batcher: what a draw pass carries (the renderer, the statistics, the target size) and the
// batches it collects before they go to the renderer.
#pragma once
#include <cstddef>
#include <vector>

#include "blend_mode.h"
#include "geometry.h"
#include "services.h"

namespace engine {

// A quad joins the latest batch of its texture and blend mode when nothing collected after that
// batch overlaps it (drawing it earlier then changes no pixel), so interleaved textures that do
// not overlap still go to the renderer as one call each.
struct DrawContext {
    Renderer* renderer = nullptr;
    int quads = 0;
    int drawCalls = 0;
    Size target{480, 320};

    // Corners bottom-left, bottom-right, top-left, top-right.
    void addQuad(Texture* texture, BlendMode blend, const Vertex& bl, const Vertex& br,
                 const Vertex& tl, const Vertex& tr);
    // Hands the collected batches to the renderer in order (before switching targets, at frame end).
    void flush();
    void reset();

private:
    struct Box {
        float x0, y0, x1, y1;
        // Edges that only touch share no pixel.
        bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
        void add(const Box& o);
    };
    struct Batch {
        Texture* texture = nullptr;
        BlendMode blend = BlendMode::Normal;
        Box box{};
        std::vector<Vertex> vertices;    // kept between frames: no allocation once warm
    };
    // Looked back over at most this many batches; more flushes the ones collected.
    static constexpr size_t kMaxBatches = 16;
    std::vector<Batch> batches_;
    size_t used_ = 0;
};

}  // namespace engine
