// Launch, background and foreground.
#include "app/AppDelegate.h"

#include "engine/director.h"
#include "engine/log.h"
#include "platform/host/host_bridge.h"
#include "screens/HelloWorld.h"

namespace {
engine::Director& director() { return *engine::Director::instance(); }
}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::install() {
    host::setApplicationFactory([] { return std::unique_ptr<engine::Application>(new AppDelegate()); });
}

void AppDelegate::resetGlobals() { resetAppState(); }

bool AppDelegate::onLaunched() {
    engine::Director& d = director();
    d.setProjection2D();
    d.setDesignResolution(480, 320);
    d.setDisplayStats(false);
    d.setAnimationInterval(1.0 / 60);

    // The title decides its own sound state during set-up; the theme then starts at full volume.
    engine::Ref<engine::Scene> title = HelloWorld::scene();
    d.audio().playMusic(kThemeMusic, true);
    d.audio().setEffectsVolume(1);
    d.audio().setMusicVolume(1);
    d.runWithScene(title);
    return true;
}

void AppDelegate::onEnterBackground() {
    engine::Director& d = director();
    d.stopAnimation();
    d.audio().pauseMusic();
    d.audio().pauseAllEffects();
    d.audio().setMusicVolume(0);
}

void AppDelegate::onEnterForeground() {
    engine::Director& d = director();
    d.startAnimation();
    if (music == 1) {
        if (music_radio == 1) {
            // The food room's player may have left one of its songs paused; the theme wins.
            engine::log("in music_radio=1");
            d.audio().playMusic(kThemeMusic, true);
        } else {
            d.audio().resumeMusic();
        }
        d.audio().resumeAllEffects();
        d.audio().setMusicVolume(1);
    } else {
        d.audio().setMusicVolume(0);
    }
}
