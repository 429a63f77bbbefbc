// Particle systems read from property-list files in the asset folder (keys in
// assets/README.md). Particles live in the parent's space once emitted, so a moving emitter
// leaves a trail. A missing or broken file is logged with its name and gives an empty system.
#pragma once
#include <string>
#include <vector>

#include "sprite.h"

namespace engine {

struct ParticleConfig;   // parsed property list (particles.cpp)

class ParticleSystem : public Node {
public:
    static Ref<ParticleSystem> create(const std::string& plistFile);
    ~ParticleSystem() override;
    void resetSystem();          // restart emitting from an empty system
    void stopSystem();           // stop emitting; live particles fade out by their life
    bool isActive() const;
    int particleCount() const;
    void setAdditive(bool additive);
    bool isAdditive() const;
    void update(float dt) override;
    void draw(DrawContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;
    const char* typeName() const override { return "ParticleSystem"; }

    // Parses a property list; false (with the reason) on any malformed or hostile content.
    static bool parse(const std::string& text, ParticleConfig& out, std::string& error);

    struct Impl;
protected:
    ParticleSystem();
    Impl* impl_;
};

}  // namespace engine
