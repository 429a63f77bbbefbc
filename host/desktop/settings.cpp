// Stored settings file and locale parsing.
#include "settings.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/files.h"
#include "engine/log.h"

namespace desktop {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool printableText(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t') return false;
    return true;
}

}  // namespace

SettingsParse parseSettings(std::string_view text) {
    SettingsParse out;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') continue;
        size_t eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? "" : trim(line.substr(0, eq));
        if (key.empty() || !printableText(line)) {
            out.values.clear();
            out.problem = "line " + std::to_string(lineNo) + " is not key=value";
            return out;
        }
        out.values[std::string(key)] = std::string(trim(line.substr(eq + 1)));
    }
    return out;
}

std::string settingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
    else base = ".";
    return base + "/little-hooves/settings.ini";
}

std::map<std::string, std::string> loadSettings(const std::string& path) {
    // Two keys fit in a few bytes; a settings file of megabytes is not one.
    constexpr size_t kMaxSettingsBytes = 64 << 10;
    std::string text, why;
    if (!engine::readBoundedFile(path, kMaxSettingsBytes, text, why)) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) engine::log("settings: no %s, using the defaults", path.c_str());
        else engine::log("settings: cannot read %s (%s), using the defaults", path.c_str(), why.c_str());
        return {};
    }
    SettingsParse p = parseSettings(text);
    if (!p.problem.empty()) {
        engine::log("settings: %s: %s, using the defaults", path.c_str(), p.problem.c_str());
        return {};
    }
    return p.values;
}

std::string languageCode(std::string_view locale) {
    size_t n = 0;
    while (n < locale.size() && std::isalpha(static_cast<unsigned char>(locale[n]))) ++n;
    if (n < 2 || n > 3) return "";
    if (n < locale.size() && locale[n] != '_' && locale[n] != '-' && locale[n] != '.' && locale[n] != '@') return "";
    std::string code;
    for (size_t i = 0; i < n; ++i) code += char(std::tolower(static_cast<unsigned char>(locale[i])));
    return code;
}

std::string environmentLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string code = languageCode(v);
        return code.empty() ? "en" : code;   // C, POSIX and the like
    }
    return "en";
}

}  // namespace desktop
