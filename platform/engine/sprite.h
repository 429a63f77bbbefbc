// Sprites (a textured quad of the node's content size), layers, colour layers and scenes.
#pragma once
#include <string>
#include <vector>

#include "blend_mode.h"
#include "node.h"
#include "texture.h"

namespace engine {

class TouchDispatcher;

class Sprite : public Node {
public:
    static Ref<Sprite> create(TextureCache& textures, const std::string& fileName);
    static Ref<Sprite> createWithTexture(Ref<Texture> texture);
    static Ref<Sprite> createWithFrame(Ref<SpriteFrame> frame);   // null when frame is null

    // Replacing the texture keeps the texture rectangle (and so the content size).
    void setTexture(Ref<Texture> texture);
    Texture* texture() const { return texture_.get(); }
    void setTextureRect(Rect rect);                       // also sets the content size
    Rect textureRect() const { return rect_; }
    void setFrame(Ref<SpriteFrame> frame);                // texture and rectangle of the frame
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    BlendMode blendMode() const { return blend_; }
    void setBlendMode(BlendMode b) { blend_ = b; }

    void draw(DrawContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;
    const char* typeName() const override { return "Sprite"; }

protected:
    Sprite();
    Ref<Texture> texture_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

// Touch-aware container. Content size is the window size; the position is its origin.
class Layer : public Node {
public:
    static Ref<Layer> create();
    Layer();
    ~Layer() override;

    // Standard multi-touch: every touch of the event as one set. Switching it off (also from
    // inside a handler) stops delivery until it is switched on again.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setBackKeyEnabled(bool enabled);
    bool isBackKeyEnabled() const { return backKeyEnabled_; }

    virtual void onTouchesBegan(const std::vector<class Touch*>& touches) {}
    virtual void onTouchesMoved(const std::vector<class Touch*>& touches) {}
    virtual void onTouchesEnded(const std::vector<class Touch*>& touches) {}
    virtual void onTouchesCancelled(const std::vector<class Touch*>& touches) {}
    virtual void onBackKey() {}

    // Where the layer registers its handling; menus and strips override it to register
    // targeted handlers instead.
    virtual void registerTouchHandling();
    virtual void unregisterTouchHandling();

    void onEnter() override;
    void onExit() override;
    // A size given by hand; until then the layer takes the window's when it enters.
    void setContentSize(Size s) override;
    const char* typeName() const override { return "Layer"; }

protected:
    bool touchEnabled_ = false;
    bool backKeyEnabled_ = false;
    bool registered_ = false;
    bool sizedByHand_ = false;
    TouchDispatcher* touches_ = nullptr;   // where the handling is registered
    void takeWindowSize();
};

class ColorLayer : public Layer {
public:
    static Ref<ColorLayer> create(Color4 color);
    static Ref<ColorLayer> create(Color4 color, float width, float height);
    void setColor(Color3 c) override { color_ = c; }
    void draw(DrawContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;
    const char* typeName() const override { return "ColorLayer"; }
    void initColor(Color4 color, float width, float height);   // for subclasses
};

// The root of what the director shows. Content size is the window size (the default one until
// a director runs the scene).
class Scene : public Node {
public:
    static Ref<Scene> create();
    Scene();
    const char* typeName() const override { return "Scene"; }
    // The director gives its parts to every scene it is handed; the scene's nodes reach them.
    void setContext(Context* context);
    Context* sceneContext() const { return context_; }

private:
    Context* context_ = nullptr;
};

}  // namespace engine
