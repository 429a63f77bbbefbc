/*
 * Settings cross into the page's script as a key and JSON text and come back as one heap string,
 * whose emptiness or first character tells the outcome. Loading a damaged value also runs a save.
 */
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

// Takes ownership: stringToNewUTF8 allocates with malloc, so the text is copied and then freed
// here, and `s` is dead afterwards. Null gives "".
std::string take(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

}  // namespace

std::string settingsJson(const std::map<std::string, std::string>& values) {
    std::string out = "{";
    // Size is 1 only while `out` holds just the brace, so the first pair gets no comma: a=1, b=2
    // gives {"a":"1","b":"2"}.
    for (const auto& [k, v] : values) out += (out.size() > 1 ? "," : "") + engine::jsonString(k) + ":" + engine::jsonString(v);
    return out + "}";
}

std::map<std::string, std::string> LocalStorageSettings::load() {
    std::string got = take(lh_page_settings_read(key_.c_str()));
    if (got.empty()) return {};
    if (got[0] == '!') {
        engine::log("settings: %s: %s, the defaults instead", where().c_str(), got.c_str() + 1);
        // Replaced now, so the damage is reported once and not at every start.
        save(defaults_);
        // Empty, as when nothing is stored; `defaults_` goes only to storage.
        return {};
    }
    // Skips the "=" mark. The view points into `got`, which must outlive the parse.
    hostcommon::SettingsParse parsed = hostcommon::parseSettings(std::string_view(got).substr(1));
    for (const std::string& p : parsed.problems) engine::log("settings: %s: %s", where().c_str(), p.c_str());
    return parsed.values;
}

bool LocalStorageSettings::save(const std::map<std::string, std::string>& values) {
    std::string why = take(lh_page_settings_write(key_.c_str(), settingsJson(values).c_str()));
    if (why.empty()) return true;
    engine::log("settings: cannot write %s (%s)", where().c_str(), why.c_str());
    return false;
}

}  // namespace web
