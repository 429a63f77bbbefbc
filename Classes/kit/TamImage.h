// Sprites through the kit: factories that load an image file (through the texture cache) or a
// sprite frame, and the operations the screens use on them. A TamImage is a plain sprite.
#pragma once
#include <string>

#include "engine/sprite.h"
#include "kit/TamNode.h"

class TamImage : public TamNodeOps<engine::Sprite> {
public:
    // ---- Factories ------------------------------------------------------------------------
    // Sprite of the file at (x, y), added to the parent at z 0 without a tag.
    static engine::Ref<TamImage> imageAdd(engine::Node* parent, const std::string& file, float x, float y);
    static engine::Ref<TamImage> imageAdd(engine::Node* parent, const std::string& file);  // at (0, 0)
    static engine::Ref<TamImage> imageAdd(const std::string& file);                        // not added
    // Null when the frame is null.
    static engine::Ref<TamImage> imageAddWithSpriteFrame(engine::Ref<engine::SpriteFrame> frame);
    // Looks the name up in the sprite-frame cache; a missing name is reported and gives null.
    static engine::Ref<TamImage> imageAddWithSpriteFrameName(const std::string& frameName);

    // ---- Operations -----------------------------------------------------------------------
    // New texture from the file; the texture rectangle, position, scale and actions stay.
    void imageChange(const std::string& file);
    // New texture from the file, shown whole at the file's own size (pictures of different
    // sizes); position, scale and actions stay. Nothing changes when the file gives nothing.
    void imageChangeWhole(const std::string& file);
    void applyFlipX(bool flip) { setFlipX(flip); }
    void applyFlipY(bool flip) { setFlipY(flip); }

    const char* typeName() const override { return "TamImage"; }

protected:
    TamImage() = default;
};
