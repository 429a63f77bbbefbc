// The desktop's settings store: a key=value file in the XDG config folder, and the device
// language from the locale.
#pragma once
#include <map>
#include <string>

#include "settings.h"

namespace desktop {

// $XDG_CONFIG_HOME/little-hooves/settings.ini, else ~/.config/little-hooves/settings.ini; ""
// when neither variable is set (no file then).
std::string settingsPath();
// The play-time limit's state, in the same folder: playtime.ini (the child's play writes it,
// never the parents' settings file); "" where there is no settings folder.
std::string playTimePath();
// The system-wide defaults: little-hooves/settings.ini in the first folder of $XDG_CONFIG_DIRS
// (else /etc/xdg) that has one; "" when none does.
std::string systemSettingsPath();
// Reads the file; logs one line when it is missing, cannot be read, is not a regular file or
// is too large (and gives no values; `refused` says whether it exists all the same), and one
// line for every line it cannot use.
std::map<std::string, std::string> loadSettings(const std::string& path, bool* refused = nullptr);
// Writes every key=value to a temporary file beside `path`, then renames it over: a reader (or
// a crash) sees the old file or the new one, never half of one. False and one log line on failure.
bool saveSettings(const std::string& path, const std::map<std::string, std::string>& values);

// The device language from the environment (LC_ALL, LC_MESSAGES, LANG), "en" for C or POSIX.
std::string environmentLanguage();

// `path` "": no file at all, the settings live in memory for the run (one line at load). A file
// that is there but was refused at load is never overwritten (one line at the first save).
class SettingsFile final : public hostcommon::SettingsStore {
public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    std::map<std::string, std::string> load() override;
    // Logs "settings: saved <path>" when it worked.
    bool save(const std::map<std::string, std::string>& values) override;
    std::string where() const override { return path_.empty() ? "(no settings file)" : path_; }

private:
    std::string path_;
    bool refused_ = false, toldRefused_ = false;
};

}  // namespace desktop
