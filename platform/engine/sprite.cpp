// Sprites (one textured quad of the content size), layers with their touch registration,
// colour layers and scenes.
#include "sprite.h"

#include "batcher.h"
#include "context.h"
#include "log.h"
#include "services.h"
#include "touch.h"

namespace engine {

namespace {
// The window's size before a director runs the scene: the default design size.
const Size kDefaultWindow{480, 320};

// Design units, not frame pixels: nodes are laid out in these and the viewport's scale and offset
// map them to the frame.
Size windowOf(const Context& c) { return Size(c.viewport.designWidth, c.viewport.designHeight); }
}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Sprite
//--------------------------------------------------------------------------------------------------

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

Ref<Sprite> Sprite::create(TextureCache& textures, const std::string& fileName) {
    return createWithTexture(textures.load(fileName));
}

// A null texture still gives a sprite, one that draws nothing; while its rectangle is zero by
// zero, a later setTexture sizes it.
Ref<Sprite> Sprite::createWithTexture(Ref<Texture> texture) {
    Ref<Sprite> s(new Sprite());
    if (texture) {
        s->setTexture(texture);
        s->setTextureRect(Rect(0, 0, float(texture->width()), float(texture->height())));
    }
    return s;
}

Ref<Sprite> Sprite::createWithFrame(Ref<SpriteFrame> frame) {
    if (!frame) return nullptr;
    Ref<Sprite> s(new Sprite());
    s->setFrame(frame);
    return s;
}

void Sprite::setTexture(Ref<Texture> texture) {
    // Must be worked out before the move below fills texture_. Only a sprite with neither texture
    // nor rectangle takes the whole picture: swapping a 64 by 64 texture for a 128 by 128 one
    // keeps the 64 by 64 rectangle, and so shows a quarter of the new one.
    bool first = !texture_ && rect_.size.width == 0 && rect_.size.height == 0;
    texture_ = std::move(texture);
    if (first && texture_) setTextureRect(Rect(0, 0, float(texture_->width()), float(texture_->height())));
}

void Sprite::setTextureRect(Rect rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setFrame(Ref<SpriteFrame> frame) {
    if (!frame) return;
    // Assigned directly, not through setTexture, because the frame's own rectangle follows at
    // once.
    texture_ = frame->texture;
    setTextureRect(frame->rect);
}

void Sprite::draw(DrawContext& ctx, const Affine& m, uint8_t opacity) {
    if (!texture_) return;
    float w = contentSize_.width, h = contentSize_.height;
    float tw = float(texture_->width()), th = float(texture_->height());
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // A texture without width or height keeps the 0..1 defaults, which avoids a division by zero.
    if (tw > 0 && th > 0) {
        // The rectangle is in texture pixels: x 32 and width 32 in a texture 128 wide give u from
        // 0.25 to 0.5.
        u0 = rect_.origin.x / tw; u1 = (rect_.origin.x + rect_.size.width) / tw;
        v0 = rect_.origin.y / th; v1 = (rect_.origin.y + rect_.size.height) / th;
    }
    // Swapping texture coordinates mirrors the picture in place; the quad's corners stay where
    // they are.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    Color4 c{color_.r, color_.g, color_.b, opacity};
    float x0 = m.tx, y0 = m.ty;
    // The node's width and height as vectors through the matrix, so corners are plain sums even
    // when rotated or skewed. With a = d = 2, b = c = 0, a 10 by 5 node at (100, 50) reaches (120,
    // 60).
    float wx = m.a * w, wy = m.b * w, hx = m.c * h, hy = m.d * h;
    // Corners go bottom left, bottom right, top left, top right. The bottom ones take v1 because v
    // runs downwards while y runs up.
    ctx.addQuad(texture_.get(), blend_,
                {x0, y0, u0, v1, c}, {x0 + wx, y0 + wy, u1, v1, c},
                {x0 + hx, y0 + hy, u0, v0, c}, {x0 + wx + hx, y0 + wy + hy, u1, v0, c});
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Layer
//--------------------------------------------------------------------------------------------------

Ref<Layer> Layer::create() { return make<Layer>(); }

Layer::Layer() {
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
    // Written to the field, since setContentSize would mark the layer as sized by hand and it
    // would never take the window's size.
    contentSize_ = kDefaultWindow;
}

Layer::~Layer() = default;

void Layer::setContentSize(Size s) {
    sizedByHand_ = true;
    Node::setContentSize(s);
}

void Layer::takeWindowSize() {
    if (sizedByHand_) return;
    // Calls the Node version to leave sizedByHand_ unset, so the layer follows the window again at
    // its next entry.
    if (Context* c = context()) Node::setContentSize(windowOf(*c));
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    // Outside a running scene only the flag changes; onEnter registers later.
    if (!running_) return;
    if (enabled) registerTouchHandling();
    else unregisterTouchHandling();
}

void Layer::setBackKeyEnabled(bool enabled) { backKeyEnabled_ = enabled; }

void Layer::registerTouchHandling() {
    if (registered_) return;
    if (Context* c = context()) {
        // Remembered so that unregistering reaches the same dispatcher without asking for the
        // context again.
        touches_ = &c->touches;
        touches_->addStandard(this);
        registered_ = true;
    }
}

void Layer::unregisterTouchHandling() {
    if (!registered_) return;
    if (touches_) touches_->removeStandard(this);
    touches_ = nullptr;
    registered_ = false;
}

void Layer::onEnter() {
    // Sized first, so that whatever Node::onEnter sets off already finds the window's size.
    takeWindowSize();
    Node::onEnter();
    if (touchEnabled_) registerTouchHandling();
}

void Layer::onExit() {
    // touchEnabled_ is left as it was, so a layer that enters again registers again.
    unregisterTouchHandling();
    Node::onExit();
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Colour layer
//--------------------------------------------------------------------------------------------------

Ref<ColorLayer> ColorLayer::create(Color4 color) {
    auto l = make<ColorLayer>();
    l->initColor(color, kDefaultWindow.width, kDefaultWindow.height);
    l->sizedByHand_ = false;     // the window's, whatever it turns out to be
    return l;
}

Ref<ColorLayer> ColorLayer::create(Color4 color, float width, float height) {
    auto l = make<ColorLayer>();
    l->initColor(color, width, height);
    return l;
}

void ColorLayer::initColor(Color4 color, float width, float height) {
    color_ = {color.r, color.g, color.b};
    // color_ has no alpha, so the colour's alpha becomes the node's opacity.
    opacity_ = color.a;
    setContentSize(Size(width, height));
}

void ColorLayer::draw(DrawContext& ctx, const Affine& m, uint8_t opacity) {
    float w = contentSize_.width, h = contentSize_.height;
    Color4 c{color_.r, color_.g, color_.b, opacity};
    float x0 = m.tx, y0 = m.ty;
    float wx = m.a * w, wy = m.b * w, hx = m.c * h, hy = m.d * h;
    // With no texture only the vertex colours count, so the texture coordinates have no effect.
    ctx.addQuad(nullptr, BlendMode::Normal,
                {x0, y0, 0, 1, c}, {x0 + wx, y0 + wy, 1, 1, c},
                {x0 + hx, y0 + hy, 0, 0, c}, {x0 + wx + hx, y0 + wy + hy, 1, 0, c});
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Scene
//--------------------------------------------------------------------------------------------------

Ref<Scene> Scene::create() { return make<Scene>(); }

Scene::Scene() {
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
    contentSize_ = kDefaultWindow;
}

void Scene::setContext(Context* context) {
    context_ = context;
    // Replaces even a size set earlier by hand, unlike a layer; a null context keeps the last
    // size.
    if (context) setContentSize(windowOf(*context));
}

}  // namespace engine
