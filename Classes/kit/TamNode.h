// The setters (apply...) and getters (fetch...) every kit node shares, mixed into the kit's
// sprite, item, menu and layer classes over their engine base. They forward to the engine node
// and add no state. Positions and scales are window units; the kit converts nothing.
#pragma once
#include <cstdint>

#include "engine/actions.h"
#include "engine/node.h"

template <class Base>
class TamNodeOps : public Base {
public:
    using Base::Base;

    // ---- Placement ------------------------------------------------------------------------
    void applyPosition(float x, float y) { this->setPosition(x, y); }
    void applyPositionX(float x) { this->setPosition(x, this->position().y); }
    void applyPositionY(float y) { this->setPosition(this->position().x, y); }
    void applyScale(float s) { this->setScale(s); }
    void applyScaleX(float s) { this->setScaleX(s); }
    void applyScaleY(float s) { this->setScaleY(s); }
    void applyRotation(float degrees) { this->setRotation(degrees); }
    void applyAnchorPoint(float x, float y) { this->setAnchorPoint({x, y}); }

    // ---- Look -----------------------------------------------------------------------------
    void applyHidden(bool hidden) { this->setVisible(!hidden); }
    // Truncated to an integer; only the low 8 bits count.
    void applyAlpha(float alpha) { this->setOpacity(static_cast<uint8_t>(static_cast<int>(alpha) & 0xff)); }
    void applyColor(uint8_t r, uint8_t g, uint8_t b) { this->setColor(engine::Color3{r, g, b}); }
    void applyTag(int tag) { this->setTag(tag); }

    // ---- Tree and actions -----------------------------------------------------------------
    engine::Action* applyAction(engine::Ref<engine::Action> action) { return this->runAction(std::move(action)); }
    void applyReorder(engine::Node* child, int zOrder) { this->reorderChild(child, zOrder); }
    void addObject(engine::Ref<engine::Node> child, int zOrder = 0, int tag = engine::kNoTag) {
        this->addChild(std::move(child), zOrder, tag);
    }

    // ---- Reading back ---------------------------------------------------------------------
    engine::Vec2 fetchPosition() const { return this->position(); }
    float fetchPositionX() const { return this->position().x; }
    float fetchPositionY() const { return this->position().y; }
    float fetchScale() const { return this->scale(); }
    float fetchScaleX() const { return this->scaleX(); }
    float fetchScaleY() const { return this->scaleY(); }
    float fetchRotation() const { return this->rotation(); }
    int fetchAlpha() const { return this->opacity(); }
    int fetchTag() const { return this->tag(); }
    float fetchWidth() const { return this->contentSize().width; }     // unscaled
    float fetchHeight() const { return this->contentSize().height; }
    int fetchRunAction() const { return this->runningActionCount(); }
};
