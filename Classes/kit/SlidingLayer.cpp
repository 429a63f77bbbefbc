// The sliding strip: stacking of its children, the claimed touches inside its rectangle, and
// the per-frame glide and return. The vertical rules are the product's; the horizontal ones
// mirror them with the content resting against the rectangle's left edge.
//
// Sections (search "[SECTION] Name"):
//   Stacking  the children one after the other in the rectangle
//   Touches   the claimed touches inside the rectangle
//   Motion    the per-frame glide and the return inside the limits
#include "kit/SlidingLayer.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace {
// Stacks children along one axis, slides the whole stack with the finger and, after release, lets
// it coast or pulls it back inside rect_. The touch handlers only move the layer and set
// dragging_; the per-frame update samples the speed during a drag and applies it afterwards, so
// velocity_, lastPos_ and state_ carry the motion from one to the other. rect_ lies in the
// parent's coordinates and stays put while the layer moves through it. A separate query walks the
// scene and reads picture pixels to tell whether a point of the strip is covered.
constexpr float kGlide = 0.96f;      // share of the speed kept per frame
constexpr float kPull = 0.5f;        // share of the remaining distance covered per frame
constexpr float kSnap = 0.1f;        // below this speed the strip stops
}  // namespace

engine::Ref<SlidingLayer> SlidingLayer::create(int direction, engine::Size contentSize, engine::Rect visibleRect,
                                               engine::Color4 color) {
    engine::Ref<SlidingLayer> layer(new SlidingLayer());
    if (!layer->initSlidingLayer(direction, contentSize, visibleRect, color)) return nullptr;
    return layer;
}

bool SlidingLayer::initSlidingLayer(int direction, engine::Size contentSize, engine::Rect visibleRect,
                                    engine::Color4 color) {
    initColor(color, contentSize.width, contentSize.height);
    setContentSize(contentSize);
    // Any value but SlideDirectionHorizontal gives a vertical strip, so later code can test one
    // direction and leave the other to else.
    direction_ = direction == SlideDirectionHorizontal ? SlideDirectionHorizontal : SlideDirectionVertical;
    rect_ = visibleRect;
    marginV_ = 0.025f * rect_.size.height;
    marginH_ = 0.04f * rect_.size.width;
    dragging_ = false;
    lastPos_ = 0;
    velocity_ = 0;
    state_ = kFree;
    count_ = 0;
    stacked_.clear();
    if (direction_ == SlideDirectionVertical)
        setPosition(rect_.origin.x, rect_.size.height - contentSize.height);
    else
        setPosition(rect_.origin.x, rect_.origin.y);
    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

// [SECTION] Stacking

void SlidingLayer::addChildWithSize(engine::Ref<engine::Node> node, engine::Size size, int alignment) {
    if (!node) return;
    state_ = kFree;
    const engine::Size c0 = contentSize();

    if (direction_ == SlideDirectionVertical) {
        float above = 0;
        // Earlier children count with their own content height, the new one with the size passed
        // in; the two have to agree, or the next child's place will be off.
        for (auto* child : stacked_) above += child->contentSize().height;
        // With margins of 10, two children of 100 and a new one of 100, need is 320. A content
        // height of 250 then grows by 70, and since y runs up from the bottom, the earlier
        // children rise by 70 to keep their distance from the top.
        const float need = 2 * marginV_ + size.height + above;
        if (c0.height < need) {
            setContentSize({c0.width, need});
            for (auto* child : stacked_) child->setPosition(child->position().x, child->position().y + (need - c0.height));
        }
        const engine::Size c = contentSize();
        // In that example the new centre is 320 - 10 - 50 - 200 = 60, which puts its lower edge on
        // the bottom margin.
        const float y = (c.height - marginV_) - size.height / 2 - above;
        switch (alignment) {
        case AlignmentCenter: node->setAnchorPoint({0.5f, 0.5f}); node->setPosition(c.width / 2, y); break;
        case AlignmentLeft: node->setAnchorPoint({0.0f, 0.5f}); node->setPosition(marginH_, y); break;
        case AlignmentRight: node->setAnchorPoint({1.0f, 0.5f}); node->setPosition(c.width - marginH_, y); break;
        case AlignmentTop: node->setAnchorPoint({0.5f, 1.0f}); node->setPosition(c.width / 2, y); break;
        case AlignmentBottom: node->setAnchorPoint({0.5f, 0.0f}); node->setPosition(c.width / 2, y); break;
        default: break;
        }
    } else {
        // Left to right; earlier children keep their places when the strip grows.
        float before = 0;
        for (auto* child : stacked_) before += child->contentSize().width;
        const float need = 2 * marginH_ + size.width + before;
        if (c0.width < need) setContentSize({need, c0.height});
        const engine::Size c = contentSize();
        const float x = marginH_ + size.width / 2 + before;
        switch (alignment) {
        case AlignmentCenter: node->setAnchorPoint({0.5f, 0.5f}); node->setPosition(x, c.height / 2); break;
        case AlignmentLeft: node->setAnchorPoint({0.5f, 0.0f}); node->setPosition(x, marginV_); break;
        case AlignmentRight: node->setAnchorPoint({0.5f, 1.0f}); node->setPosition(x, c.height - marginV_); break;
        case AlignmentTop: node->setAnchorPoint({0.0f, 0.5f}); node->setPosition(x, c.height / 2); break;
        case AlignmentBottom: node->setAnchorPoint({1.0f, 0.5f}); node->setPosition(x, c.height / 2); break;
        default: break;
        }
    }

    node->setTag(count_);
    // Plain pointers suffice because the strip owns its children; a child therefore has to stay in
    // the strip as long as more are added.
    stacked_.push_back(node.get());
    addChild(node, 0, count_);
    ++count_;
    // Puts the strip back at its starting place along its axis, so adding a child drops any
    // sliding done so far.
    if (direction_ == SlideDirectionVertical)
        setPosition(position().x, rect_.size.height - contentSize().height);
    else
        setPosition(rect_.origin.x, position().y);
}

// [SECTION] Touches

void SlidingLayer::onEnter() { TamNodeOps<engine::ColorLayer>::onEnter(); }
void SlidingLayer::onExit() { TamNodeOps<engine::ColorLayer>::onExit(); }

void SlidingLayer::registerTouchHandling() {
    if (targeted_) return;
    engine::Director::instance()->touches().addTargeted(this, this, 0, false);
    targeted_ = true;
}

void SlidingLayer::unregisterTouchHandling() {
    if (!targeted_) return;
    engine::Director::instance()->touches().removeTargeted(this);
    targeted_ = false;
}

// Tests the point in the parent's space because rect_ stays there while the strip moves. dragging_
// is left alone until the first move, so a finger that only rests does not halt a glide.
bool SlidingLayer::onTouchBegan(engine::Touch* touch) {
    engine::Vec2 at = touch->location();
    if (parent()) at = parent()->toNode(at);
    if (!rect_.contains(at)) return false;
    lastTouch_ = touch->location();
    return true;
}

// Shifts the strip by the finger's step since the last event, on its own axis only. No limit is
// applied here; update pulls the strip back once dragging_ is false.
void SlidingLayer::onTouchMoved(engine::Touch* touch) {
    dragging_ = true;
    const engine::Vec2 now = touch->location();
    if (direction_ == SlideDirectionVertical)
        setPosition(position().x, position().y + (now.y - lastTouch_.y));
    else
        setPosition(position().x + (now.x - lastTouch_.x), position().y);
    lastTouch_ = now;
}

void SlidingLayer::onTouchEnded(engine::Touch*) { dragging_ = false; }
void SlidingLayer::onTouchCancelled(engine::Touch*) { dragging_ = false; }

namespace {

// Which pixels of a picture hide what lies under them (alpha at least half), read once per
// picture; a picture whose pixels cannot be had hides nothing.
const std::vector<bool>& opaquePixels(engine::Texture& texture) {
    // Keyed by texture name and kept for the life of the program, so a later change of pixels
    // under the same name is not seen.
    static std::map<std::string, std::vector<bool>> masks;
    auto it = masks.find(texture.name());
    if (it != masks.end()) return it->second;
    // Has to be asked before requirePixels, which may load them: only pixels that were not there
    // beforehand are released below.
    const bool held = !texture.pixels().rgba.empty();
    const engine::Image& image = texture.requirePixels();
    std::vector<bool> mask;
    if (image.width == texture.width() && image.height == texture.height() && !image.rgba.empty()) {
        mask.resize(size_t(image.width) * size_t(image.height));
        for (size_t i = 0; i < mask.size(); ++i) mask[i] = image.rgba[4 * i + 3] >= 128;
    }
    if (!held) texture.releasePixels();
    // std::map does not move its elements, so the returned reference outlasts later insertions.
    return masks.emplace(texture.name(), std::move(mask)).first->second;
}

// Whether the sprite draws a mostly opaque pixel at the world point.
bool hidesAt(const engine::Sprite& sprite, engine::Vec2 world) {
    engine::Texture* texture = sprite.texture();
    const engine::Size c = sprite.contentSize();
    if (!texture || sprite.opacity() < 128 || c.width <= 0 || c.height <= 0) return false;
    const engine::Vec2 local = sprite.worldToNode().apply(world);
    if (local.x < 0 || local.y < 0 || local.x >= c.width || local.y >= c.height) return false;
    // The texture rectangle as the sprite draws it: rows run top to bottom, flips swap ends.
    const engine::Rect r = sprite.textureRect();
    // For a sprite of 100 by 64 drawn from a texture rectangle of that size at (200, 0), the point
    // (25, 48) gives u 0.25 and v 0.25, thus pixel (225, 16); with flipX the column is 275.
    float u = local.x / c.width, v = 1 - local.y / c.height;
    if (sprite.flipX()) u = 1 - u;
    if (sprite.flipY()) v = 1 - v;
    const int px = int(r.origin.x + u * r.size.width), py = int(r.origin.y + v * r.size.height);
    if (px < 0 || py < 0 || px >= texture->width() || py >= texture->height()) return false;
    const std::vector<bool>& mask = opaquePixels(*texture);
    return !mask.empty() && mask[size_t(py) * size_t(texture->width()) + size_t(px)];
}

}  // namespace

// Walks the scene in drawing order (children below z 0, the node, the rest) and looks at every
// picture drawn after the strip's own subtree.
bool SlidingLayer::showsAt(engine::Vec2 world) const {
    const engine::Vec2 inParent = parent() ? parent()->toNode(world) : world;
    if (!rect_.contains(inParent)) return false;
    const engine::Node* root = this;
    while (root->parent()) root = root->parent();
    bool past = false, covered = false;
    std::function<void(const engine::Node*)> visit = [&](const engine::Node* n) {
        if (covered || !n->isVisible()) return;
        // Returning here skips the strip's own children, so its thumbnails do not count as
        // covering it.
        if (n == this) {
            past = true;
            return;
        }
        auto self = [&] {
            auto* sprite = dynamic_cast<const engine::Sprite*>(n);
            if (past && sprite && hidesAt(*sprite, world)) covered = true;
        };
        bool drawn = false;
        // Relies on children() being in z order: the node itself is taken just before its first
        // child at z 0 or above, or after the loop when there is none. A parent sprite thus comes
        // after a strip placed below z 0 and can cover it.
        for (const auto& child : n->children()) {
            if (!drawn && child->zOrder() >= 0) {
                self();
                drawn = true;
            }
            visit(child.get());
        }
        if (!drawn) self();
    };
    visit(root);
    return !covered;
}

// [SECTION] Motion

void SlidingLayer::update(float) {
    if (direction_ == SlideDirectionVertical)
        updateVertical();
    else
        updateHorizontal();
}

// Works in steps per frame and ignores elapsed time. With rect_ running from 0 to 400 and content
// 1000 high, y may rest between -600 and 0; released at y 40, the strip moves by -20, then -10,
// then -5, halving the rest each time.
void SlidingLayer::updateVertical() {
    if (velocity_ != 0 && std::fabs(velocity_) < kSnap) {
        velocity_ = 0;
        state_ = kFree;
    }
    const float ch = contentSize().height;
    const float py = position().y;
    const float bottom = py, top = py + ch;
    const float limitTop = rect_.origin.y + rect_.size.height;
    const float limitBottom = ch < rect_.size.height ? rect_.size.height - ch : rect_.origin.y;

    if (dragging_) {
        if (bottom <= limitBottom || top >= limitTop) state_ = kFree;
        if (state_ == kFree) {
            // Half the distance moved since the last sample: 12 units give 6. A finger that rests
            // before lifting brings this to 0, so no glide follows.
            velocity_ = (py - lastPos_) * kPull;
            lastPos_ = py;
        }
        return;
    }

    const bool shortContent = ch < rect_.size.height;
    const float edge = shortContent ? top : bottom;
    const float edgeLimit = shortContent ? limitTop : limitBottom;
    if (edge > edgeLimit && state_ != kReturnDown) {
        // The glide's speed has to go: left at, say, +5 it would fail the velocity_ <= 0 test
        // below, and the strip would run on upwards instead of turning back.
        velocity_ = 0;
        state_ = kReturnDown;
    } else if (top < limitTop && state_ != kReturnUp) {
        velocity_ = 0;
        state_ = kReturnUp;
    }

    switch (state_) {
    case kReturnDown:
        if (velocity_ <= 0) velocity_ = (limitBottom - bottom) * kPull;
        if (bottom + 0.5f == limitBottom) {
            velocity_ = 0;
            state_ = kFree;
            return;
        }
        break;
    case kReturnUp:
        if (velocity_ >= 0) velocity_ = (limitTop - top) * kPull;
        if (top + 0.5f == limitTop) {
            velocity_ = 0;
            state_ = kFree;
            return;
        }
        break;
    default:
        // A release at 10 units per frame loses 4 % each frame and, with no limit in the way,
        // coasts about 238 units before kSnap ends it.
        velocity_ *= kGlide;
        break;
    }
    setPosition(position().x, py + velocity_);
}

// A strip narrower than the rectangle has a single resting place, its left edge on limitLeft; a
// wider one may rest wherever it spans the whole rectangle.
void SlidingLayer::updateHorizontal() {
    if (velocity_ != 0 && std::fabs(velocity_) < kSnap) {
        velocity_ = 0;
        state_ = kFree;
    }
    const float cw = contentSize().width;
    const float px = position().x;
    const float left = px, right = px + cw;
    const float limitLeft = rect_.origin.x;                        // where the content starts at rest
    const float limitRight = rect_.origin.x + rect_.size.width;    // a wide content's right end at most here

    if (dragging_) {
        if (left <= limitLeft || right >= limitRight) state_ = kFree;
        if (state_ == kFree) {
            velocity_ = (px - lastPos_) * kPull;
            lastPos_ = px;
        }
        return;
    }

    const bool shortContent = cw < rect_.size.width;
    // Pulled too far left: a short strip's start left of its place, a wide one's end inside.
    const bool tooFarLeft = shortContent ? left < limitLeft : right < limitRight;
    if (tooFarLeft && state_ != kReturnRight) {
        velocity_ = 0;
        state_ = kReturnRight;
    } else if (!tooFarLeft && left > limitLeft && state_ != kReturnLeft) {
        velocity_ = 0;
        state_ = kReturnLeft;
    }

    switch (state_) {
    case kReturnRight:
        // With a rectangle from 0 to 400 and content 1000 wide at x -640, right is 360 and the
        // first step is +20; a short strip is measured from its left edge instead.
        if (velocity_ >= 0) velocity_ = ((shortContent ? limitLeft - left : limitRight - right)) * kPull;
        break;
    case kReturnLeft:
        if (velocity_ <= 0) velocity_ = (limitLeft - left) * kPull;
        break;
    default:
        velocity_ *= kGlide;
        break;
    }
    setPosition(px + velocity_, position().y);
}
