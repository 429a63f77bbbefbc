// The window factors that turn reference points (1024 by 768, origin bottom-left) into window
// units. They are read from the director on every call, never cached.
#pragma once
#include "engine/director.h"

struct TamWindow {
    static engine::Size size() { return engine::Director::instance()->windowSize(); }
    static float fx() { return size().width / 1024.0f; }           // horizontal factor
    static float fy() { return size().height / 768.0f; }           // vertical factor
    static float fs() { return (fx() + fy()) / 2.0f; }             // mean factor, for buttons
    static engine::Vec2 point(float x, float y) { return {x * fx(), y * fy()}; }
    static float x(float x) { return x * fx(); }
    static float y(float y) { return y * fy(); }
};
