// The start every host makes, in one order: the recorder on the host's clock, the trace's
// listener, log lines to the host's own output and into the trace, the game's audio and HTTP
// under the recording wrappers, then the entry points (library load, renderer ready, the trace
// back on the host's clock, the first frame). The host brings what only it can make: the
// renderer, the devices, where lines go.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/services.h"
#include "engine/trace.h"
#include "parents_gate.h"
#include "platform/host/host_bridge.h"
#include "replay.h"

namespace hostcommon {

class Session {
public:
    using Clock = std::function<double()>;
    // `clock`: the host's simulated seconds, the time replay scripts wait on.
    explicit Session(Clock clock);
    ~Session();                                        // lets go of the log sink
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::shared_ptr<engine::Recorder>& recorder() const { return recorder_; }
    void traceTo(engine::Recorder::Listener write) { recorder_->addListener(std::move(write)); }
    // Every log line to `out`, then into the trace as a "log" event.
    void logTo(std::function<void(const std::string& line)> out);
    // The game's audio and HTTP as the trace sees them, and the recorder.
    void recordServices(engine::Services& services, std::shared_ptr<engine::Audio> audio,
                        std::shared_ptr<engine::HttpClient> http) const;
    // Library load and renderer ready; traces then run on the host's clock again (the
    // director's stands still while the game is in the background).
    void startGame(host::HostActivity& activity, int frameWidth, int frameHeight, const engine::Services& services);
    // The first scene on screen before any time passes (a screenshot at 0 s sees it).
    void firstFrame();

private:
    Clock clock_;
    std::shared_ptr<engine::Recorder> recorder_ = std::make_shared<engine::Recorder>();
    bool logging_ = false;
};

// A replay step's point (reference units, 1024 by 768 over the window, origin bottom-left) in
// the view, where the touch dispatcher takes it; the origin without a director.
engine::Vec2 replayPointInView(const ReplayStep& step);
// The game's picture's top-left corner, 48 reference units square, in the view through the same
// mapping, so a replay's `hold 20 750 3` lands in it at any frame shape.
Box replayGameCorner();
// The step as one JSON object for a host that plays steps outside the module:
// {"kind":"down","x":..,"y":..,"finger":..,"line":..,"file":".."}, the point in the view.
std::string replayStepJson(const ReplayStep& step, engine::Vec2 view);

}  // namespace hostcommon
