/*
 * Answers the game's calls to its host activity without a phone. Method lookups yield callables
 * that only log, URLs are logged too, and settings come from the map handed over at construction,
 * so later changes to the host's own map do not show here.
 */
#include "stand_in_activity.h"

#include <algorithm>
#include <array>

#include "engine/log.h"

namespace hostcommon {

StandInActivity::StandInActivity(std::map<std::string, std::string> settings, std::string language)
    : settings_(std::move(settings)), language_(std::move(language)) {}

host::HostActivity::StaticMethod StandInActivity::findStaticMethod(const std::string& classPath,
                                                                   const std::string& name,
                                                                   const std::string& signature) {
    static constexpr std::array<const char*, 5> kMethods = {"mainScreenTrue", "mainScreenFalse", "showMore",
                                                            "hideMore", "getInstance"};
    // Like a class lookup on the phone: the class, the name and the signature must all match.
    if (classPath != host::activityClassPath() || signature != "()L" + classPath + ";") return nullptr;
    if (std::find(kMethods.begin(), kMethods.end(), name) == kMethods.end()) return nullptr;
    // The name is captured by copy because the callable can outlive the caller's string.
    return [name] { engine::log("host: %s", name.c_str()); };
}

void StandInActivity::openUrl(const std::string& text) { engine::log("host: openUrl %s", text.c_str()); }

std::string StandInActivity::storedSetting(const std::string& key) const {
    auto it = settings_.find(key);
    // An unset key and one stored empty give the same answer.
    return it == settings_.end() ? "" : it->second;
}

}  // namespace hostcommon
