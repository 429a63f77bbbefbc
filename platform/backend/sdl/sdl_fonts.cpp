// Text rendering on SDL_ttf. A family name is resolved to a font file through fontconfig, so
// the names a phone knows ("Arial", "Marker Felt") land on a close installed font.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "engine/files.h"
#include "engine/log.h"
#include "sdl_backend.h"

namespace sdl {

// An empty family is looked up as "sans". Both substitutions must run before the match: they add
// the configured aliases and fill in the defaults FcFontMatch relies on.
std::string findFontFile(const std::string& family) {
    if (!FcInit()) return "";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.empty() ? "sans" : family.c_str()));
    if (!pattern) return "";
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path belongs to the matched pattern, so it is copied into the string before that pattern
    // is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

namespace {

class TtfFonts final : public engine::Fonts {
public:
    TtfFonts() {
        ready_ = TTF_WasInit() || TTF_Init() == 0;
        if (!ready_) engine::log("fonts: SDL_ttf failed to start (%s)", TTF_GetError());
    }

    ~TtfFonts() override {
        // Fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit. Null
        // entries are remembered failures.
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (ready_) TTF_Quit();
        // Fontconfig's configuration otherwise stays until exit (and shows as a leak).
        FcFini();
    }

    bool render(const std::string& text, const std::string& family, float size, engine::Image& out) override {
        // SDL_ttf gets a whole size of at least 1: 17.5 becomes 18, and 0.3 rounds to 0 and is
        // raised to 1.
        TTF_Font* font = fontFor(family, std::max(1, int(std::lround(size))));
        if (!font) return false;
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = nullptr;
        if (!text.empty()) {
            // A wrap width of 0 breaks lines only at the newlines in the text; the plain call
            // draws a single line.
            s = text.find('\n') != std::string::npos ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0)
                                                     : TTF_RenderUTF8_Blended(font, text.c_str(), white);
        }
        if (!s) {
            // Empty text still has a line's height, so layouts keep their place.
            out.width = 1;
            out.height = std::max(1, TTF_FontHeight(font));
            // One transparent pixel per row: a height of 20 gives 80 zero bytes.
            out.rgba.assign(size_t(out.height) * 4, 0);
            return true;
        }
        // RGBA32 means the bytes lie in R, G, B, A order on any byte order.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return false;
        out.width = rgba->w;
        out.height = rgba->h;
        out.rgba.resize(size_t(rgba->w) * rgba->h * 4);
        SDL_LockSurface(rgba);
        // Rows are copied one by one because the surface's pitch may be larger than width times 4,
        // while the output is tightly packed.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(out.rgba.data() + size_t(y) * rgba->w * 4,
                        static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, size_t(rgba->w) * 4);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return true;
    }

private:
    // Opens each family and size once, and looks up the file once per family: "Arial" at 16 and 24
    // gives two fonts from one lookup. The cache owns the result, so callers must not close it.
    TTF_Font* fontFor(const std::string& family, int pixels) {
        if (!ready_) return nullptr;
        auto key = std::make_pair(family, pixels);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        auto file = files_.find(family);
        if (file == files_.end()) file = files_.emplace(family, findFontFile(family)).first;
        // An empty reason means the file may be opened.
        std::string why = file->second.empty() ? "fontconfig found none"
                                               : engine::checkReadableFile(file->second, engine::kMaxFontFileBytes);
        TTF_Font* font = why.empty() ? TTF_OpenFont(file->second.c_str(), pixels) : nullptr;
        if (!font && why.empty()) why = TTF_GetError();
        // The insert succeeds only for a family's first failure, so its other sizes fail without
        // another log line.
        if (!font && complained_.insert(family).second)
            engine::log("fonts: no usable font for \"%s\" (%s)", family.c_str(), why.c_str());
        // A null is stored as well, so a failed font is not tried again on every call.
        fonts_[key] = font;
        return font;
    }

    bool ready_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, std::string> files_;
    std::set<std::string> complained_;
};

}  // namespace

std::shared_ptr<engine::Fonts> makeTtfFonts() { return std::make_shared<TtfFonts>(); }

}  // namespace sdl
