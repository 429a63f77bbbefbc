// The stored settings in a file: what a phone keeps in the host activity's preferences lives
// here in a key=value file in the XDG config folder; the device language comes from the locale.
#include "settings_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "engine/files.h"
#include "engine/log.h"

namespace desktop {

using hostcommon::SettingsParse;
using hostcommon::parseSettings;
using hostcommon::languageCode;

std::string settingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
    else base = ".";
    return base + "/little-hooves/settings.ini";
}

std::string playTimePath() {
    std::filesystem::path p(settingsPath());
    return p.replace_filename("playtime.ini").string();
}

std::string systemSettingsPath() {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string list = dirs && *dirs ? dirs : "/etc/xdg";
    for (size_t start = 0; start < list.size();) {
        size_t colon = std::min(list.find(':', start), list.size());
        std::string dir = list.substr(start, colon - start);
        start = colon + 1;
        // Relative entries are not to be used.
        if (dir.empty() || dir[0] != '/') continue;
        std::error_code ec;
        std::string path = dir + "/little-hooves/settings.ini";
        if (std::filesystem::exists(path, ec)) return path;
    }
    return "";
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
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string text = "# Little Hooves settings: key=value, one a line\n";
    for (const auto& [k, v] : values) text += k + "=" + v + "\n";
    std::string tmp = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

std::string environmentLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string code = languageCode(v);
        return code.empty() ? "en" : code;   // C, POSIX and the like
    }
    return "en";
}

std::map<std::string, std::string> SettingsFile::load() { return loadSettings(path_); }

bool SettingsFile::save(const std::map<std::string, std::string>& values) {
    if (!saveSettings(path_, values)) return false;
    engine::log("settings: saved %s", path_.c_str());
    return true;
}

}  // namespace desktop
