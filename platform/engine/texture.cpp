// Textures from PNG files (libpng's simplified reader), the cache by bare file name, the
// placeholder for what cannot be read, and sprite frames.
//
// Index of this file:
// [SECTION] Reading pictures
// [SECTION] Texture
// [SECTION] Cache
// [SECTION] Sprite frames
#include "texture.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "files.h"
#include "log.h"
#include "services.h"

namespace engine {

//--------------------------------------------------------------------------------------------------
// [SECTION] Reading pictures
//--------------------------------------------------------------------------------------------------

namespace {
// Returns an empty string when the size is accepted, otherwise the reason for the log. The limit
// is inclusive: 4096x4096 passes and 4097x1 is refused. Checking before the buffer is allocated
// caps one picture at 4096 * 4096 * 4 bytes, 64 MiB.
std::string sizeFault(png_uint_32 w, png_uint_32 h) {
    if (w == 0 || h == 0) return "unsupported size " + std::to_string(w) + "x" + std::to_string(h);
    if (w > png_uint_32(kMaxPictureSide) || h > png_uint_32(kMaxPictureSide))
        return std::to_string(w) + "x" + std::to_string(h) + " is larger than " + std::to_string(kMaxPictureSide) +
               " on a side";
    return "";
}

// Second half of a read whose header libpng has already parsed into img. The pixels go into a
// local Image that is moved to out only on success, so a failed decode leaves the caller's image
// as it was.
bool decode(png_image& img, Image& out, std::string& why) {
    why = sizeFault(img.width, img.height);
    if (!why.empty()) {
        png_image_free(&img);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer from the format as well as the
    // size. libpng then converts palette, grey and 16-bit files to four 8-bit channels.
    img.format = PNG_FORMAT_RGBA;
    Image result;
    result.width = int(img.width);
    result.height = int(img.height);
    result.rgba.resize(PNG_IMAGE_SIZE(img));
    // A row stride of 0 means tightly packed rows, which is the layout that the y * w + x indexing
    // in this file relies on.
    if (!png_image_finish_read(&img, nullptr, result.rgba.data(), 0, nullptr)) {
        why = img.message;
        png_image_free(&img);
        return false;
    }
    bleedIntoTransparent(result);
    out = std::move(result);
    return true;
}

// Opens the file and reads its header: signature, size and format, no pixels.
bool beginRead(const std::string& path, png_image& img, std::string& why) {
    why = checkReadableFile(path, kMaxPictureFileBytes);
    if (!why.empty()) return false;
    std::ifstream probe(path, std::ios::binary);
    if (!probe) { why = std::strerror(errno); return false; }
    // Zeroed because a file shorter than eight bytes fills only part of it; gcount() then rejects
    // such a file before the signature is compared.
    char sig[8] = {};
    probe.read(sig, 8);
    if (probe.gcount() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(sig), 0, 8) != 0) {
        why = "not a PNG file";
        return false;
    }
    probe.close();
    // libpng requires the control structure to be zeroed and its version set before a simplified
    // read begins.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        why = img.message;
        png_image_free(&img);
        return false;
    }
    return true;
}

// Leaves width and height set even when the size is refused, so callers must go by the return
// value.
bool readHeader(const std::string& path, int& width, int& height, std::string& why) {
    png_image img;
    if (!beginRead(path, img, why)) return false;
    why = sizeFault(img.width, img.height);
    width = int(img.width);
    height = int(img.height);
    // The read stops after the header, so libpng's state has to be released here; no finishing
    // call will do it.
    png_image_free(&img);
    return why.empty();
}

Image checker() {
    Image img;
    img.width = img.height = 32;
    img.rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Squares of 8 pixels: at (8,0) the sum is 1, odd, so white; at (8,8) it is 2, even,
            // so magenta.
            bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &img.rgba[size_t(y * 32 + x) * 4];
            p[0] = 255; p[1] = magenta ? 0 : 255; p[2] = 255; p[3] = 255;
        }
    return img;
}
}  // namespace

// Scaled drawing filters across edges, and transparent black there would darken every outline
// into a grey fringe.
void bleedIntoTransparent(Image& img) {
    const int w = img.width, h = img.height;
    if (w <= 0 || h <= 0 || img.rgba.size() < size_t(w) * size_t(h) * 4) return;
    uint8_t* px = img.rgba.data();
    // Neighbours are read from an untouched copy. Averaging in place would let colours already
    // written for one pixel feed into the next, and the result would depend on the scan order.
    std::vector<uint8_t> source(img.rgba);
    const uint8_t* src = source.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px + (size_t(y) * w + x) * 4;
            // Only fully transparent pixels are changed, and their alpha stays 0, so the picture
            // looks the same when drawn unscaled.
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
            // Plain average over the visible neighbours, at most eight: reds of 200 and 100 give
            // 150. With no visible neighbour the pixel keeps its colour, so the bleed reaches one
            // pixel out from an outline.
            if (n) { p[0] = uint8_t(r / n); p[1] = uint8_t(g / n); p[2] = uint8_t(b / n); }
        }
    }
}

bool decodePngFile(const std::string& path, Image& out, std::string& why) {
    png_image img;
    if (!beginRead(path, img, why)) return false;
    return decode(img, out, why);
}

bool decodePngFile(const std::string& path, Image& out) {
    std::string why;
    return decodePngFile(path, out, why);
}

bool decodePngBytes(const uint8_t* data, size_t size, Image& out) {
    // Eight bytes is the length of the PNG signature; anything shorter cannot be a picture.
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

//--------------------------------------------------------------------------------------------------
// [SECTION] Texture
//--------------------------------------------------------------------------------------------------

Texture::Texture(std::string name, Image pixels, bool placeholder)
    : name_(std::move(name)), width_(pixels.width), height_(pixels.height), image_(std::move(pixels)),
      placeholder_(placeholder) {}

// The renderer's copy goes with the texture, so a renderer must outlive every texture that still
// names it as backendOwner.
Texture::~Texture() {
    if (backendOwner) backendOwner->releaseTexture(this);
}

// Blocks the caller when there is work left. Afterwards a picture from the cache has pixels even
// if its file failed, because finishNow() then puts the checker in. The reference is good until
// the pixels are released or replaced.
const Image& Texture::requirePixels() {
    if (image_.rgba.empty() && cache_) cache_->finishNow(*this);
    return image_;
}

void Texture::releasePixels() {
    // Added images and placeholders have no cache_ and keep their pixels, since nothing could
    // bring them back. The size stays in width_ and height_, so layout and bytes() do not change.
    if (cache_ && !job_) image_ = Image{};
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Cache
//--------------------------------------------------------------------------------------------------

TextureCache::TextureCache(std::string assetDir, std::shared_ptr<ImageDecoder> decoder)
    : assetDir_(std::move(assetDir)), decoder_(std::move(decoder)) {}

// Textures may outlive the cache in other hands; clear() takes away their pointer to it and
// cancels their decodes.
TextureCache::~TextureCache() { clear(); }

std::string TextureCache::pathFor(const std::string& fileName) const {
    if (assetDir_.empty() || (!fileName.empty() && fileName[0] == '/')) return fileName;
    return assetDir_ + "/" + fileName;
}

// A hit returns at once, placeholders included, so a broken file is not read again while its entry
// lasts. A miss reads the header, makes room, then either starts a decode or reads the pixels on
// the spot.
Ref<Texture> TextureCache::load(const std::string& fileName) {
    requested_.insert(fileName);
    auto it = entries_.find(fileName);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    Ref<Texture> tex;
    std::string why = fileName.empty() ? "empty file name" : "";
    const std::string path = pathFor(fileName);
    // The size first, for the layout and the budget; then the pixels, from the decoder before
    // the first draw or here and now.
    Image nominal;
    bool overBudget = false;
    if (why.empty() && readHeader(path, nominal.width, nominal.height, why)) {
        why = makeRoom(nominal.width, nominal.height);
        overBudget = !why.empty();
    }
    if (why.empty() && decoder_) {
        tex = make<Texture>(fileName, std::move(nominal));
        tex->cache_ = this;
        tex->job_ = decoder_->start(path);
        // A bare pointer, valid because the entry made below holds the texture and forget() erases
        // this record before the entry goes. The name is queued for upload only when takeResult()
        // has the pixels.
        inFlight_[tex->job_] = tex.get();
    } else if (why.empty()) {
        Image img;
        if (decodePngFile(path, img, why)) {
            tex = make<Texture>(fileName, std::move(img));
            tex->cache_ = this;
            toUpload_.push_back(fileName);
        }
    }
    if (!tex) {
        // The name is remembered, so the line is written once even if the placeholder is let go.
        if (firstComplaint(fileName)) log("texture: cannot load '%s': %s", fileName.c_str(), why.c_str());
        tex = make<Texture>(fileName, checker(), true);
        // Past the budget is a matter of the moment: asked for again, it is tried again.
        if (overBudget) return tex;
    }
    entries_[fileName] = Entry{tex, frame_};
    return tex;
}

// Returns an empty string once the picture fits, otherwise the reason for refusing it. Nothing is
// let go unless that would be enough.
std::string TextureCache::makeRoom(int width, int height) {
    const size_t bytes = size_t(width) * size_t(height) * 4;
    size_t total = 0, unused = 0;
    for (auto& [name, e] : entries_) {
        const Texture& t = *e.texture;
        if (t.placeholder_ || !t.cache_) continue;
        total += t.bytes();
        // A count of 1 is the cache's own reference.
        if (t.referenceCount() <= 1) unused += t.bytes();
    }
    if (total + bytes <= pictureBudget_) return "";
    const size_t excess = total + bytes - pictureBudget_;
    if (excess <= unused) {
        // The argument is what may remain, not what must go. With a budget of 256 MiB, 250 in
        // memory, 20 of it unused, and 10 wanted, the excess is 4, so unused pictures may keep 16.
        letGoUnused(unused - excess);
        return "";
    }
    return std::to_string(width) + "x" + std::to_string(height) + " would take the pictures in memory past the " +
           std::to_string(pictureBudget_) + " bytes allowed";
}

Ref<Texture> TextureCache::add(const std::string& key, Image pixels) {
    // Replaces whatever had this key, cancelling its decode first. The new texture gets no cache_,
    // so its pixels are kept and do not count against the picture budget.
    remove(key);
    auto tex = make<Texture>(key, std::move(pixels));
    entries_[key] = Entry{tex, frame_};
    return tex;
}

// Cuts both links between a texture and the cache. It has to run before the entry is erased, or
// inFlight_ could keep a pointer to a destroyed texture.
void TextureCache::forget(Texture& t) {
    if (t.job_) {
        if (decoder_) decoder_->cancel(t.job_);
        inFlight_.erase(t.job_);
        t.job_ = 0;
    }
    t.cache_ = nullptr;
}

void TextureCache::remove(const std::string& fileName) {
    auto it = entries_.find(fileName);
    if (it == entries_.end()) return;
    forget(*it->second.texture);
    entries_.erase(it);
}

void TextureCache::clear() {
    // Names already requested or complained about are kept, so a broken file is not logged a
    // second time after a clear.
    for (auto& [name, e] : entries_) forget(*e.texture);
    entries_.clear();
    inFlight_.clear();
    toUpload_.clear();
}

void TextureCache::takeResult(Texture& t, bool ok, Image image, const std::string& why) {
    t.job_ = 0;
    // The size must match the one from the header, because layout and the budget already count on
    // it.
    if (ok && image.width == t.width_ && image.height == t.height_) {
        t.image_ = std::move(image);
        toUpload_.push_back(t.name_);
        return;
    }
    // The header was sound but the pixels are not (or the file changed): the placeholder,
    // stretched over the size the layout already has.
    if (firstComplaint(t.name_))
        log("texture: cannot load '%s': %s", t.name_.c_str(), ok ? "the file changed while it was read" : why.c_str());
    t.image_ = checker();
    t.placeholder_ = true;
    // The checker cannot be read from a file. Without a cache_ its pixels are not released, no
    // further read is tried, and the picture budget leaves it out.
    t.cache_ = nullptr;
}

void TextureCache::finishNow(Texture& t) {
    if (t.job_ && decoder_) {
        uint64_t job = t.job_;
        // Taken off the list before waiting, so collectDecodes() would ignore this id if it turned
        // up there.
        inFlight_.erase(job);
        DecodedImage r = decoder_->take(job);
        takeResult(t, r.ok, std::move(r.image), r.error);
        return;
    }
    // Let go after upload and needed again (a lost context): read the file once more.
    Image img;
    std::string why;
    bool ok = decodePngFile(pathFor(t.name_), img, why);
    takeResult(t, ok, std::move(img), why);
}

void TextureCache::collectDecodes() {
    if (!decoder_ || inFlight_.empty()) return;
    decoder_->collect([this](ImageDecoder::Id id, DecodedImage& r) {
        auto it = inFlight_.find(id);
        // No longer on the list: the decode was cancelled or already taken by finishNow().
        if (it == inFlight_.end()) return;
        Texture* t = it->second;
        inFlight_.erase(it);
        takeResult(*t, r.ok, std::move(r.image), r.error);
    });
}

void TextureCache::evictUnused() { letGoUnused(keepBudget_); }

// Unused pictures go, least recently used first, until those left take at most `keep` bytes.
void TextureCache::letGoUnused(size_t keep) {
    std::vector<std::pair<unsigned long, const std::string*>> unused;
    size_t unusedBytes = 0;
    for (auto& [name, e] : entries_) {
        if (e.texture->referenceCount() > 1) {
            // Pictures in use are stamped on each pass, so age counts from when they were last
            // seen held, not from when they were loaded.
            e.lastUsed = frame_;
        } else {
            unused.emplace_back(e.lastUsed, &name);
            unusedBytes += e.texture->bytes();
        }
    }
    if (unusedBytes <= keep) return;
    std::sort(unused.begin(), unused.end());
    std::vector<std::string> gone;
    // With 8 MiB to keep and unused pictures of 5, 4 and 3 MiB, oldest first, dropping the first
    // leaves 7 and the loop stops.
    for (auto& [when, name] : unused) {
        if (unusedBytes <= keep) break;
        unusedBytes -= entries_[*name].texture->bytes();
        // The names are copied because remove() destroys the map key that the pointer refers to.
        gone.push_back(*name);
    }
    for (auto& name : gone) remove(name);
}

void TextureCache::update(Renderer& renderer) {
    ++frame_;
    collectDecodes();
    // Uploads in arrival order, at least one a frame, the rest as the budget allows.
    size_t spent = 0, done = 0;
    // The budget is checked before each upload, so the last one may overshoot: with 4 MiB allowed
    // and three pictures of 3 MiB waiting, two go now and one next frame. The done == 0 case lets
    // a picture larger than the whole budget through.
    while (done < toUpload_.size() && (done == 0 || spent < uploadBudget_)) {
        auto it = entries_.find(toUpload_[done++]);
        // The queue holds names, not pointers, because an entry can be removed while it waits.
        if (it == entries_.end()) continue;
        Texture& t = *it->second.texture;
        // The pixels may have been released since the name was queued.
        if (t.image_.rgba.empty()) continue;
        spent += t.image_.rgba.size();
        if (renderer.prepareTexture(&t)) t.releasePixels();
    }
    toUpload_.erase(toUpload_.begin(), toUpload_.begin() + long(done));
    evictUnused();
}

void TextureCache::reloadAll() {
    for (auto& [name, e] : entries_) {
        Texture& t = *e.texture;
        if (t.backendOwner) t.backendOwner->releaseTexture(&t);
        // Added images and placeholders still have their pixels, and a decode in flight will queue
        // its own upload when it arrives.
        if (!t.cache_ || t.job_) continue;
        if (t.image_.rgba.empty() && decoder_) {
            t.job_ = decoder_->start(pathFor(name));
            inFlight_[t.job_] = &t;
        } else {
            // Without a decoder, a picture whose pixels were let go lands here too; update()
            // passes over it, and requirePixels() reads the file when it is needed.
            toUpload_.push_back(name);
        }
    }
}

TextureCache::Stats TextureCache::stats() const {
    Stats s;
    for (auto& [name, e] : entries_) {
        const Texture& t = *e.texture;
        ++s.textures;
        s.bytes += t.bytes();
        if (t.referenceCount() <= 1) { ++s.unusedTextures; s.unusedBytes += t.bytes(); }
        if (t.job_) ++s.decoding;
        // Counts the buffers really held, while bytes counts nominal size: a 256x256 picture
        // already uploaded and released adds 262144 to bytes and nothing here.
        s.pixelBytes += t.image_.rgba.size();
    }
    return s;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Sprite frames
//--------------------------------------------------------------------------------------------------

Ref<SpriteFrame> SpriteFrame::create(Ref<Texture> texture, Rect rect) {
    auto f = make<SpriteFrame>();
    // The frame's reference counts as use, so the picture is not let go while the frame exists.
    f->texture = std::move(texture);
    f->rect = rect;
    return f;
}

void SpriteFrameCache::add(const std::string& name, Ref<SpriteFrame> frame) { frames_[name] = std::move(frame); }

Ref<SpriteFrame> SpriteFrameCache::find(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

// Textures that only these frames held become unused, and the texture cache may let them go at its
// next update.
void SpriteFrameCache::clear() { frames_.clear(); }

}  // namespace engine
