#include "web_settings.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/log.h"
#include "engine/trace.h"

// "" nothing stored, "=" then key=value lines, "!" then why the value cannot be used.
EM_JS(char*, lh_page_settings_read, (const char* key), {
    return stringToNewUTF8(window.lhParents ? window.lhParents.readStored(UTF8ToString(key)) : "");
});
// "" written, else why not.
EM_JS(char*, lh_page_settings_write, (const char* key, const char* json), {
    return stringToNewUTF8(window.lhParents ? window.lhParents.writeStored(UTF8ToString(key), UTF8ToString(json))
                                            : "no page to keep it");
});

namespace web {
namespace {

std::string take(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

}  // namespace

std::string settingsJson(const std::map<std::string, std::string>& values) {
    std::string out = "{";
    for (const auto& [k, v] : values) out += (out.size() > 1 ? "," : "") + engine::jsonString(k) + ":" + engine::jsonString(v);
    return out + "}";
}

std::map<std::string, std::string> LocalStorageSettings::load() {
    std::string got = take(lh_page_settings_read(kKey));
    if (got.empty()) return {};
    if (got[0] == '!') {
        engine::log("settings: %s: %s, the defaults instead", where().c_str(), got.c_str() + 1);
        // Replaced now, so the damage is reported once and not at every start.
        save(defaults_);
        return {};
    }
    hostcommon::SettingsParse parsed = hostcommon::parseSettings(std::string_view(got).substr(1));
    for (const std::string& p : parsed.problems) engine::log("settings: %s: %s", where().c_str(), p.c_str());
    return parsed.values;
}

bool LocalStorageSettings::save(const std::map<std::string, std::string>& values) {
    std::string why = take(lh_page_settings_write(kKey, settingsJson(values).c_str()));
    if (why.empty()) return true;
    engine::log("settings: cannot write %s (%s)", where().c_str(), why.c_str());
    return false;
}

LayeredSettings layerSettings(const std::map<std::string, std::string>& system,
                              const std::map<std::string, std::string>& user) {
    LayeredSettings out;
    if (auto it = system.find("Locked"); it != system.end()) {
        const std::string& list = it->second;
        for (size_t at = 0; at <= list.size();) {
            size_t comma = std::min(list.find(',', at), list.size());
            std::string key = list.substr(at, comma - at);
            key.erase(0, key.find_first_not_of(" \t"));
            key.erase(key.find_last_not_of(" \t") + 1);
            if (!key.empty()) out.locked.insert(key);
            at = comma + 1;
        }
    }
    for (const auto& [k, v] : system)
        if (k != "Locked") out.values[k] = v;
    for (const auto& [k, v] : user)
        if (!out.locked.count(k)) out.values[k] = v;
    return out;
}

}  // namespace web
