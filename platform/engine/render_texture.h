// Off-screen pictures: draw nodes into a texture, then show it with the sprite.
#pragma once
#include "sprite.h"

namespace engine {

class RenderTexture : public Node {
public:
    static Ref<RenderTexture> create(Renderer& renderer, int width, int height);
    ~RenderTexture() override;
    void clear(Color4 c);
    void drawNode(Node* node);                  // renders the node (and children) into it
    Sprite* sprite() const { return sprite_.get(); }
    void* backendTarget() const { return target_; }
    void draw(DrawContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;
    const char* typeName() const override { return "RenderTexture"; }

private:
    Renderer* renderer_ = nullptr;
    Ref<Sprite> sprite_;
    Ref<Texture> front_, back_;        // drawing goes to back_ over a copy of front_, then they swap
    void* target_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
