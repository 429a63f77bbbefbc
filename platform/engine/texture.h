// Textures, the texture cache and sprite frames. Images are read by bare file name from the
// asset folder; a missing or unreadable file is logged once with its name and replaced by a
// visible placeholder texture, never a crash.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geometry.h"
#include "ref.h"

namespace engine {

class Renderer;
class ImageDecoder;
class TextureCache;

// Decoded straight-alpha RGBA pixels, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Pictures larger than this on a side are refused before any pixel is decoded.
constexpr int kMaxPictureSide = 4096;

bool decodePngFile(const std::string& path, Image& out);     // false on any fault
bool decodePngFile(const std::string& path, Image& out, std::string& why);
bool decodePngBytes(const uint8_t* data, size_t size, Image& out);
// Fully transparent pixels take the colour of their visible neighbours (every decoder applies
// it to what it decodes, so scaled drawing does not filter black into the outlines).
void bleedIntoTransparent(Image& image);

class Texture : public RefCounted {
public:
    Texture(std::string name, Image pixels, bool placeholder = false);
    ~Texture() override;
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return Size(float(width_), float(height_)); }
    bool isPlaceholder() const { return placeholder_; }
    // The decoded pixels. Empty while a picture is still being decoded, and once the renderer
    // has its own copy of a picture that can be read again from its file.
    const Image& pixels() const { return image_; }
    // The pixels for an upload: waits for a decode in flight, or reads the file again.
    const Image& requirePixels();
    // A renderer holds its own copy now: a picture that can read its file again lets go.
    void releasePixels();
    // Read from a file through a cache that can read it again.
    bool reloadable() const { return cache_ != nullptr; }
    bool decoding() const { return job_ != 0; }
    size_t bytes() const { return size_t(width_) * size_t(height_) * 4; }
    // Backend handle, made lazily by the renderer and dropped when textures are reloaded.
    void* backendHandle = nullptr;
    Renderer* backendOwner = nullptr;

private:
    friend class TextureCache;
    std::string name_;
    int width_ = 0, height_ = 0;
    Image image_;
    bool placeholder_;
    TextureCache* cache_ = nullptr;     // set while the cache can decode the file again
    uint64_t job_ = 0;                  // the decode in flight, 0 when none
};

// Pictures by file name. A picture stays while anything holds it; once only the cache does, it
// is kept for a quick return up to a byte budget and then let go, least recently used first.
// With a decoder, load() reads only the file's header (size, faults) and the pixels follow
// from the decoder's workers; whatever needs them first waits for them.
class TextureCache {
public:
    explicit TextureCache(std::string assetDir, std::shared_ptr<ImageDecoder> decoder = nullptr);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    Ref<Texture> load(const std::string& fileName);   // cached; placeholder when missing
    Ref<Texture> add(const std::string& key, Image pixels);
    void remove(const std::string& fileName);
    void clear();
    // The graphics context was recreated: every backend handle is dropped and remade on use,
    // and pictures whose pixels were let go are decoded again.
    void reloadAll();
    // Once a frame, before drawing: finished decodes are taken in, uploaded ahead of first use
    // within the upload budget, and unused pictures beyond the keep budget are let go.
    void update(Renderer& renderer);
    void setKeepBudget(size_t bytes) { keepBudget_ = bytes; }
    // All pictures read from files, used or not, decoded or on their way: one that would pass
    // it lets unused ones go first and is refused (the placeholder, one line) if that is not
    // enough. Placeholders and added images do not count against it.
    void setPictureBudget(size_t bytes) { pictureBudget_ = bytes; }
    void setUploadBudget(size_t bytes) { uploadBudget_ = bytes; }

    struct Stats {
        size_t textures = 0, bytes = 0;       // every picture in the cache
        size_t unusedTextures = 0, unusedBytes = 0;   // of these, held by nothing but the cache
        size_t decoding = 0, pixelBytes = 0;  // decodes in flight; decoded pixels still held
    };
    Stats stats() const;
    bool contains(const std::string& fileName) const { return entries_.count(fileName) != 0; }

    const std::string& assetDir() const { return assetDir_; }
    std::string pathFor(const std::string& fileName) const;
    // Every distinct name asked for since start, for tests that check the manifest.
    const std::set<std::string>& requested() const { return requested_; }
    // True the first time a file is reported unreadable, so each broken name is logged once.
    bool firstComplaint(const std::string& fileName) { return complained_.insert(fileName).second; }

private:
    friend class Texture;
    struct Entry {
        Ref<Texture> texture;
        unsigned long lastUsed = 0;
    };
    void finishNow(Texture& texture);
    void takeResult(Texture& texture, bool ok, Image image, const std::string& why);
    void forget(Texture& texture);
    void collectDecodes();
    void evictUnused();
    void letGoUnused(size_t keep);
    std::string makeRoom(int width, int height);

    std::string assetDir_;
    std::shared_ptr<ImageDecoder> decoder_;
    std::map<std::string, Entry> entries_;
    std::map<uint64_t, Texture*> inFlight_;
    std::vector<std::string> toUpload_;
    std::set<std::string> requested_;
    std::set<std::string> complained_;
    unsigned long frame_ = 0;
    size_t keepBudget_ = size_t(8) << 20;
    size_t pictureBudget_ = size_t(256) << 20;   // the tours' peak is 38 MB
    size_t uploadBudget_ = size_t(4) << 20;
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
