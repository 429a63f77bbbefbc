// Sprites from image files (through the texture cache) or sprite frames.
#include "kit/TamImage.h"

#include <cstdio>

#include "engine/director.h"
#include "engine/log.h"

using engine::Ref;

namespace {
// Creates sprites from files or sprite frames and swaps their textures. The file factories share
// the one-argument imageAdd, so a file that fails to load still gives a sprite, whereas the frame
// factories give null.
engine::Director& director() { return *engine::Director::instance(); }
}  // namespace

Ref<TamImage> TamImage::imageAdd(const std::string& file) {
    Ref<TamImage> image(new TamImage());
    image->setAnchorPoint({0.5f, 0.5f});
    image->imageChangeWhole(file);
    return image;
}

Ref<TamImage> TamImage::imageAdd(engine::Node* parent, const std::string& file) {
    Ref<TamImage> image = imageAdd(file);
    if (parent) parent->addChild(image);
    return image;
}

Ref<TamImage> TamImage::imageAdd(engine::Node* parent, const std::string& file, float x, float y) {
    Ref<TamImage> image = imageAdd(file);
    image->setPosition(x, y);
    if (parent) parent->addChild(image);
    return image;
}

Ref<TamImage> TamImage::imageAddWithSpriteFrame(Ref<engine::SpriteFrame> frame) {
    // A frame that has no texture counts as missing too.
    if (!frame || !frame->texture) return nullptr;
    Ref<TamImage> image(new TamImage());
    image->setAnchorPoint({0.5f, 0.5f});
    image->setFrame(frame);
    return image;
}

Ref<TamImage> TamImage::imageAddWithSpriteFrameName(const std::string& frameName) {
    Ref<engine::SpriteFrame> frame = director().spriteFrames().find(frameName);
    char message[256];
    // The prefix takes 25 characters, leaving 230 for the name; snprintf cuts a longer one instead
    // of overrunning the buffer.
    std::snprintf(message, sizeof message, "Invalid spriteFrameName: %s", frameName.c_str());
    engine::softAssert(bool(frame), message, __FILE__, "imageAddWithSpriteFrameName", __LINE__);
    return imageAddWithSpriteFrame(frame);
}

void TamImage::imageChange(const std::string& file) {
    // With the old rectangle kept at 100 by 100, a 200 by 200 picture would show only a part of
    // itself.
    if (Ref<engine::Texture> texture = director().textures().load(file)) setTexture(texture);
}

void TamImage::imageChangeWhole(const std::string& file) {
    if (Ref<engine::Texture> texture = director().textures().load(file)) {
        setTexture(texture);
        // The rectangle has to follow the new texture: a 64 by 32 file gives (0, 0, 64, 32).
        setTextureRect(engine::Rect(0, 0, float(texture->width()), float(texture->height())));
    }
}
