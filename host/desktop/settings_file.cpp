// The stored settings in a file: what a phone keeps in the host activity's preferences lives
// here in a key=value file in the XDG config folder; the device language comes from the locale.
#include "settings_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    else return "";   // not the current folder: that is wherever the game was started from
    return base + "/little-hooves/settings.ini";
}

std::string playTimePath() {
    std::string settings = settingsPath();
    if (settings.empty()) return "";
    std::filesystem::path p(settings);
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

std::map<std::string, std::string> loadSettings(const std::string& path, bool* refused) {
    // A few keys fit in a few hundred bytes; a settings file of megabytes is not one.
    constexpr size_t kMaxSettingsBytes = 64 << 10;
    if (refused) *refused = false;
    std::string text, why;
    if (!engine::readBoundedFile(path, kMaxSettingsBytes, text, why)) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
            engine::log("settings: no %s, using the defaults", path.c_str());
        } else {
            engine::log("settings: cannot read %s (%s), using the defaults", path.c_str(), why.c_str());
            if (refused) *refused = true;
        }
        return {};
    }
    SettingsParse p = parseSettings(text);
    for (const std::string& problem : p.problems) engine::log("settings: %s: %s", path.c_str(), problem.c_str());
    return p.values;
}

namespace {

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;   // a full disk or a file-size limit: errno says which
        done += size_t(n);
    }
    return true;
}

}  // namespace

bool saveSettings(const std::string& path, const std::map<std::string, std::string>& values) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    fs::create_directories(folder, ec);
    if (ec) {
        engine::log("settings: cannot write %s (%s)", path.c_str(), ec.message().c_str());
        return false;
    }
    std::string text = "# Little Hooves settings: key=value, one a line\n";
    for (const auto& [k, v] : values) text += k + "=" + v + "\n";
    // A name nobody can guess, made by this call alone (O_EXCL), so nothing planted there is
    // followed or overwritten.
    std::string tmp = path + ".tmp.XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        engine::log("settings: cannot write %s (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    // On disk before the rename, so a power cut leaves the old file or the whole new one.
    bool written = ::fchmod(fd, 0644) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    int why = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        why = errno;
    }
    if (!written) {
        engine::log("settings: cannot write %s (%s)", path.c_str(), std::strerror(why));
        ::unlink(tmp.c_str());
        return false;
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        engine::log("settings: cannot replace %s (%s)", path.c_str(), ec.message().c_str());
        ::unlink(tmp.c_str());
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

std::map<std::string, std::string> SettingsFile::load() {
    if (path_.empty()) {
        engine::log("settings: neither XDG_CONFIG_HOME nor HOME is set, so no settings file: this run's settings "
                    "stay in memory");
        return {};
    }
    return loadSettings(path_, &refused_);
}

bool SettingsFile::save(const std::map<std::string, std::string>& values) {
    if (path_.empty()) return false;   // said at load
    if (refused_) {
        // What could not be read may still be someone's: it stays as it is.
        if (!toldRefused_) engine::log("settings: %s was not read, so it is not overwritten; this run's changes "
                                       "stay in memory", path_.c_str());
        toldRefused_ = true;
        return false;
    }
    if (!saveSettings(path_, values)) return false;
    engine::log("settings: saved %s", path_.c_str());
    return true;
}

}  // namespace desktop
