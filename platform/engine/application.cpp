// The application base: the one instance, the language decision and open-URL through the host.
#include "application.h"

#include <cctype>

#include "services.h"
#include "log.h"

namespace engine {

namespace {
Application* gApp = nullptr;

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// A whole decimal integer, or nothing.
bool toInt(const std::string& s, long& out) {
    // Spaces around the number are accepted, but more than nine characters are refused, so stol
    // below cannot overflow a long: " 10 " gives 10, "1234567890" gives nothing. On failure out
    // keeps its old value.
    std::string t = trimmed(s);
    if (t.empty() || t.size() > 9) return false;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    out = std::stol(t);
    return true;
}

// Compares the leading letters in lower case, so "pt-BR" and "PT_br" both stop at the separator
// and match "pt". The whole run of letters must match: "eng" gives Other, as does an empty code.
Language fromCode(const std::string& code) {
    std::string c;
    for (char ch : trimmed(code)) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) break;
        c += char(std::tolower(static_cast<unsigned char>(ch)));
    }
    static const std::pair<const char*, Language> table[] = {
        {"en", Language::English}, {"zh", Language::Chinese}, {"fr", Language::French},
        {"it", Language::Italian}, {"de", Language::German}, {"es", Language::Spanish},
        {"ru", Language::Russian}, {"ko", Language::Korean}, {"ja", Language::Japanese},
        {"hu", Language::Hungarian}, {"pt", Language::Portuguese}, {"ar", Language::Arabic},
    };
    for (auto& [k, v] : table)
        if (c == k) return v;
    return Language::Other;
}
}  // namespace

Application::Application() {
    if (gApp) log("application: a second application replaces the first as the instance");
    gApp = this;
}

Application::~Application() {
    // An older application destroyed after a newer one has registered must leave the newer pointer
    // in place.
    if (gApp == this) gApp = nullptr;
}

Application* Application::instance() { return gApp; }

Language Application::currentLanguage() const {
    if (!host_) return Language::English;
    HostServices& host = *host_;
    long manual = 0, tag = 0;
    // Both settings have to parse before the manual choice counts; if either fails, the device
    // language decides. A tag that parses but is not listed, such as 5, gives Other and does not
    // fall back to the device.
    if (toInt(host.storedSetting("IsSeTLanguageManually"), manual) && manual == 1 &&
        toInt(host.storedSetting("LanguageTag"), tag)) {
        switch (tag) {
        case 3: return Language::Spanish;
        case 4: return Language::Russian;
        case 6: return Language::Japanese;
        case 10: return Language::English;
        default: return Language::Other;
        }
    }
    return fromCode(host.deviceLanguage());
}

void Application::openUrl(const std::string& text) {
    if (host_) host_->openUrl(text);
}

// The result reads like a process exit status: 0 when onLaunched succeeded, 1 when it refused.
int Application::run() { return onLaunched() ? 0 : 1; }

}  // namespace engine
