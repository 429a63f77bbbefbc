// The page's stored settings: one localStorage value, a JSON object of the settings' keys
// (the game's and the parents'), always written whole; the page's parents.js reads it. The
// play-time limit's state is a second value of the same kind, so the child's play never
// rewrites the parents' settings.
#pragma once
#include <map>
#include <string>

#include "settings.h"

namespace web {

class LocalStorageSettings final : public hostcommon::SettingsStore {
public:
    static constexpr const char* kKey = "little-hooves";
    static constexpr const char* kPlayTimeKey = "little-hooves-playtime";
    // A value that is no JSON object of strings is logged once and replaced by `defaults`.
    LocalStorageSettings(std::string key, std::map<std::string, std::string> defaults)
        : key_(std::move(key)), defaults_(std::move(defaults)) {}
    std::map<std::string, std::string> load() override;
    bool save(const std::map<std::string, std::string>& values) override;
    std::string where() const override { return "localStorage " + key_; }

private:
    std::string key_;
    std::map<std::string, std::string> defaults_;
};

// The settings as the stored JSON: {"key":"value",...}.
std::string settingsJson(const std::map<std::string, std::string>& values);

}  // namespace web
