// Layers through the kit: the rooms' empty container layers and colour layers.
#pragma once
#include <cstdint>

#include "engine/sprite.h"
#include "kit/TamNode.h"

class TamLayer : public TamNodeOps<engine::Layer> {
public:
    // An empty layer added to the parent.
    static engine::Ref<TamLayer> layerAdd(engine::Node* parent);
    // A colour layer (components 0..255) added to the parent, optionally of width by height.
    static engine::Ref<engine::ColorLayer> layerAdd(engine::Node* parent, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static engine::Ref<engine::ColorLayer> layerAdd(engine::Node* parent, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                                    float width, float height);

    void applyContentSize(float width, float height) { setContentSize({width, height}); }
    void applyTouchEnabled(bool enabled) { setTouchEnabled(enabled); }
    // A world point mapped into this layer's space.
    engine::Vec2 TamconvertToNodeSpace(engine::Vec2 world) const { return toNode(world); }

    const char* typeName() const override { return "TamLayer"; }

protected:
    TamLayer() = default;
};
