// Particle systems: the property-list reader (pugixml; base64 + gzip + PNG for embedded
// textures, every size checked before it is trusted), and the emitter in gravity and radial
// modes with a fixed pool, so a running system allocates nothing per frame.
//
// Index of this file:
// [SECTION] Decoding helpers
// [SECTION] Parsing
// [SECTION] The system
#include "particles.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <pugixml.hpp>
#include <random>
#include <sstream>

#include "batcher.h"
#include "context.h"
#include "files.h"
#include "log.h"

namespace engine {

namespace {
constexpr size_t kMaxFileBytes = 4u << 20;         // a property list larger than this is refused
constexpr size_t kMaxEmbeddedBytes = 2u << 20;     // base64 text of an embedded texture
constexpr size_t kMaxInflatedBytes = 8u << 20;     // its unpacked PNG
constexpr uint32_t kMaxEmbeddedSide = 1024;         // a particle picture is small; a huge one
                                                    // would cost seconds and hundreds of MB
constexpr float kMaxMagnitude = 1e6f;
constexpr float kPi = 3.14159265358979323846f;

//--------------------------------------------------------------------------------------------------
// [SECTION] Decoding helpers
//--------------------------------------------------------------------------------------------------

// Reads the picture's size from its header before anything is allocated for its pixels.
bool embeddedSizeAcceptable(const std::vector<uint8_t>& png, std::string& why) {
    static const uint8_t kHeader[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Data that is too short or does not start this way passes here and is left to the PNG
    // decoder, which reports its own failure. The 24 bytes cover both size fields read below.
    if (png.size() < 24 || !std::equal(std::begin(kHeader), std::end(kHeader), png.begin())) return true;
    auto be32 = [&](size_t at) {
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    // Both fields are big-endian: the bytes 0, 0, 4, 0 read as 1024, which is still accepted,
    // while 1025 is refused.
    uint32_t w = be32(16), h = be32(20);
    if (w <= kMaxEmbeddedSide && h <= kMaxEmbeddedSide) return true;
    why = "textureData picture is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than " +
          std::to_string(kMaxEmbeddedSide) + " a side";
    return false;
}

// Gathers six bits a character and emits a byte whenever eight are ready. Whitespace is skipped,
// since property lists wrap long text. Any other stray character fails, and so does an empty
// result.
bool base64Decode(const std::string& in, std::vector<uint8_t>& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    out.clear();
    out.reserve(in.size() * 3 / 4);
    unsigned acc = 0;
    int bits = 0, pad = 0;
    for (char c : in) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') { ++pad; continue; }
        if (pad) return false;   // data after padding
        int v = value(c);
        if (v < 0) return false;
        // Old bits fall off the top of the unsigned value, which does no harm because only the
        // lowest bits are read.
        acc = (acc << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // For "TW" the values 19 and 22 make 1238 in 12 bits; shifted right by 4 that is 77,
            // the letter M, and 4 bits wait for the next character.
            out.push_back(uint8_t((acc >> bits) & 0xFF));
        }
    }
    // Missing padding is tolerated, more than two '=' is not. Bits left over at the end are
    // dropped.
    return pad <= 2 && !out.empty();
}

bool gunzip(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::string& why) {
    // Zeroed because zlib reads the allocator fields at start, and null there selects its default
    // ones.
    z_stream z{};
    // Adding 16 to the window bits makes zlib accept a gzip wrapper only, not a bare zlib stream.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) { why = "cannot start inflating"; return false; }
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    out.clear();
    uint8_t buf[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // Output goes through a fixed buffer and is measured after each piece, so a small input
        // that unpacks enormously is stopped at most 16 KB past the limit. Every way out after a
        // successful start must call inflateEnd.
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) { why = "textureData is not valid gzip"; inflateEnd(&z); return false; }
        out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
        if (out.size() > kMaxInflatedBytes) { why = "textureData unpacks too large"; inflateEnd(&z); return false; }
        // Input used up with room left in the buffer means the stream ended early. A full buffer
        // may only mean more output is pending, so the loop goes round again.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) { why = "textureData is truncated"; inflateEnd(&z); return false; }
    }
    inflateEnd(&z);
    return true;
}

// Wants exactly four finite numbers and clamps each to 0..1, so "1 0.5 2 1" becomes 1, 0.5, 1, 1.
// On failure the components read so far are already stored in out.
bool parseColor(const std::string& s, float out[4]) {
    std::istringstream in(s);
    for (int i = 0; i < 4; ++i) {
        if (!(in >> out[i]) || !std::isfinite(out[i])) return false;
        out[i] = std::clamp(out[i], 0.0f, 1.0f);
    }
    // Anything after the fourth number, even a fifth number, makes the text invalid.
    std::string rest;
    return !(in >> rest);
}

// Ties a key to a float field through a member pointer, together with the range its value is
// clamped to.
struct NumberKey { const char* name; float ParticleConfig::*field; float lo, hi; };

// A new plain number needs only a row here, as parse handles them all alike. The low bound of -1
// on duration and sizeEnd keeps a negative value meaningful: an emitter without end, and a size
// that stays as it started.
const NumberKey kNumbers[] = {
    {"duration", &ParticleConfig::duration, -1, 3600},
    {"rate", &ParticleConfig::rate, 0, 100000},
    {"life", &ParticleConfig::life, 0, 3600},
    {"lifeVar", &ParticleConfig::lifeVar, 0, 3600},
    {"angle", &ParticleConfig::angle, -kMaxMagnitude, kMaxMagnitude},
    {"angleVar", &ParticleConfig::angleVar, -kMaxMagnitude, kMaxMagnitude},
    {"speed", &ParticleConfig::speed, -kMaxMagnitude, kMaxMagnitude},
    {"speedVar", &ParticleConfig::speedVar, -kMaxMagnitude, kMaxMagnitude},
    {"gravityX", &ParticleConfig::gravityX, -kMaxMagnitude, kMaxMagnitude},
    {"gravityY", &ParticleConfig::gravityY, -kMaxMagnitude, kMaxMagnitude},
    {"radialAccel", &ParticleConfig::radialAccel, -kMaxMagnitude, kMaxMagnitude},
    {"radialAccelVar", &ParticleConfig::radialAccelVar, -kMaxMagnitude, kMaxMagnitude},
    {"tangentAccel", &ParticleConfig::tangentAccel, -kMaxMagnitude, kMaxMagnitude},
    {"tangentAccelVar", &ParticleConfig::tangentAccelVar, -kMaxMagnitude, kMaxMagnitude},
    {"spreadX", &ParticleConfig::spreadX, -kMaxMagnitude, kMaxMagnitude},
    {"spreadY", &ParticleConfig::spreadY, -kMaxMagnitude, kMaxMagnitude},
    {"sizeStart", &ParticleConfig::sizeStart, 0, 4096},
    {"sizeStartVar", &ParticleConfig::sizeStartVar, 0, 4096},
    {"sizeEnd", &ParticleConfig::sizeEnd, -1, 4096},
    {"sizeEndVar", &ParticleConfig::sizeEndVar, 0, 4096},
    {"spinStart", &ParticleConfig::spinStart, -kMaxMagnitude, kMaxMagnitude},
    {"spinStartVar", &ParticleConfig::spinStartVar, -kMaxMagnitude, kMaxMagnitude},
    {"spinEnd", &ParticleConfig::spinEnd, -kMaxMagnitude, kMaxMagnitude},
    {"spinEndVar", &ParticleConfig::spinEndVar, -kMaxMagnitude, kMaxMagnitude},
    {"radiusStart", &ParticleConfig::radiusStart, -kMaxMagnitude, kMaxMagnitude},
    {"radiusStartVar", &ParticleConfig::radiusStartVar, -kMaxMagnitude, kMaxMagnitude},
    {"radiusEnd", &ParticleConfig::radiusEnd, -kMaxMagnitude, kMaxMagnitude},
    {"radiusEndVar", &ParticleConfig::radiusEndVar, -kMaxMagnitude, kMaxMagnitude},
    {"turnRate", &ParticleConfig::turnRate, -kMaxMagnitude, kMaxMagnitude},
    {"turnRateVar", &ParticleConfig::turnRateVar, -kMaxMagnitude, kMaxMagnitude},
};

// Accepts the two numeric element kinds and demands that the whole text is used, trailing
// whitespace aside, so "12px" fails. strtod also takes "inf" and "nan", which is why callers test
// for finite values.
bool readNumber(const pugi::xml_node& v, double& out) {
    std::string kind = v.name();
    if (kind != "real" && kind != "integer") return false;
    std::string text = v.child_value();
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    return !text.empty() && end && *end == 0;
}
}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Parsing
//--------------------------------------------------------------------------------------------------

bool ParticleSystem::parse(const std::string& text, ParticleConfig& out, std::string& error) {
    // A true result can still come with a non-empty error, which then lists the keys that were
    // clamped. Callers must go by the result first and treat the text as a warning after success.
    error.clear();
    // Keys absent from the file keep their defaults. After a failure out may be partly filled, so
    // it should not be used.
    out = ParticleConfig{};
    if (text.size() > kMaxFileBytes) { error = "file too large"; return false; }
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!res) { error = std::string("not XML: ") + res.description(); return false; }
    pugi::xml_node dict = doc.child("plist").child("dict");
    // A bare <dict> without the <plist> wrapper is accepted as well.
    if (!dict) dict = doc.child("dict");
    if (!dict) { error = "no <dict> in the property list"; return false; }

    std::vector<std::string> clamped;
    std::string textureData;
    // Keys and values are siblings that alternate. Each pass takes a key, finds the next element
    // as its value and moves k onto it, so the loop's step lands after the pair. Comments and text
    // between them are skipped.
    for (pugi::xml_node k = dict.first_child(); k; k = k.next_sibling()) {
        if (k.type() != pugi::node_element) continue;
        if (std::string(k.name()) != "key") { error = std::string("unexpected <") + k.name() + ">"; return false; }
        std::string key = k.child_value();
        pugi::xml_node v = k.next_sibling();
        while (v && v.type() != pugi::node_element) v = v.next_sibling();
        if (!v) { error = "key '" + key + "' has no value"; return false; }
        k = v;
        std::string kind = v.name();

        bool handled = false;
        for (const NumberKey& nk : kNumbers) {
            if (key != nk.name) continue;
            // Read and clamped as double, so the comparison with the original value shows whether
            // the file's number was out of range. A rate of 200000 is stored as 100000 and the key
            // is noted.
            double d;
            if (!readNumber(v, d)) { error = "key '" + key + "' wants a number"; return false; }
            if (!std::isfinite(d)) { error = "key '" + key + "' is not a finite number"; return false; }
            double c = std::clamp(d, double(nk.lo), double(nk.hi));
            if (c != d) clamped.push_back(key);
            out.*nk.field = float(c);
            handled = true;
            break;
        }
        if (handled) continue;
        if (key == "capacity") {
            double d;
            if (!readNumber(v, d) || !std::isfinite(d)) { error = "key 'capacity' wants a number"; return false; }
            // Rounded down before clamping, and a fraction counts as a change: 50.7 becomes 50 and
            // is noted.
            double c = std::clamp(std::floor(d), 0.0, double(ParticleConfig::kMaxCapacity));
            if (c != d) clamped.push_back("capacity");
            out.capacity = int(c);
        } else if (key == "mode") {
            if (kind != "string") { error = "key 'mode' wants a string"; return false; }
            std::string m = v.child_value();
            if (m == "gravity") out.radial = false;
            else if (m == "radial") out.radial = true;
            else { error = "unknown mode '" + m + "'"; return false; }
        } else if (key == "additive") {
            if (kind == "true") out.additive = true;
            else if (kind == "false") out.additive = false;
            else { error = "key 'additive' wants <true/> or <false/>"; return false; }
        } else if (key == "colorStart" || key == "colorStartVar" || key == "colorEnd" || key == "colorEndVar") {
            float* dst = key == "colorStart" ? out.colorStart : key == "colorStartVar" ? out.colorStartVar
                       : key == "colorEnd" ? out.colorEnd : out.colorEndVar;
            if (kind != "string" || !parseColor(v.child_value(), dst)) {
                error = "key '" + key + "' wants four numbers \"r g b a\"";
                return false;
            }
        } else if (key == "texture") {
            if (kind != "string") { error = "key 'texture' wants a string"; return false; }
            out.texture = v.child_value();
            if (out.texture.size() > 255) { error = "texture file name too long"; return false; }
        } else if (key == "textureData") {
            if (kind != "string") { error = "key 'textureData' wants a string"; return false; }
            // Only kept here and unpacked after the loop, so a mistake in a later key is found
            // before any decoding work.
            textureData = v.child_value();
        }
        // Unknown keys are left for newer readers.
    }

    // Each stage is bounded before the next, costlier one: text length, unpacked size, then
    // picture dimensions from the header, and only then the pixels.
    if (!textureData.empty()) {
        if (textureData.size() > kMaxEmbeddedBytes) { error = "textureData too large"; return false; }
        std::vector<uint8_t> packed, png;
        if (!base64Decode(textureData, packed)) { error = "textureData is not valid base64"; return false; }
        if (!gunzip(packed, png, error)) return false;
        if (!embeddedSizeAcceptable(png, error)) return false;
        if (!decodePngBytes(png.data(), png.size(), out.embeddedTexture)) { error = "textureData is not a PNG"; return false; }
        // Tells createWithConfig to use this picture even if a texture file is named too.
        out.hasEmbeddedTexture = true;
    }
    if (!clamped.empty()) {
        // Builds a text such as "clamped rate life", with the keys in file order.
        error = "clamped";
        for (auto& c : clamped) error += " " + c;
    }
    return true;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The system
//--------------------------------------------------------------------------------------------------

namespace {
// Plain values with no ownership, so slots can be copied and reused freely. The delta fields are
// changes per second over the particle's life. The angle and degreesPerSecond both hold radians,
// since emit converts them. Either the acceleration fields or the last line's fields are in use,
// depending on the mode.
struct Particle {
    Vec2 pos, dir;
    float radialAccel, tangentAccel;
    float color[4], deltaColor[4];
    float size, deltaSize, spin, deltaSpin;
    float life;
    float angle, degreesPerSecond, radius, deltaRadius;   // radial mode
};
}  // namespace

// All emitter state sits behind one pointer owned by the ParticleSystem. The pool keeps its size
// after creation; only count moves, and slots at or past it hold stale data.
struct ParticleSystem::Impl {
    ParticleConfig cfg;
    std::string name;
    Ref<Texture> texture;
    std::vector<Particle> pool;          // capacity slots; the first `count` are alive
    int count = 0;
    bool active = true;
    // The counter holds particles owed but not yet emitted, fraction included, so slow rates still
    // work at high frame rates.
    float elapsed = 0, emitCounter = 0;
    Vec2 lastPosition;
    bool havePosition = false;
    std::mt19937 rng;
    // Uniform between -1 and 1, used to spread each value around its base by up to its variance.
    float rand11() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng); }
};

ParticleSystem::ParticleSystem() : impl_(new Impl) {}
ParticleSystem::~ParticleSystem() { delete impl_; }

// Gives back a system even when the file cannot be read or parsed: one with the default settings
// and the file's name. Screens therefore need no null check, and the log carries the reason.
Ref<ParticleSystem> ParticleSystem::create(Context& context, const std::string& plistFile) {
    TextureCache& textures = context.textures;
    std::string path = textures.pathFor(plistFile);
    ParticleConfig cfg;
    // Screens build the same list again on every visit; a broken one is named once.
    auto complain = [&](const std::string& why) {
        if (textures.firstComplaint(plistFile)) log("particles: %s", why.c_str());
    };
    std::string text, why;
    if (!readBoundedFile(path, kMaxFileBytes, text, why)) {
        complain("cannot read '" + plistFile + "' (" + why + ")");
        return createWithConfig(ParticleConfig{}, plistFile, &context);
    }
    std::string error;
    if (!parse(text, cfg, error)) {
        complain("'" + plistFile + "': " + error);
        return createWithConfig(ParticleConfig{}, plistFile, &context);
    }
    // Parsing succeeded, so this is only the list of clamped keys.
    if (!error.empty()) complain("'" + plistFile + "': " + error);
    return createWithConfig(cfg, plistFile, &context);
}

Ref<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config, const std::string& name,
                                                     Context* context) {
    Ref<ParticleSystem> ps(new ParticleSystem());
    Impl& im = *ps->impl_;
    im.cfg = config;
    // Settings built in code have not been through parse, so the capacity is bounded again before
    // it sizes the pool.
    im.cfg.capacity = std::clamp(im.cfg.capacity, 0, ParticleConfig::kMaxCapacity);
    im.name = name;
    // The only allocation of particle slots. A capacity of 0 is allowed and gives a system that
    // never emits.
    im.pool.resize(size_t(im.cfg.capacity));
    // Without a context the seed is fixed, so the same settings and time steps give the same
    // particles on each run.
    im.rng.seed(context ? context->random() : 7u);
    if (im.cfg.hasEmbeddedTexture) {
        // The pixels move into the texture, and the emptied image is reset so the kept settings do
        // not hold on to them.
        im.texture = make<Texture>(name + "#textureData", std::move(im.cfg.embeddedTexture));
        im.cfg.embeddedTexture = Image{};
    } else if (!im.cfg.texture.empty() && context) {
        // A texture named by file needs the context's cache; without a context the system has no
        // texture.
        im.texture = context->textures.load(im.cfg.texture);
    }
    ps->anchor_ = {0.5f, 0.5f};
    // The node is not running yet, so this only sets the update flag; particles begin once it
    // enters a running scene.
    ps->scheduleUpdate();
    return ps;
}

const ParticleConfig& ParticleSystem::config() const { return impl_->cfg; }
Texture* ParticleSystem::texture() const { return impl_->texture.get(); }

// Positions are relative to the emitter, before the node's own transform is applied.
std::vector<Vec2> ParticleSystem::particlePositions() const {
    std::vector<Vec2> out;
    for (int i = 0; i < impl_->count; ++i) out.push_back(impl_->pool[size_t(i)].pos);
    return out;
}

// Starts over at once: living particles vanish because count drops to 0. The pool, the texture and
// the random sequence carry on as they are.
void ParticleSystem::resetSystem() {
    impl_->active = true;
    impl_->elapsed = 0;
    impl_->emitCounter = 0;
    impl_->count = 0;
}

// Ends emission only. Particles already out go on moving and fading in update, so the effect is
// finished when particleCount reaches 0, not when isActive turns false.
void ParticleSystem::stopSystem() {
    impl_->active = false;
    impl_->elapsed = impl_->cfg.duration;
    impl_->emitCounter = 0;
}

bool ParticleSystem::isActive() const { return impl_->active; }
int ParticleSystem::particleCount() const { return impl_->count; }
void ParticleSystem::setAdditive(bool additive) { impl_->cfg.additive = additive; }
bool ParticleSystem::isAdditive() const { return impl_->cfg.additive; }

namespace {
// Fills a reused slot, so each field that the current mode reads has to be set here. Every value
// is its base plus its variance times a fresh random factor. The order of the draws decides what a
// given seed produces.
void emit(ParticleSystem::Impl& im, Particle& p) {
    const ParticleConfig& c = im.cfg;
    // Cannot go negative: life 1 with variance 2 and a factor of -0.75 gives -0.5, stored as 0.
    // Such a particle is dropped in the same update.
    p.life = std::max(0.0f, c.life + c.lifeVar * im.rand11());
    p.pos = {c.spreadX * im.rand11(), c.spreadY * im.rand11()};
    for (int i = 0; i < 4; ++i) {
        float s = std::clamp(c.colorStart[i] + c.colorStartVar[i] * im.rand11(), 0.0f, 1.0f);
        float e = std::clamp(c.colorEnd[i] + c.colorEndVar[i] * im.rand11(), 0.0f, 1.0f);
        p.color[i] = s;
        // The change per second that reaches the end value as life runs out; the test avoids
        // dividing by a zero life.
        p.deltaColor[i] = p.life > 0 ? (e - s) / p.life : 0;
    }
    p.size = std::max(0.0f, c.sizeStart + c.sizeStartVar * im.rand11());
    // A negative sizeEnd means the size stays constant. Otherwise, a start of 10 and an end of 30
    // over a life of 2 give a growth of 10 per second.
    float endSize = c.sizeEnd < 0 ? p.size : std::max(0.0f, c.sizeEnd + c.sizeEndVar * im.rand11());
    p.deltaSize = p.life > 0 ? (endSize - p.size) / p.life : 0;
    p.spin = c.spinStart + c.spinStartVar * im.rand11();
    float endSpin = c.spinEnd + c.spinEndVar * im.rand11();
    p.deltaSpin = p.life > 0 ? (endSpin - p.spin) / p.life : 0;
    // Degrees in the settings, radians from here on. In gravity mode this is the launch direction,
    // in radial mode the starting place on the circle.
    float a = (c.angle + c.angleVar * im.rand11()) * kPi / 180;
    if (!c.radial) {
        float speed = c.speed + c.speedVar * im.rand11();
        // dir is a velocity, direction times speed, so a negative speed sends the particle the
        // opposite way.
        p.dir = {std::cos(a) * speed, std::sin(a) * speed};
        p.radialAccel = c.radialAccel + c.radialAccelVar * im.rand11();
        p.tangentAccel = c.tangentAccel + c.tangentAccelVar * im.rand11();
    } else {
        // Radial mode moves by angle and radius alone; the position drawn from the spread is
        // replaced in the first update.
        p.radius = c.radiusStart + c.radiusStartVar * im.rand11();
        float endRadius = c.radiusEnd + c.radiusEndVar * im.rand11();
        p.deltaRadius = p.life > 0 ? (endRadius - p.radius) / p.life : 0;
        p.angle = a;
        p.degreesPerSecond = (c.turnRate + c.turnRateVar * im.rand11()) * kPi / 180;
    }
}
}  // namespace

void ParticleSystem::update(float dt) {
    Impl& im = *impl_;
    // Written as a negated test so that NaN is refused along with zero and negative steps. One bad
    // value would otherwise spread into all the positions.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const ParticleConfig& c = im.cfg;

    // Particles stay where they were emitted in the parent's space: undo the emitter's move.
    if (im.havePosition && !(position_ == im.lastPosition)) {
        Vec2 d = position_ - im.lastPosition;
        // Positions are stored before the node's scale is applied, so the move is divided by it:
        // 10 units at scale 2 shift the particles by 5. A zero scale counts as 1 to avoid dividing
        // by it.
        float sx = scaleX_ != 0 ? scaleX_ : 1, sy = scaleY_ != 0 ? scaleY_ : 1;
        Vec2 local{d.x / sx, d.y / sy};
        for (int i = 0; i < im.count; ++i) im.pool[size_t(i)].pos = im.pool[size_t(i)].pos - local;
    }
    im.lastPosition = position_;
    // The first update only records the position, so placing the node before its first frame
    // shifts nothing.
    im.havePosition = true;

    if (im.active && c.rate > 0) {
        // At rate 30 a step of 0.05 adds 1.5: one particle is emitted and 0.5 carried over. The
        // next step makes it 2.0 and emits two.
        im.emitCounter += dt * c.rate;
        int cap = int(im.pool.size());
        while (im.emitCounter >= 1 && im.count < cap) {
            emit(im, im.pool[size_t(im.count++)]);
            im.emitCounter -= 1;
        }
        // With a full pool the debt is capped at one particle, so slots that free up later are not
        // filled in a sudden burst.
        if (im.count >= cap) im.emitCounter = std::min(im.emitCounter, 1.0f);
    }
    if (im.active) {
        im.elapsed += dt;
        // Checked after emitting, so even a duration of 0 emits during its first step. A negative
        // duration never ends.
        if (c.duration >= 0 && im.elapsed >= c.duration) im.active = false;
    }

    // Particles emitted above are advanced by this step as well.
    for (int i = 0; i < im.count;) {
        Particle& p = im.pool[size_t(i)];
        p.life -= dt;
        if (p.life <= 0) {
            // The last living particle fills the gap, which keeps the living ones in front without
            // shifting the rest. i stays put so the moved one gets its own update. Drawing order
            // can change as a result.
            p = im.pool[size_t(--im.count)];
            continue;
        }
        if (!c.radial) {
            float len = p.pos.length();
            // Unit vector away from the emitter. A particle exactly at the centre has no such
            // direction and feels only gravity.
            Vec2 radial = len > 0 ? p.pos * (1 / len) : Vec2{};
            // The outward vector turned a quarter counterclockwise: (1, 0) with a tangentAccel of
            // 5 gives (0, 5). It must be computed before radial is scaled on the next line.
            Vec2 tangential{-radial.y * p.tangentAccel, radial.x * p.tangentAccel};
            radial = radial * p.radialAccel;
            Vec2 acc{radial.x + tangential.x + c.gravityX, radial.y + tangential.y + c.gravityY};
            // The velocity changes first and the new one moves the particle; swapping the two
            // lines would alter the paths.
            p.dir = p.dir + acc * dt;
            p.pos = p.pos + p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Rebuilt from angle and radius each step, so in this mode particles stay centred on
            // the emitter.
            p.pos = {std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
        }
        // The clamp matters beyond looks: draw converts these values to bytes and needs them
        // within 0..1.
        for (int k = 0; k < 4; ++k) p.color[k] = std::clamp(p.color[k] + p.deltaColor[k] * dt, 0.0f, 1.0f);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.spin += p.deltaSpin * dt;
        ++i;
    }
}

// Adds one quad per living particle, with corners already in world space. Works from count alone,
// so particles left after stopSystem are still drawn.
void ParticleSystem::draw(DrawContext& ctx, const Affine& m, uint8_t opacity) {
    Impl& im = *impl_;
    BlendMode blend = im.cfg.additive ? BlendMode::Additive : BlendMode::Normal;
    Texture* tex = im.texture.get();
    // The node's opacity scales the alpha only; red, green and blue are left as they are, in
    // additive mode too.
    float node = opacity / 255.0f;
    for (int i = 0; i < im.count; ++i) {
        const Particle& p = im.pool[size_t(i)];
        float h = p.size / 2;
        // Each component is at most 1, so the product fits a byte; fractions are cut off, and 0.5
        // becomes 127.
        Color4 col{uint8_t(p.color[0] * 255), uint8_t(p.color[1] * 255), uint8_t(p.color[2] * 255),
                   uint8_t(p.color[3] * node * 255)};
        float cs = 1, sn = 0;
        // Particles without spin keep the identity values and skip the trigonometry.
        if (p.spin != 0) { float r = p.spin * kPi / 180; cs = std::cos(r); sn = std::sin(r); }
        // Corner offsets rotated clockwise by the spin, then through the node's transform.
        auto corner = [&](float x, float y, float u, float v) {
            // With a spin of 90 the corner (h, h) moves to (h, -h), from top right to bottom
            // right. The particle's position is added after the turn, so it spins about its own
            // centre.
            Vec2 q{p.pos.x + x * cs + y * sn, p.pos.y - x * sn + y * cs};
            Vec2 w = m.apply(q);
            return Vertex{w.x, w.y, u, v, col};
        };
        // The lower corners take v = 1 and the upper ones v = 0, because picture rows run
        // downwards while y points up.
        ctx.addQuad(tex, blend, corner(-h, -h, 0, 1), corner(h, -h, 1, 1), corner(-h, h, 0, 0), corner(h, h, 1, 0));
    }
}

}  // namespace engine
