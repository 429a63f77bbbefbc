// The stored settings' text and locale codes.
#include "settings.h"

#include <cctype>
#include <cstdint>

namespace hostcommon {
namespace {

// Returns a view into the caller's text, not a copy. The carriage return of a CRLF line counts as
// space, so such files parse the same. The casts matter: isspace is undefined for negative char
// values.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Bytes from 0x80 up pass, so UTF-8 values are accepted.
bool printableText(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t') return false;
    return true;
}

}  // namespace

SettingsParse parseSettings(std::string_view text) {
    SettingsParse out;
    // Editors on some systems start UTF-8 files with a byte order mark; it is no part of a key.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::map<std::string, int> firstLine;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // A last line without a newline moves pos to the end, which stops the loop.
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        // Sections do not scope keys: the same key under two headings is a repeat.
        if (line.front() == '[' && line.back() == ']') continue;
        size_t eq = line.find('=');
        // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c"; "=x" has an
        // empty key and is refused.
        std::string_view key = eq == std::string_view::npos ? "" : trim(line.substr(0, eq));
        if (key.empty() || !printableText(line)) {
            out.problems.push_back("line " + std::to_string(lineNo) + " is not key=value, ignored");
            continue;
        }
        // The first of a repeated key counts, so a line added below cannot quietly undo it.
        auto [at, added] = firstLine.emplace(std::string(key), lineNo);
        if (!added) {
            out.problems.push_back("line " + std::to_string(lineNo) + " repeats " + std::string(key) + " of line " +
                                   std::to_string(at->second) + ", ignored");
            continue;
        }
        out.values[std::string(key)] = std::string(trim(line.substr(eq + 1)));
    }
    return out;
}

std::string languageCode(std::string_view locale) {
    size_t n = 0;
    while (n < locale.size() && std::isalpha(static_cast<unsigned char>(locale[n]))) ++n;
    // "C" has one letter and "POSIX" five, so neither counts as a language.
    if (n < 2 || n > 3) return "";
    // The letters must end the text or meet a locale separator: "en" and "en_GB" pass, "en1" does
    // not.
    if (n < locale.size() && locale[n] != '_' && locale[n] != '-' && locale[n] != '.' && locale[n] != '@') return "";
    std::string code;
    for (size_t i = 0; i < n; ++i) code += char(std::tolower(static_cast<unsigned char>(locale[i])));
    return code;
}

}  // namespace hostcommon
