// Progress timers: a sprite shown in part, as a bar or a radial sweep.
#pragma once
#include <vector>

#include "sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Kind { Radial, Bar };
    static Ref<ProgressTimer> create(Ref<Sprite> sprite);
    void setKind(Kind k) { kind_ = k; }
    Kind kind() const { return kind_; }
    void setPercentage(float p);                    // 0..100
    float percentage() const { return percent_; }
    void setMidpoint(Vec2 m) { midpoint_ = m; }     // where the sweep starts, 0..1
    Vec2 midpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }    // which axes a bar grows along
    Vec2 barChangeRate() const { return rate_; }
    void setReverseDirection(bool r) { reverse_ = r; }
    Sprite* sprite() const { return sprite_.get(); }
    void setOpacity(uint8_t o) override;
    void draw(DrawContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;
    const char* typeName() const override { return "ProgressTimer"; }

private:
    std::vector<Vec2> fan_;            // radial sweep triangles, reused between frames
    Ref<Sprite> sprite_;
    Kind kind_ = Kind::Radial;
    float percent_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    bool reverse_ = false;
};

}  // namespace engine
