// Window events as the game's input, on synthetic SDL events (no display needed): every touch
// arrives once and in frame pixels, keys and minimising mean what they should, focus nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "window_input.h"

namespace {

using Phase = hostcommon::InputSink::Phase;

// Turns the sink calls into strings in the order they arrive, so a test can compare one whole
// list. An extra, missing or reordered call then fails the comparison, which is how the tests
// prove that some events produce nothing.
struct Recorded : hostcommon::InputSink {
    std::vector<std::string> calls;
    void touch(Phase p, int finger, float x, float y) override {
        std::ostringstream s;
        // Phases other than Began and Moved print as "ended". Whole-number floats print without a
        // decimal point, so a touch at 200.0, 100.0 reads "200,100" in the expected lists.
        s << (p == Phase::Began ? "began" : p == Phase::Moved ? "moved" : "ended") << " " << finger << " " << x
          << "," << y;
        calls.push_back(s.str());
    }
    void back() override { calls.push_back("back"); }
    void background() override { calls.push_back("background"); }
    void foreground() override { calls.push_back("foreground"); }
    void resized() override { calls.push_back("resized"); }
    void toggleFullscreen() override { calls.push_back("fullscreen"); }
    void deviceReset() override { calls.push_back("reset"); }
    void quit() override { calls.push_back("quit"); }
    // The enum's number goes into the text; the chord test builds its expected strings by the same
    // conversion, so renumbering the keys breaks nothing here.
    void key(hostcommon::HostKey k) override { calls.push_back("key " + std::to_string(int(k))); }
    void audioDeviceAdded() override { calls.push_back("audio device"); }
};

// The default which of 0 stands for a real mouse. Passing SDL_TOUCH_MOUSEID instead marks a click
// that SDL made up from a touch.
SDL_Event button(Uint32 type, int x, int y, Uint32 which = 0, Uint8 b = SDL_BUTTON_LEFT) {
    // SDL_Event is a union, so it is zeroed first and whatever a helper does not set reads as 0.
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = b;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse's window points.
// The default device only has to differ from SDL_MOUSE_TOUCHID, which marks a touch made up from
// the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event key(SDL_Keycode k, bool repeat = false, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}
SDL_Event window(Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    return e;
}

TEST(WindowInput, MouseAndFingersArriveOnceInFramePixels) {
    Recorded sink;
    desktop::WindowInput input(sink);
    // A HiDPI window: 480 by 320 points, 960 by 640 pixels.
    input.setSizes(480, 320, 960, 640);
    for (const SDL_Event& e : {
             // The events go through one WindowInput in this order, and the order matters: a
             // motion counts only while its button or finger is down. The mouse copy of finger 41
             // sits at 240,80 points, the very 480,160 pixels of the finger, so letting it through
             // would show as a second touch at the same place.
             motion(5, 5),                                            // hovering: nothing
             button(SDL_MOUSEBUTTONDOWN, 100, 50),
             button(SDL_MOUSEBUTTONDOWN, 100, 50, 0, SDL_BUTTON_RIGHT), // other buttons: nothing
             motion(110, 60),
             button(SDL_MOUSEBUTTONUP, 120, 70),
             motion(130, 80),                                         // released: nothing
             finger(SDL_FINGERDOWN, 41, 0.5f, 0.25f),
             button(SDL_MOUSEBUTTONDOWN, 240, 80, SDL_TOUCH_MOUSEID), // SDL's copy of the touch
             finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f),
             finger(SDL_FINGERDOWN, 41, 0.5f, 0.25f),                 // repeated down: nothing
             finger(SDL_FINGERMOTION, 41, 0.75f, 0.5f),
             finger(SDL_FINGERUP, 41, 0.75f, 0.5f),
             finger(SDL_FINGERUP, 42, 0.1f, 0.1f),
             finger(SDL_FINGERMOTION, 41, 0.8f, 0.5f),                // lifted: nothing
             finger(SDL_FINGERDOWN, 3, 0.2f, 0.2f, SDL_MOUSE_TOUCHID), // the mouse's copy
         })
        input.handle(e);
    // Mouse points are scaled by 960/480 and 640/320, so 100,50 becomes 200,100. Finger fractions
    // are multiplied by the pixel size: 0.5 of 960 and 0.25 of 640 give 480,160. The mouse is
    // finger 0, while SDL's ids 41 and 42 come out as 1 and 2, and 42 keeps its number after 41
    // has lifted.
    const std::vector<std::string> expected = {
        "began 0 200,100", "moved 0 220,120", "ended 0 240,140",
        "began 1 480,160", "began 2 96,64", "moved 1 720,320", "ended 1 720,320", "ended 2 96,64",
    };
    EXPECT_EQ(sink.calls, expected);
}

TEST(WindowInput, KeysAndWindowEvents) {
    Recorded sink;
    desktop::WindowInput input(sink);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    // Thirteen events go in and nine calls come out. The repeated Escape, the space bar and the
    // two focus changes leave no trace, so holding Escape goes back once.
    for (const SDL_Event& e : {
             key(SDLK_ESCAPE), key(SDLK_ESCAPE, true), key(SDLK_BACKSPACE), key(SDLK_AC_BACK), key(SDLK_SPACE),
             key(SDLK_F11), window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_MINIMIZED),
             window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_FOCUS_GAINED),
             window(SDL_WINDOWEVENT_SIZE_CHANGED), reset, quit,
         })
        input.handle(e);
    const std::vector<std::string> expected = {"back", "back", "back", "fullscreen", "background",
                                               "foreground", "resized", "reset", "quit"};
    EXPECT_EQ(sink.calls, expected);
}

// The chords the child lock cares about arrive as keys once the keyboard is grabbed; the same
// letters without their modifiers are nothing. A plugged-in output device is told, a microphone not.
TEST(WindowInput, ChordsAndAudioDevices) {
    Recorded sink;
    desktop::WindowInput input(sink);
    SDL_Event output{}, capture{};
    output.type = capture.type = SDL_AUDIODEVICEADDED;
    capture.adevice.iscapture = 1;
    using K = hostcommon::HostKey;
    // The bare F4 and Q, P with Ctrl but without Alt, the auto-repeated Ctrl+Q and the capture
    // device must stay silent, which leaves five calls from ten events. Right Ctrl serves for Q
    // and left Ctrl for P, so a check for one side's modifier bit alone would fail.
    for (const SDL_Event& e : {key(SDLK_F4, false, KMOD_LALT), key(SDLK_F4), key(SDLK_q, false, KMOD_RCTRL), key(SDLK_q),
                               key(SDLK_p, false, KMOD_LCTRL | KMOD_LALT), key(SDLK_p, false, KMOD_LCTRL),
                               key(SDLK_LGUI), key(SDLK_q, true, KMOD_LCTRL), output, capture})
        input.handle(e);
    auto k = [](K key) { return "key " + std::to_string(int(key)); };
    EXPECT_EQ(sink.calls, (std::vector<std::string>{k(K::AltF4), k(K::CtrlQ), k(K::Parents), k(K::Super), "audio device"}));
}

}  // namespace
