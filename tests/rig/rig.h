// The scenario rig: boots the whole game through the native entry points with recording audio,
// host, HTTP and log and a null renderer, steps simulated time in 1/60 s frames and injects
// touches in reference coordinates (1024 by 768, origin bottom-left) through the real view
// conversion and dispatch.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/trace.h"

namespace rig {

struct Options {
    int frameWidth = 960, frameHeight = 640;            // the frame the window is fitted to
    std::map<std::string, std::string> settings;        // the host's stored settings
    std::string deviceLanguage = "en";
    std::string analyticsEndpoint;                      // empty: nothing is sent
    bool realHttp = false;                              // libcurl instead of the recording fake
    std::string assetDir;                               // empty: the built asset set
    unsigned randomSeed = 1;
    std::shared_ptr<engine::Renderer> renderer;         // null: the null renderer
    std::shared_ptr<engine::ImageDecoder> decoder;      // null: pictures decode on the frame loop
};

class Game {
public:
    explicit Game(Options options = {});
    ~Game();

    // ---- Time ----------------------------------------------------------------------------
    void advance(double seconds);                       // whole 1/60 s frames
    void frames(int count = 1);
    double now() const;

    // ---- Input (reference coordinates) ---------------------------------------------------
    void tap(float x, float y);
    void down(float x, float y, int finger = 0);
    void move(float x, float y, int finger = 0);
    void up(float x, float y, int finger = 0);
    void cancel(float x, float y, int finger = 0);
    // down, `steps` moves along the line over `seconds`, up
    void drag(float x1, float y1, float x2, float y2, double seconds, int steps = 10);
    void back();
    void background();
    void foreground();
    void recreateContext();                             // renderer-ready again (second branch)
    void resizeFrame(int width, int height);

    // ---- Screens without the way there ---------------------------------------------------
    // Room `page` (1 bed .. 6 treatment) through the scene creation and fade room selection
    // uses, without the title and room selection before it; returns on the frame the room is
    // presented (its fade has just begun). Room tests start here, so the title's timing is
    // not theirs.
    void openRoom(int page);
    // Room selection on `page`, at once.
    void openRoomSelection(int page);
    // Frames until `screen` is presented and no transition runs (it takes touches); false
    // after `limit` simulated seconds. For tests that go from screen to screen on purpose
    // without depending on how long each fade lasts.
    bool settleOn(const std::string& screen, double limit = 10);

    // ---- HTTP (the recording fake; with realHttp these see nothing) -----------------------
    int pendingRequests() const;                        // sent and not answered
    // Answers the oldest pending request; its completion runs on the next frame. False when
    // nothing is pending.
    bool answerRequest(long statusCode, const std::string& body = "");
    bool failRequest(const std::string& error = "Couldn't connect to server");

    // ---- What is showing -----------------------------------------------------------------
    engine::Director& director();
    engine::Scene* scene() const;                       // the presented scene
    engine::Node* screen() const;                       // the scene's layer (first child)
    std::string screenName() const;                     // its class name, "" if none
    template <class T> T* screenAs() const { return dynamic_cast<T*>(screen()); }

    // ---- What happened -------------------------------------------------------------------
    const std::vector<engine::TraceEvent>& events() const;
    std::vector<engine::TraceEvent> eventsNamed(const std::string& ev) const;
    std::vector<std::string> effects() const;           // files of effect.play, in order
    std::vector<std::string> hostCalls() const;         // methods of host.call, in order
    std::vector<std::string> logs() const;
    bool logged(const std::string& text) const;         // some log line contains the text
    void clearEvents();

    struct Impl;
private:
    std::unique_ptr<Impl> impl_;
};

// Reference point to view coordinates of the current frame (for tests of conversion).
engine::Vec2 referenceToView(engine::Director& director, float x, float y);

}  // namespace rig
