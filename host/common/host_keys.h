// The keys and requests the desktop host acts on, and their names in replay scripts. Header
// only and free of SDL, so the replay parser stays a pure function its fuzzer builds alone.
#pragma once
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace hostcommon {

// Keys and requests that matter to the host besides the back key and F11.
enum class HostKey {
    Back,         // Escape, Backspace, the Android back key
    Fullscreen,   // F11
    AltF4,        // what a window manager turns into a close request (it arrives under a keyboard grab)
    CtrlQ,
    Super,        // the desktop's own key (menus, overview)
    Parents,      // ctrl+alt+p: the parents' gate, for parents with a keyboard
    Other,
};

// "Escape", "F11", "alt+F4", "ctrl+q", "super", "ctrl+alt+p"; case does not matter. Any other
// plain key or chord ("a", "shift+x") is Other: a key the host does nothing with.
inline std::optional<HostKey> hostKeyFromName(std::string_view name) {
    static const std::pair<const char*, HostKey> names[] = {
        {"escape", HostKey::Back},  {"esc", HostKey::Back},         {"backspace", HostKey::Back},
        {"ac_back", HostKey::Back}, {"f11", HostKey::Fullscreen},   {"alt+f4", HostKey::AltF4},
        {"ctrl+q", HostKey::CtrlQ}, {"super", HostKey::Super},      {"ctrl+alt+p", HostKey::Parents},
    };
    std::string n;
    for (char c : name) n += char(std::tolower(static_cast<unsigned char>(c)));
    for (auto [k, v] : names)
        if (n == k) return v;
    bool plain = !n.empty() && n.size() <= 32 && std::all_of(n.begin(), n.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '_';
    });
    if (plain) return HostKey::Other;
    return std::nullopt;
}

}  // namespace hostcommon
