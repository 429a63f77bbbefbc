// Stored settings file and locale parsing.
#include "settings.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "engine/files.h"
#include "engine/log.h"

namespace desktop {
namespace {

// Returns a view into the caller's text. The casts matter: std::isspace is undefined for the
// negative values that UTF-8 bytes take where char is signed.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Tabs pass, and so does every byte from 0x80 up, because the loop reads unsigned chars; UTF-8
// values are therefore accepted.
bool printableText(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t') return false;
    return true;
}

}  // namespace

SettingsParse parseSettings(std::string_view text) {
    SettingsParse out;
    // Editors on some systems start UTF-8 files with a byte order mark; it is no part of a key.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        // Trimming also drops the carriage return of a CRLF line ending.
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') continue;
        // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c". A line with no '='
        // gets an empty key, so it is reported below and eq + 1 is never computed from npos.
        size_t eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? "" : trim(line.substr(0, eq));
        if (key.empty() || !printableText(line)) {
            out.problems.push_back("line " + std::to_string(lineNo) + " is not key=value, ignored");
            continue;
        }
        // A repeated key keeps its last value, and "key=" stores an empty string.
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
    // A few keys fit in a few hundred bytes; a settings file of megabytes is not one.
    constexpr size_t kMaxSettingsBytes = 64 << 10;
    std::string text, why;
    if (!engine::readBoundedFile(path, kMaxSettingsBytes, text, why)) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) engine::log("settings: no %s, using the defaults", path.c_str());
        else engine::log("settings: cannot read %s (%s), using the defaults", path.c_str(), why.c_str());
        return {};
    }
    SettingsParse p = parseSettings(text);
    for (const std::string& problem : p.problems) engine::log("settings: %s: %s", path.c_str(), problem.c_str());
    return p.values;
}

bool saveSettings(const std::string& path, const std::map<std::string, std::string>& values) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // If the folder cannot be made, the open below fails and that is what gets logged.
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string text = "# Little Hooves settings: key=value, one a line\n";
    for (const auto& [k, v] : values) text += k + "=" + v + "\n";
    // The temporary file sits in the same folder because rename cannot cross file systems; the
    // process id keeps two running processes off each other's file.
    std::string tmp = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A short write counts as a failure, so a truncated file does not replace the old one.
    bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    // On disk before the rename, so a power cut leaves the old file or the whole new one.
    written = written && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!written) {
        engine::log("settings: cannot write %s", tmp.c_str());
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        engine::log("settings: cannot replace %s (%s)", path.c_str(), ec.message().c_str());
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// Takes the leading run of letters, which must be two or three long and either end the string or
// be followed by one of _ - . @. For "pt-BR" n stops at 2 on '-', giving "pt"; "C" (1) and "POSIX"
// (5) fail the length test.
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
    // The first variable that is set and not empty decides, even when it names no language:
    // LC_ALL=C with LANG=ru_RU gives "en", not "ru".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string code = languageCode(v);
        return code.empty() ? "en" : code;   // C, POSIX and the like
    }
    return "en";
}

}  // namespace desktop
