// The bridge to the host activity (on a phone, a Java activity; here the desktop host) and the
// native entry points the host calls. The game tells the host which screen is showing through
// five static methods of the activity class, found by class path, name and signature.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/application.h"
#include "engine/services.h"

namespace host {

// What the host side offers. The desktop host implements it; tests use a recording one.
class HostActivity {
public:
    virtual ~HostActivity() = default;
    using StaticMethod = std::function<void()>;
    // Null when the class has no such method.
    virtual StaticMethod findStaticMethod(const std::string& classPath, const std::string& name,
                                          const std::string& signature) = 0;
    virtual void openUrl(const std::string& text) = 0;
    virtual std::string storedSetting(const std::string& key) const = 0;
    virtual std::string deviceLanguage() const = 0;
    // A message for registered receivers (the game registers none).
    virtual void postMessage(const std::string& message) {}
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Build settings
//--------------------------------------------------------------------------------------------------
const std::string& activityClassPath();      // e.g. "org/littlehooves/game/HostActivity"

//--------------------------------------------------------------------------------------------------
// [SECTION] Native entry points (called by the host)
//--------------------------------------------------------------------------------------------------
using ApplicationFactory = std::function<std::unique_ptr<engine::Application>()>;
void setApplicationFactory(ApplicationFactory factory);
// Library load: stores the host handle and reports the native interface version (1.4).
int onLibraryLoad(HostActivity* activity);
constexpr int kNativeInterfaceVersion = 0x00010004;
// Renderer ready with the surface size. First time: the director is created with the services,
// the frame size set, and the application created and run. Later (context recreated): every
// texture is reloaded, "event_come_to_foreground" is posted, no scene is rebuilt.
void onRendererReady(int width, int height, engine::Services services);
void onSurfaceResized(int width, int height);
void onPause();                               // the application went to the background
void onResume();                              // and came back
void onFrame(float dt);
void onBackKey();
void onMessage(const std::string& message);   // the message bridge: no receivers
void shutdown();                              // destroys the application and the director
engine::Application* application();

//--------------------------------------------------------------------------------------------------
// [SECTION] Calls the game makes
//--------------------------------------------------------------------------------------------------
// Looks the method up with signature "()L<class path>;" and calls it; a missing method writes a
// debug line naming it and the call is skipped.
void callStaticMethod(const std::string& name);
void openUrl(const std::string& text);

// Adapts the stored host activity to the engine's host services.
std::shared_ptr<engine::HostServices> makeHostServices();

}  // namespace host
