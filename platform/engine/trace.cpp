// Trace events: lookup helpers, the JSON Lines form, and the recorder's clocked log.
#include "trace.h"

#include <cmath>
#include <cstdio>

namespace engine {
namespace {
void appendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) { out += "null"; return; }
    char buf[32];
    if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", v);
    else std::snprintf(buf, sizeof buf, "%.6g", v);
    out += buf;
}
}  // namespace

const TraceValue* TraceEvent::field(const std::string& name) const {
    for (auto& [k, v] : fields)
        if (k == name) return &v;
    return nullptr;
}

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

void Recorder::record(std::string ev, std::vector<std::pair<std::string, TraceValue>> fields) {
    TraceEvent e;
    e.t = clock_ ? clock_() : 0;
    e.ev = std::move(ev);
    e.fields = std::move(fields);
    for (auto& l : listeners_) l(e);
    if (keep_) events_.push_back(std::move(e));
}

}  // namespace engine
