// The stored settings: what a phone keeps in the host activity's preferences
// (IsSeTLanguageManually, LanguageTag) plus the parents' choices, as key=value text. Where the
// text lives is the host's business (a file on the desktop), behind SettingsStore.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hostcommon {

struct SettingsParse {
    std::map<std::string, std::string> values;
    std::vector<std::string> problems;   // one per line that could not be used, naming it
};
// key=value lines; a UTF-8 byte order mark, blank lines, '#' and ';' comments and [section]
// lines are ignored. Any other line is skipped with a problem naming it; the rest still count.
// A key that comes again keeps its first value, and each repeat is a problem naming its line.
SettingsParse parseSettings(std::string_view text);

// "ru_RU.UTF-8" -> "ru", "pt-BR" -> "pt"; "" for something that is no language code.
std::string languageCode(std::string_view locale);

// Where a host keeps the settings between runs.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // What is stored (nothing when there is nothing usable); problems are logged, one line each.
    virtual std::map<std::string, std::string> load() = 0;
    // Replaces what is stored with `values`; false and one log line on failure.
    virtual bool save(const std::map<std::string, std::string>& values) = 0;
    // Names the place in log lines ("settings: <where>: ...").
    virtual std::string where() const = 0;
};

}  // namespace hostcommon
