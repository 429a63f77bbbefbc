// Escaping and cutting of text that leaves the program.
#include "printable.h"

#include <cstdio>

namespace engine {

// Walks text one UTF-8 sequence at a time to decide what may be shown as it is. utf8Length
// measures a sequence, isControl picks out controls, and appendPrintable copies or escapes each
// piece; printable, cut and quoted build on it.
size_t utf8Length(std::string_view s) {
    if (s.empty()) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char c = b[0];
    if (c < 0x80) return 1;
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;   // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) len = 3, lo = 0xA0;
    else if (c == 0xED) len = 3, hi = 0x9F;            // no surrogates
    else if (c >= 0xE1 && c <= 0xEF) len = 3;
    else if (c == 0xF0) len = 4, lo = 0x90;
    else if (c == 0xF4) len = 4, hi = 0x8F;            // nothing above U+10FFFF
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else return 0;
    // The size is tested first, so b[1] is not read past the end.
    if (s.size() < len || b[1] < lo || b[1] > hi) return 0;
    for (size_t k = 2; k < len; ++k)
        if ((b[k] & 0xC0) != 0x80) return 0;
    return len;
}

bool isControl(std::string_view q) {
    if (q.size() == 1) return static_cast<unsigned char>(q[0]) < 0x20 || q[0] == 0x7f;
    // In UTF-8 the C1 controls are C2 80 to C2 9F; C2 A0 is already text.
    return q.size() == 2 && static_cast<unsigned char>(q[0]) == 0xC2 && static_cast<unsigned char>(q[1]) < 0xA0;
}

namespace {
void appendPrintable(std::string& out, std::string_view s, bool keepLines) {
    auto escape = [&](unsigned char c) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    };
    for (size_t i = 0; i < s.size();) {
        const size_t len = utf8Length(s.substr(i));
        // A bad byte is taken alone, so reading resumes right after it: C3 28 gives \xc3 and then
        // "(".
        const std::string_view q = s.substr(i, len ? len : 1);
        if (len == 0 || (isControl(q) && !(keepLines && (q[0] == '\n' || q[0] == '\t'))))
            for (unsigned char c : q) escape(c);
        else
            out.append(q);
        i += q.size();
    }
}
}  // namespace

std::string printable(std::string_view s, bool keepLines) {
    std::string out;
    out.reserve(s.size());
    appendPrintable(out, s, keepLines);
    return out;
}

// limit counts input bytes, so escapes can make the result longer. With limit 4, "abc" and a
// two-byte character stop at 3.
std::string cut(std::string_view s, size_t limit) {
    if (s.size() <= limit) return printable(s);
    // Cut on a character boundary, so the shown part stays text.
    size_t end = 0;
    while (end < limit) {
        size_t len = utf8Length(s.substr(end));
        if (end + (len ? len : 1) > limit) break;
        end += len ? len : 1;
    }
    std::string out = printable(s.substr(0, end));
    out += "... (" + std::to_string(s.size()) + " bytes)";
    return out;
}

std::string quoted(std::string_view s) { return "\"" + cut(s, kQuoteBytes) + "\""; }

}  // namespace engine
