// What the game did, as events with simulated time: audio, host calls, HTTP, scene changes and
// log lines. Tests read the events; the desktop host writes them as JSON Lines (--trace).
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using TraceValue = std::variant<std::string, double, bool>;

struct TraceEvent {
    double t = 0;                                   // simulated seconds since start
    std::string ev;                                 // "music.play", "host.call", ...
    std::vector<std::pair<std::string, TraceValue>> fields;
    const TraceValue* field(const std::string& name) const;
    std::string text(const std::string& name) const;   // string field or ""
    double number(const std::string& name) const;      // numeric field or 0
    std::string toJson() const;                        // one line, no newline
};

// `s` as a quoted JSON string, escaped as trace lines are (for a host's own JSON answers).
std::string jsonString(const std::string& s);

class Recorder {
public:
    using Clock = std::function<double()>;
    using Listener = std::function<void(const TraceEvent&)>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    void record(std::string ev, std::vector<std::pair<std::string, TraceValue>> fields = {});
    void addListener(Listener l) { listeners_.push_back(std::move(l)); }
    const std::vector<TraceEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    // Keeps no events in memory (long soaks); listeners still see them.
    void setKeepEvents(bool keep) { keep_ = keep; }

private:
    Clock clock_;
    std::vector<Listener> listeners_;
    std::vector<TraceEvent> events_;
    bool keep_ = true;
};

}  // namespace engine
