/*
 * Answers the game's calls to its host from a settings map and language fixed at construction;
 * method calls and URLs only reach the engine log.
 */
#include "desktop_activity.h"

#include <algorithm>
#include <array>

#include "engine/log.h"

namespace desktop {

// The map is a copy, so preferences the parents save during the run don't reach storedSetting.
DesktopActivity::DesktopActivity(std::map<std::string, std::string> settings, std::string language)
    : settings_(std::move(settings)), language_(std::move(language)) {}

// The signature must take no arguments and return the class itself: for a/B, "()La/B;".
host::HostActivity::StaticMethod DesktopActivity::findStaticMethod(const std::string& classPath,
                                                                   const std::string& name,
                                                                   const std::string& signature) {
    static constexpr std::array<const char*, 5> kMethods = {"mainScreenTrue", "mainScreenFalse", "showMore",
                                                            "hideMore", "getInstance"};
    // Like a class lookup on the phone: the class, the name and the signature must all match.
    if (classPath != host::activityClassPath() || signature != "()L" + classPath + ";") return nullptr;
    if (std::find(kMethods.begin(), kMethods.end(), name) == kMethods.end()) return nullptr;
    // Captures the name by value, because the callable can outlive the caller's string.
    return [name] { engine::log("host: %s", name.c_str()); };
}

void DesktopActivity::openUrl(const std::string& text) { engine::log("host: openUrl %s", text.c_str()); }

std::string DesktopActivity::storedSetting(const std::string& key) const {
    auto it = settings_.find(key);
    // A missing key and one stored empty look the same to the caller.
    return it == settings_.end() ? "" : it->second;
}

}  // namespace desktop
