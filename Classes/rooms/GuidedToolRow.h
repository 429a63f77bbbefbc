// The guided tool row of the care and treatment rooms: one button a tool along the bottom of
// the room, slid in from the left. Only the tool whose turn it is takes a touch: the others are
// disabled and dimmed until released; a taken tool's button hides while the tool is in the
// hand, and a finished tool's button stays dimmed. The buttons fire on touch-down and the row
// never drags. A button's tag is 10 times (tool + 1).
#pragma once
#include <functional>
#include <span>
#include <vector>

#include "kit/TamArray.h"
#include "kit/TamButtonImage.h"
#include "kit/TamScrollview.h"
#include "kit/TamTimer.h"

class GuidedToolRow {
public:
    // The buttons of the files in row order, scaled to the window, all disabled, the first at
    // full opacity and the rest dimmed, in a row added to `room` at z that starts off-screen and
    // slides in to the reference point (inX, 50) after 1 s. A touched button calls onTake with
    // its tool. False when the row could not be made; the buttons are kept even then.
    bool build(engine::Node* room, std::span<const char* const> files, std::function<void(int tool)> onTake,
               float inX, int z);

    static int tagOf(int tool) { return 10 * (tool + 1); }
    // The tool of a button, -1 for anything else.
    static int toolOf(const engine::Node* sender);

    // The tool's home: the row's position taken as a point in the button's own space, then in
    // the room's (window units). Tools fly back there.
    void captureHome(int tool);
    void take(int tool);        // the tool is in the hand: its button hides
    void retire(int tool);      // done: dimmed, disabled, shown again
    void release(int tool);     // its turn: enabled, full opacity
    // Stops the row and moves it to the reference point after `after` seconds.
    void slide(float after, float seconds, float x, float y);
    // The button's z within the row.
    void raise(int tool, int z);

    std::vector<TamButtonImage*> button;   // by tool, owned through the row
    std::vector<engine::Vec2> home;        // by tool, window units, (0, 0) until captured
    TamScroll* row = nullptr;              // null when it could not be made

private:
    engine::Node* room_ = nullptr;
    std::function<void(int)> onTake_;
    engine::Ref<TamArray> items_;          // keeps the buttons even without a row
};
