// The desktop host's stored settings and device language: what a phone keeps in the host
// activity's preferences (IsSeTLanguageManually, LanguageTag) lives here in a key=value file in
// the XDG config folder; the device language comes from the command line or the locale.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace desktop {

struct SettingsParse {
    std::map<std::string, std::string> values;
    std::string problem;          // "" when the text was good; then values are all there is
};
// key=value lines; blank lines, '#' and ';' comments and [section] lines are ignored. Any other
// line makes the whole text garbage: no values and a problem naming the line.
SettingsParse parseSettings(std::string_view text);

// $XDG_CONFIG_HOME/little-hooves/settings.ini, else ~/.config/little-hooves/settings.ini.
std::string settingsPath();
// Reads the file; a missing or garbage file logs one line and gives no values (the defaults).
std::map<std::string, std::string> loadSettings(const std::string& path);

// "ru_RU.UTF-8" -> "ru", "pt-BR" -> "pt"; "" for something that is no language code.
std::string languageCode(std::string_view locale);
// The device language from the environment (LC_ALL, LC_MESSAGES, LANG), "en" for C or POSIX.
std::string environmentLanguage();

}  // namespace desktop
