// Progress timers: the sprite's picture cut to a bar (growing from the midpoint along the
// change-rate axes) or to a radial sweep around the midpoint.
#include "progress.h"

#include <algorithm>

#include "batcher.h"
#include "draw_internal.h"

namespace engine {

Ref<ProgressTimer> ProgressTimer::create(Ref<Sprite> sprite) {
    Ref<ProgressTimer> p(new ProgressTimer());
    p->anchor_ = {0.5f, 0.5f};
    p->sprite_ = std::move(sprite);
    if (p->sprite_) p->setContentSize(p->sprite_->contentSize());
    return p;
}

void ProgressTimer::setPercentage(float p) {
    percent_ = std::isfinite(p) ? std::clamp(p, 0.0f, 100.0f) : 0.0f;
}

void ProgressTimer::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    if (sprite_) sprite_->setOpacity(o);
}

void ProgressTimer::draw(DrawContext& ctx, const Affine& m, uint8_t opacity) {
    if (!sprite_ || !sprite_->texture() || percent_ <= 0) return;
    Texture* tex = sprite_->texture();
    Rect r = sprite_->textureRect();
    float tw = float(tex->width()), th = float(tex->height());
    if (tw <= 0 || th <= 0) return;
    float w = contentSize_.width, h = contentSize_.height;
    Color3 tint = sprite_->color();
    Color4 c{tint.r, tint.g, tint.b, opacity};
    bool fx = sprite_->flipX(), fy = sprite_->flipY();
    // A point of the unit square: position in the node, texture coordinates in the rectangle.
    auto vert = [&](Vec2 u) {
        Vec2 p = m.apply({u.x * w, u.y * h});
        float ux = fx ? 1 - u.x : u.x, uy = fy ? 1 - u.y : u.y;
        return Vertex{p.x, p.y, (r.origin.x + ux * r.size.width) / tw, (r.origin.y + (1 - uy) * r.size.height) / th, c};
    };
    float a = percent_ / 100;
    if (kind_ == Kind::Bar) {
        Vec2 half{((1 - rate_.x) + a * rate_.x) / 2, ((1 - rate_.y) + a * rate_.y) / 2};
        if (reverse_) half = {((1 - rate_.x) + (1 - a) * rate_.x) / 2, ((1 - rate_.y) + (1 - a) * rate_.y) / 2};
        Vec2 lo = midpoint_ - half, hi = midpoint_ + half;
        // Keep the bar inside the picture by sliding it, not by shrinking it.
        if (lo.x < 0) { hi.x -= lo.x; lo.x = 0; }
        if (hi.x > 1) { lo.x -= hi.x - 1; hi.x = 1; }
        if (lo.y < 0) { hi.y -= lo.y; lo.y = 0; }
        if (hi.y > 1) { lo.y -= hi.y - 1; hi.y = 1; }
        lo = {std::max(0.0f, lo.x), std::max(0.0f, lo.y)};
        ctx.addQuad(tex, sprite_->blendMode(), vert(lo), vert({hi.x, lo.y}), vert({lo.x, hi.y}), vert(hi));
        return;
    }
    Vec2 mid{std::clamp(midpoint_.x, 0.0f, 1.0f), std::clamp(midpoint_.y, 0.0f, 1.0f)};
    sweepTriangles(mid, a, !reverse_, fan_);
    for (size_t i = 0; i + 2 < fan_.size(); i += 3)
        ctx.addQuad(tex, sprite_->blendMode(), vert(fan_[i]), vert(fan_[i + 1]), vert(fan_[i + 2]), vert(fan_[i + 2]));
}

}  // namespace engine
