// Textures, the texture cache and sprite frames. Images are read by bare file name from the
// asset folder; a missing or unreadable file is logged once with its name and replaced by a
// visible placeholder texture, never a crash.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "geometry.h"
#include "ref.h"

namespace engine {

class Renderer;

// Decoded straight-alpha RGBA pixels, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
bool decodePngFile(const std::string& path, Image& out);     // false on any fault
bool decodePngBytes(const uint8_t* data, size_t size, Image& out);

class Texture : public RefCounted {
public:
    Texture(std::string name, Image pixels, bool placeholder = false);
    ~Texture() override;
    const std::string& name() const { return name_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Size size() const { return Size(float(image_.width), float(image_.height)); }
    bool isPlaceholder() const { return placeholder_; }
    const Image& pixels() const { return image_; }
    // Backend handle, made lazily by the renderer and dropped when textures are reloaded.
    void* backendHandle = nullptr;
    Renderer* backendOwner = nullptr;

private:
    std::string name_;
    Image image_;
    bool placeholder_;
};

class TextureCache {
public:
    explicit TextureCache(std::string assetDir);
    Ref<Texture> load(const std::string& fileName);   // cached; placeholder when missing
    Ref<Texture> add(const std::string& key, Image pixels);
    void remove(const std::string& fileName);
    void clear();
    // The graphics context was recreated: every backend handle is dropped and remade on use.
    void reloadAll();
    const std::string& assetDir() const { return assetDir_; }
    std::string pathFor(const std::string& fileName) const;
    // Every name asked for since start, for tests that check the manifest.
    const std::vector<std::string>& requested() const { return requested_; }
    // True the first time a file other than a picture (a particle list) is reported unreadable,
    // so each broken name is logged once, like a picture.
    bool firstComplaint(const std::string& fileName) { return complained_.insert(fileName).second; }

private:
    std::string assetDir_;
    std::map<std::string, Ref<Texture>> textures_;
    std::vector<std::string> requested_;
    std::set<std::string> complained_;
};

// A rectangle of a texture, in texture pixels (origin top-left).
class SpriteFrame : public RefCounted {
public:
    static Ref<SpriteFrame> create(Ref<Texture> texture, Rect rect);
    Ref<Texture> texture;
    Rect rect;
};

class SpriteFrameCache {
public:
    void add(const std::string& name, Ref<SpriteFrame> frame);
    Ref<SpriteFrame> find(const std::string& name) const;   // null when missing
    void clear();

private:
    std::map<std::string, Ref<SpriteFrame>> frames_;
};

}  // namespace engine
