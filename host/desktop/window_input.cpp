/*
 * Translates each SDL event into at most one call on the input sink, which is held by reference
 * and must outlive this object. Mouse and touch positions are scaled with the sizes last given to
 * setSizes, so those must be current before events are handled. A pressed flag for the mouse and a
 * map of live fingers make sure that a move or an end goes out only after its begin.
 */
#include "window_input.h"

#include <algorithm>

namespace desktop {

void WindowInput::setHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // By default SDL lets Alt+Tab through a keyboard grab, minimising the window: under the
    // child lock that was the way out.
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
}

void WindowInput::setSizes(int windowWidth, int windowHeight, int frameWidth, int frameHeight) {
    // At least 1, because mouse() divides by the window size; a zero size would otherwise break
    // the scaling.
    windowW_ = std::max(1, windowWidth);
    windowH_ = std::max(1, windowHeight);
    frameW_ = std::max(1, frameWidth);
    frameH_ = std::max(1, frameHeight);
}

void WindowInput::mouse(hostcommon::InputSink::Phase phase, int x, int y) {
    // Points to pixels: in a window 800 wide with a frame 1600 wide, x 400 becomes 400 * 1600 /
    // 800 = 800.
    sink_.touch(phase, kMouseFinger, x * float(frameW_) / float(windowW_), y * float(frameH_) / float(windowH_));
}

void WindowInput::handle(const SDL_Event& e) {
    using Phase = hostcommon::InputSink::Phase;
    switch (e.type) {
    case SDL_QUIT: sink_.quit(); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        // The call carries no size, and the scale here stays as it was until setSizes is called
        // again.
        case SDL_WINDOWEVENT_SIZE_CHANGED: sink_.resized(); break;
        case SDL_WINDOWEVENT_MINIMIZED: sink_.background(); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: sink_.foreground(); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN: {
        // A held key counts once, so holding Escape goes back a single step.
        if (e.key.repeat) break;
        Uint16 mod = e.key.keysym.mod;
        bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
        switch (e.key.keysym.sym) {
        case SDLK_ESCAPE: case SDLK_BACKSPACE: case SDLK_AC_BACK: sink_.back(); break;
        case SDLK_F11: sink_.toggleFullscreen(); break;
        case SDLK_F4: if (alt) sink_.key(hostcommon::HostKey::AltF4); break;
        case SDLK_q: if (ctrl) sink_.key(hostcommon::HostKey::CtrlQ); break;
        case SDLK_p: if (ctrl && alt) sink_.key(hostcommon::HostKey::Parents); break;
        case SDLK_LGUI: case SDLK_RGUI: sink_.key(hostcommon::HostKey::Super); break;
        default: break;
        }
        break;
    }
    case SDL_AUDIODEVICEADDED:
        if (!e.adevice.iscapture) sink_.audioDeviceAdded();
        break;
    case SDL_RENDER_DEVICE_RESET: sink_.deviceReset(); break;
    case SDL_MOUSEBUTTONDOWN:
        // A second left press while one is down is dropped, since both would share kMouseFinger.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
        mouseDown_ = true;
        mouse(Phase::Began, e.button.x, e.button.y);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        mouse(Phase::Moved, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        mouse(Phase::Ended, e.button.x, e.button.y);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Mouse-made touches (SDL_MOUSE_TOUCHID) are the mouse again.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        // SDL gives touches as fractions of the window, so only the frame size matters: 0.5 of
        // 1600 is 800.
        float x = e.tfinger.x * frameW_, y = e.tfinger.y * frameH_;
        auto it = fingers_.find(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            if (it != fingers_.end()) break;
            // Ids count up from 1, clear of the mouse's 0, and are not reused after a finger
            // lifts.
            int id = nextFinger_++;
            fingers_[e.tfinger.fingerId] = id;
            sink_.touch(Phase::Began, id, x, y);
        } else if (it != fingers_.end()) {
            // Copied first, as the erase below invalidates the iterator.
            int id = it->second;
            if (e.type == SDL_FINGERUP) fingers_.erase(it);
            sink_.touch(e.type == SDL_FINGERMOTION ? Phase::Moved : Phase::Ended, id, x, y);
        }
        break;
    }
    default: break;
    }
}

}  // namespace desktop
