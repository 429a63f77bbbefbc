// Empty container layers and colour layers.
#include "kit/TamLayer.h"

using engine::Ref;

// Creates container and colour layers, adding them only when a parent is given; otherwise the
// returned Ref alone keeps the layer alive.
Ref<TamLayer> TamLayer::layerAdd(engine::Node* parent) {
    Ref<TamLayer> layer(new TamLayer());
    if (parent) parent->addChild(layer);
    return layer;
}

Ref<engine::ColorLayer> TamLayer::layerAdd(engine::Node* parent, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // The result is a plain engine layer, so the kit's apply and fetch methods are not on it.
    Ref<engine::ColorLayer> layer = engine::ColorLayer::create(engine::Color4{r, g, b, a});
    if (parent) parent->addChild(layer);
    return layer;
}

Ref<engine::ColorLayer> TamLayer::layerAdd(engine::Node* parent, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                           float width, float height) {
    Ref<engine::ColorLayer> layer = engine::ColorLayer::create(engine::Color4{r, g, b, a}, width, height);
    if (parent) parent->addChild(layer);
    return layer;
}
