// The batcher: quads into batches by texture and blend mode, handed to the renderer in order.
#include "batcher.h"

#include <algorithm>

namespace engine {

void DrawContext::Box::add(const Box& o) {
    x0 = std::min(x0, o.x0); y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1); y1 = std::max(y1, o.y1);
}

void DrawContext::addQuad(Texture* texture, BlendMode blend, const Vertex& bl, const Vertex& br,
                          const Vertex& tl, const Vertex& tr) {
    Box box{std::min({bl.x, br.x, tl.x, tr.x}), std::min({bl.y, br.y, tl.y, tr.y}),
            std::max({bl.x, br.x, tl.x, tr.x}), std::max({bl.y, br.y, tl.y, tr.y})};
    Batch* into = nullptr;
    // Searches from the newest batch back. The match is tested before the overlap, because a quad
    // may cover others of its own batch: it is appended after them and still draws on top.
    for (size_t k = used_; k-- > 0;) {
        Batch& b = batches_[k];
        if (b.texture == texture && b.blend == blend) { into = &b; break; }
        if (b.box.overlaps(box)) break;
    }
    if (!into) {
        // Flushing sets used_ to 0, so the new batch takes slot 0 and the drawing order holds.
        if (used_ == kMaxBatches) flush();
        if (used_ == batches_.size()) batches_.emplace_back();
        into = &batches_[used_++];
        into->texture = texture;
        into->blend = blend;
        // A reused slot still has its old box, and a fresh one would stretch to the origin.
        into->box = box;
    }
    into->box.add(box);
    // Two triangles sharing the edge from bottom-right to top-left, six vertices per quad.
    into->vertices.insert(into->vertices.end(), {bl, br, tl, tl, br, tr});
    ++quads;
}

void DrawContext::flush() {
    for (size_t k = 0; k < used_; ++k) {
        Batch& b = batches_[k];
        if (renderer && !b.vertices.empty()) {
            renderer->drawTriangles(b.texture, b.vertices.data(), int(b.vertices.size()), b.blend);
            ++drawCalls;
        }
        // Vertices are dropped even without a renderer.
        b.vertices.clear();
    }
    used_ = 0;
}

void DrawContext::reset() {
    quads = 0;
    drawCalls = 0;
    for (size_t k = 0; k < used_; ++k) batches_[k].vertices.clear();
    used_ = 0;
}

}  // namespace engine
