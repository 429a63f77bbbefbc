// Render textures: node pictures drawn off-screen. Targets are cleared when drawing begins, so
// drawing on top of what is there goes through a second target: copy, draw, swap.
#include "render_texture.h"

#include <algorithm>

#include "batcher.h"
#include "services.h"

namespace engine {

// Draws nodes into a pair of equally sized targets and shows the result through a sprite. The
// sprite's texture and target_ must both follow front_, so drawNode reassigns them after each
// swap. clear works on the front target in place and needs no swap.
Ref<RenderTexture> RenderTexture::create(Renderer& renderer, int width, int height) {
    Ref<RenderTexture> rt(new RenderTexture());
    // Sizes are held to 1..8192, so a width of 0 becomes 1 and 10000 becomes 8192.
    rt->width_ = std::clamp(width, 1, 8192);
    rt->height_ = std::clamp(height, 1, 8192);
    rt->anchor_ = {0.5f, 0.5f};
    rt->setContentSize(Size(float(rt->width_), float(rt->height_)));
    rt->renderer_ = &renderer;
    rt->front_ = renderer.createTarget(rt->width_, rt->height_);
    rt->back_ = renderer.createTarget(rt->width_, rt->height_);
    rt->sprite_ = Sprite::createWithTexture(rt->front_);
    rt->sprite_->setAnchorPoint({0, 0});
    rt->target_ = rt->front_.get();
    return rt;
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::clear(Color4 c) {
    if (!front_) return;
    // Beginning the target does the clearing, so an empty pass is enough.
    renderer_->beginTarget(front_.get(), c);
    renderer_->endTarget();
}

void RenderTexture::drawNode(Node* node) {
    if (!node || !front_ || !back_) return;
    Renderer& r = *renderer_;
    DrawContext ctx;
    ctx.renderer = &r;
    ctx.target = Size(float(width_), float(height_));
    r.beginTarget(back_.get(), Color4{0, 0, 0, 0});
    Color4 white{255, 255, 255, 255};
    float w = float(width_), h = float(height_);
    // v runs against y (y = 0 samples v = 1), which keeps the copied picture upright.
    ctx.addQuad(front_.get(), BlendMode::Normal, {0, 0, 0, 1, white}, {w, 0, 1, 1, white}, {0, h, 0, 0, white},
                {w, h, 1, 0, white});
    Affine parent = node->parent() ? node->parent()->nodeToWorld() : Affine{};
    node->visit(ctx, parent, 255);
    // Batched quads must go out while back_ is still the target.
    ctx.flush();
    r.endTarget();
    std::swap(front_, back_);
    sprite_->setTexture(front_);
    target_ = front_.get();
}

void RenderTexture::draw(DrawContext& ctx, const Affine& m, uint8_t opacity) {
    if (!sprite_ || !sprite_->texture()) return;
    // The opacity goes in through the sprite, so visit gets 255 and does not apply it twice.
    sprite_->setOpacity(opacity);
    sprite_->visit(ctx, m, 255);
}

}  // namespace engine
