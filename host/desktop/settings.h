// The desktop host's stored settings and device language: what a phone keeps in the host
// activity's preferences (IsSeTLanguageManually, LanguageTag) lives here in a key=value file in
// the XDG config folder; the device language comes from the command line or the locale.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct SettingsParse {
    std::map<std::string, std::string> values;
    std::vector<std::string> problems;   // one per line that could not be used, naming it
};
// key=value lines; a UTF-8 byte order mark, blank lines, '#' and ';' comments and [section]
// lines are ignored. Any other line is skipped with a problem naming it; the rest still count.
SettingsParse parseSettings(std::string_view text);

// $XDG_CONFIG_HOME/little-hooves/settings.ini, else ~/.config/little-hooves/settings.ini.
std::string settingsPath();
// Reads the file; logs one line when it is missing, not a regular file or too large (and gives
// no values), and one line for every line it cannot use.
std::map<std::string, std::string> loadSettings(const std::string& path);
// Writes every key=value to a temporary file beside `path`, then renames it over: a reader (or
// a crash) sees the old file or the new one, never half of one. False and one log line on failure.
bool saveSettings(const std::string& path, const std::map<std::string, std::string>& values);

// "ru_RU.UTF-8" -> "ru", "pt-BR" -> "pt"; "" for something that is no language code.
std::string languageCode(std::string_view locale);
// The device language from the environment (LC_ALL, LC_MESSAGES, LANG), "en" for C or POSIX.
std::string environmentLanguage();

}  // namespace desktop
