// The application object: launch, background and foreground. It starts the title, so it sits
// above the screens; what they share lives in app/AppState.h.
#pragma once
#include <memory>

#include "app/AppState.h"
#include "engine/application.h"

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
