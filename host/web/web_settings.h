// The page's stored settings: one localStorage value, a JSON object of the settings' keys
// (the game's and the parents'), always written whole; the page's parents.js reads it. And the
// site's own defaults (config.json, for a school that hosts the site) under the user's.
#pragma once
#include <map>
#include <set>
#include <string>

#include "settings.h"

namespace web {

class LocalStorageSettings final : public hostcommon::SettingsStore {
public:
    static constexpr const char* kKey = "little-hooves";
    // A value that is no JSON object of strings is logged once and replaced by `defaults`.
    explicit LocalStorageSettings(std::map<std::string, std::string> defaults) : defaults_(std::move(defaults)) {}
    std::map<std::string, std::string> load() override;
    bool save(const std::map<std::string, std::string>& values) override;
    std::string where() const override { return std::string("localStorage ") + kKey; }

private:
    std::map<std::string, std::string> defaults_;
};

// The settings as the stored JSON: {"key":"value",...}.
std::string settingsJson(const std::map<std::string, std::string>& values);

// Stands in for host/common's merge of the system's defaults with the user's settings until it
// is there: the user's over the system's, except the keys the system's `Locked` (a comma list)
// names, which keep the system's value.
struct LayeredSettings {
    std::map<std::string, std::string> values;
    std::set<std::string> locked;
};
LayeredSettings layerSettings(const std::map<std::string, std::string>& system,
                              const std::map<std::string, std::string>& user);

}  // namespace web
