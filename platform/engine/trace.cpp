// Trace events: lookup helpers, the JSON Lines form, and the recorder's clocked log.
#include "trace.h"

#include <cmath>
#include <cstdio>

#include "printable.h"

namespace engine {
namespace {
// Valid JSON whatever the bytes: controls as \u00XX, bytes that are no UTF-8 as the text
// "\xNN" (as the log writes them), so one bad file name cannot make a line unreadable.
void appendJsonString(std::string& out, const std::string& s) {
    out += '"';
    // Each pass consumes one whole UTF-8 sequence, or a single byte when utf8Length gives 0, so
    // the loop moves on and a bad byte costs only itself.
    for (size_t i = 0; i < s.size();) {
        const std::string_view rest = std::string_view(s).substr(i);
        const size_t len = utf8Length(rest);
        char buf[8];
        if (len == 0) {
            // Two backslashes go out, so a JSON reader gets one back as plain text: byte 0xff is
            // written as \\xff, five characters that fit buf with the terminator.
            std::snprintf(buf, sizeof buf, "\\\\x%02x", static_cast<unsigned char>(s[i]));
            out += buf;
            ++i;
            continue;
        }
        const std::string_view q = rest.substr(0, len);
        const char c = q[0];
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (isControl(q)) {
            const unsigned code = len == 1 ? static_cast<unsigned char>(c) : static_cast<unsigned char>(q[1]);
            std::snprintf(buf, sizeof buf, "\\u%04x", code);
            out += buf;
        } else {
            out.append(q);
        }
        i += len;
    }
    out += '"';
}

// JSON has no NaN or infinity, so those become null. Whole values below 1e15 print without
// exponent or fraction (1200000 stays 1200000); the rest keep six significant digits, so
// 3.14159265 becomes 3.14159.
void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) { out += "null"; return; }
    char buf[32];
    if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", v);
    else std::snprintf(buf, sizeof buf, "%.6g", v);
    out += buf;
}
}  // namespace

std::string jsonString(const std::string& s) {
    std::string out;
    appendJsonString(out, s);
    return out;
}

const TraceValue* TraceEvent::field(const std::string& name) const {
    for (auto& [k, v] : fields)
        if (k == name) return &v;
    return nullptr;
}

// A missing field and one of another type look alike here; use field() where the difference
// matters. number() follows the same rule, so a bool field reads as 0.
std::string TraceEvent::text(const std::string& name) const {
    auto* v = field(name);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return "";
}

double TraceEvent::number(const std::string& name) const {
    auto* v = field(name);
    if (v && std::holds_alternative<double>(*v)) return std::get<double>(*v);
    return 0;
}

std::string TraceEvent::toJson() const {
    std::string out = "{\"t\":";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", t);
    out += buf;
    out += ",\"ev\":";
    appendJsonString(out, ev);
    for (auto& [k, v] : fields) {
        out += ',';
        appendJsonString(out, k);
        out += ':';
        if (auto* s = std::get_if<std::string>(&v)) appendJsonString(out, *s);
        else if (auto* d = std::get_if<double>(&v)) appendNumber(out, *d);
        else out += std::get<bool>(v) ? "true" : "false";
    }
    out += '}';
    return out;
}

// Without a clock the time is 0. Listeners run before the event is stored, because storing moves
// it out of e; during the call events() does not yet hold it.
void Recorder::record(std::string ev, std::vector<std::pair<std::string, TraceValue>> fields) {
    TraceEvent e;
    e.t = clock_ ? clock_() : 0;
    e.ev = std::move(ev);
    e.fields = std::move(fields);
    for (auto& l : listeners_) l(e);
    if (keep_) events_.push_back(std::move(e));
}

}  // namespace engine
