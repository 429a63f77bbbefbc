// Textures from PNG files (libpng's simplified reader), the cache by bare file name, the
// placeholder for what cannot be read, and sprite frames.
#include "texture.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "files.h"
#include "log.h"
#include "services.h"

namespace engine {

namespace {
// Larger pictures are refused rather than allocated: nothing the game ships comes close.
constexpr png_uint_32 kMaxSide = 8192;

// Fully transparent pixels take the colour of their visible neighbours. Scaled drawing filters
// across edges, and transparent black there would darken every outline into a grey fringe.
void bleedIntoTransparent(Image& img) {
    const int w = img.width, h = img.height;
    uint8_t* px = img.rgba.data();
    std::vector<uint8_t> source(img.rgba);
    const uint8_t* src = source.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px + (size_t(y) * w + x) * 4;
            if (p[3] != 0) continue;
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                int yy = y + dy;
                if (yy < 0 || yy >= h) continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    int xx = x + dx;
                    if (xx < 0 || xx >= w) continue;
                    const uint8_t* q = src + (size_t(yy) * w + xx) * 4;
                    if (q[3] == 0) continue;
                    r += q[0]; g += q[1]; b += q[2]; ++n;
                }
            }
            if (n) { p[0] = uint8_t(r / n); p[1] = uint8_t(g / n); p[2] = uint8_t(b / n); }
        }
    }
}

bool decode(png_image& img, Image& out, std::string& why) {
    if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide) {
        why = "unsupported size " + std::to_string(img.width) + "x" + std::to_string(img.height);
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    Image result;
    result.width = int(img.width);
    result.height = int(img.height);
    result.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, result.rgba.data(), 0, nullptr)) {
        why = img.message;
        png_image_free(&img);
        return false;
    }
    bleedIntoTransparent(result);
    out = std::move(result);
    return true;
}

bool decodeFile(const std::string& path, Image& out, std::string& why) {
    why = checkReadableFile(path, kMaxPictureFileBytes);
    if (!why.empty()) return false;
    std::ifstream probe(path, std::ios::binary);
    if (!probe) { why = std::strerror(errno); return false; }
    char sig[8] = {};
    probe.read(sig, 8);
    if (probe.gcount() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(sig), 0, 8) != 0) {
        why = "not a PNG file";
        return false;
    }
    probe.close();
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        why = img.message;
        png_image_free(&img);
        return false;
    }
    return decode(img, out, why);
}

Image checker() {
    Image img;
    img.width = img.height = 32;
    img.rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &img.rgba[size_t(y * 32 + x) * 4];
            p[0] = 255; p[1] = magenta ? 0 : 255; p[2] = 255; p[3] = 255;
        }
    return img;
}
}  // namespace

bool decodePngFile(const std::string& path, Image& out) {
    std::string why;
    return decodeFile(path, out, why);
}

bool decodePngBytes(const uint8_t* data, size_t size, Image& out) {
    if (!data || size < 8) return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        png_image_free(&img);
        return false;
    }
    std::string why;
    return decode(img, out, why);
}

// ---- Texture --------------------------------------------------------------------------------

Texture::Texture(std::string name, Image pixels, bool placeholder)
    : name_(std::move(name)), image_(std::move(pixels)), placeholder_(placeholder) {}

Texture::~Texture() {
    if (backendOwner) backendOwner->releaseTexture(this);
}

// ---- Cache ----------------------------------------------------------------------------------

TextureCache::TextureCache(std::string assetDir) : assetDir_(std::move(assetDir)) {}

std::string TextureCache::pathFor(const std::string& fileName) const {
    if (assetDir_.empty() || (!fileName.empty() && fileName[0] == '/')) return fileName;
    return assetDir_ + "/" + fileName;
}

Ref<Texture> TextureCache::load(const std::string& fileName) {
    requested_.push_back(fileName);
    auto it = textures_.find(fileName);
    if (it != textures_.end()) return it->second;
    Image img;
    std::string why;
    Ref<Texture> tex;
    if (fileName.empty()) why = "empty file name";
    if (!fileName.empty() && decodeFile(pathFor(fileName), img, why)) {
        tex = make<Texture>(fileName, std::move(img));
    } else {
        // Cached too, so the line is written once per name.
        log("texture: cannot load '%s': %s", fileName.c_str(), why.c_str());
        tex = make<Texture>(fileName, checker(), true);
    }
    textures_[fileName] = tex;
    return tex;
}

Ref<Texture> TextureCache::add(const std::string& key, Image pixels) {
    auto tex = make<Texture>(key, std::move(pixels));
    textures_[key] = tex;
    return tex;
}

void TextureCache::remove(const std::string& fileName) { textures_.erase(fileName); }

void TextureCache::clear() { textures_.clear(); }

void TextureCache::reloadAll() {
    for (auto& [name, tex] : textures_)
        if (tex->backendOwner) tex->backendOwner->releaseTexture(tex.get());
}

// ---- Sprite frames --------------------------------------------------------------------------

Ref<SpriteFrame> SpriteFrame::create(Ref<Texture> texture, Rect rect) {
    auto f = make<SpriteFrame>();
    f->texture = std::move(texture);
    f->rect = rect;
    return f;
}

void SpriteFrameCache::add(const std::string& name, Ref<SpriteFrame> frame) { frames_[name] = std::move(frame); }

Ref<SpriteFrame> SpriteFrameCache::find(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::clear() { frames_.clear(); }

}  // namespace engine
