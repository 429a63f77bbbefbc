// Particle systems read from property-list files in the asset folder (keys in
// assets/README.md). Particles live in the parent's space once emitted, so a moving emitter
// leaves a trail. A missing or broken file is logged with its name and gives an empty system.
#pragma once
#include <string>
#include <vector>

#include "sprite.h"
#include "texture.h"

namespace engine {

struct Context;

// A parsed property list. Angles in degrees, times in seconds, colours 0..1.
struct ParticleConfig {
    static constexpr int kMaxCapacity = 2000;
    int capacity = 0;
    float duration = -1;                 // -1: emits until stopped
    float rate = 0;                      // particles per second
    bool radial = false;                 // "radial" mode, else "gravity"
    float life = 0, lifeVar = 0, angle = 0, angleVar = 0, speed = 0, speedVar = 0;
    float gravityX = 0, gravityY = 0, radialAccel = 0, radialAccelVar = 0, tangentAccel = 0, tangentAccelVar = 0;
    float spreadX = 0, spreadY = 0;
    float sizeStart = 0, sizeStartVar = 0, sizeEnd = -1, sizeEndVar = 0;   // sizeEnd -1: keeps the start size
    float spinStart = 0, spinStartVar = 0, spinEnd = 0, spinEndVar = 0;
    float colorStart[4] = {1, 1, 1, 1}, colorStartVar[4] = {0, 0, 0, 0};
    float colorEnd[4] = {1, 1, 1, 1}, colorEndVar[4] = {0, 0, 0, 0};
    float radiusStart = 0, radiusStartVar = 0, radiusEnd = 0, radiusEndVar = 0, turnRate = 0, turnRateVar = 0;
    bool additive = false;
    std::string texture;                 // file name, or empty
    bool hasEmbeddedTexture = false;
    Image embeddedTexture;               // decoded textureData
};

class ParticleSystem : public Node {
public:
    // The file and its texture through the texture cache; seeded from the director's random.
    static Ref<ParticleSystem> create(Context& context, const std::string& plistFile);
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
    // True with a non-empty `error` means values were clamped (the reason says which).
    static bool parse(const std::string& text, ParticleConfig& out, std::string& error);
    // Without a context the seed is fixed and a texture file is not loaded (an embedded one is).
    static Ref<ParticleSystem> createWithConfig(const ParticleConfig& config, const std::string& name,
                                                Context* context = nullptr);
    const ParticleConfig& config() const;
    std::vector<Vec2> particlePositions() const;   // live particles, in the system's own space
    Texture* texture() const;

    struct Impl;
protected:
    ParticleSystem();
    Impl* impl_;
};

}  // namespace engine
