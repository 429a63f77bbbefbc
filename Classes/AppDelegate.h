// The application object: launch, background and foreground, and the three integers the screens
// share. Nothing is stored between runs; the globals start from their initial values.
#pragma once
#include <memory>

#include "engine/application.h"

extern int music;          // 1 sound on, 0 off
extern int music_radio;    // 1 once the food room's player was paused
extern int level_select;   // room selection page, 1..6

class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool onLaunched() override;          // sets up the window and runs the title scene
    void onEnterBackground() override;
    void onEnterForeground() override;

    // Hands this class to the native entry points (host::setApplicationFactory).
    static void install();
    // Back to the initial values, for a new run in the same process (tests).
    static void resetGlobals();
};

// The background theme every screen returns to.
inline constexpr const char* kThemeMusic = "background ponny care.ogg";
