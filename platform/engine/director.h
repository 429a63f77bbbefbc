// The director: the running scene, scene changes and transitions, the logical window and its
// fit onto the frame, input entry, and the frame step. The host (or a test) owns the clock and
// calls step() with the time since the last frame.
#pragma once
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "context.h"
#include "fit.h"
#include "notification.h"
#include "services.h"
#include "sprite.h"
#include "texture.h"
#include "touch.h"
#include "transition.h"

namespace engine {

class Scheduler;

// Uniform scale by the larger axis ratio, centred; the overflow is cropped.
Viewport fitNoBorder(int frameWidth, int frameHeight, float designWidth, float designHeight);
// The no-border fit inside the frame's safe rectangle (fit.h): the game covers a frame of a safe
// aspect, and the largest centred rectangle of the nearest safe aspect of any other.
Viewport fitSafe(int frameWidth, int frameHeight, float designWidth, float designHeight);

class Director {
public:
    explicit Director(Services services);
    ~Director();

    // The one director of the process, while it exists: the game's way in (the kit and the
    // screens). The engine's own modules never ask for it; they are handed its parts (context()).
    static Director* instance();

    //----------------------------------------------------------------------------------------------
    // [SECTION] Window
    //----------------------------------------------------------------------------------------------
    void setFrameSize(int width, int height);           // pixels; re-fits the window
    Size frameSize() const;
    void setDesignResolution(float width, float height); // no-border policy
    Size windowSize() const;                             // 480 by 320 once set
    const Viewport& viewport() const;
    Vec2 viewToWindow(Vec2 view) const;                  // origin top-left -> bottom-left
    Vec2 windowToView(Vec2 window) const;
    void setAnimationInterval(double seconds);
    double animationInterval() const;
    void setDisplayStats(bool on);
    void setProjection2D();

    //----------------------------------------------------------------------------------------------
    // [SECTION] Scenes
    //----------------------------------------------------------------------------------------------
    void runWithScene(Ref<Scene> scene);
    void replaceScene(Ref<Scene> scene);                 // at once (at the start of next frame)
    void replaceScene(Ref<Scene> scene, TransitionKind kind, float duration);
    void pushScene(Ref<Scene> scene);
    void popScene();
    void popToRootScene();
    void end();
    void pause();                                        // timers and actions stop
    void resume();
    bool isPaused() const;
    Scene* runningScene() const;                         // a transition while one runs
    Scene* presentedScene() const;                       // the real scene (incoming during a transition)
    bool inTransition() const;

    //----------------------------------------------------------------------------------------------
    // [SECTION] Frame loop
    //----------------------------------------------------------------------------------------------
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;
    // One frame: HTTP completions, pending scene change, actions, updates and timers, then
    // drawing. Does nothing while the animation is stopped.
    void step(float dt);
    void drawScene();
    double time() const;                                 // simulated seconds stepped so far
    unsigned long frameCount() const;
    // Graphics context recreated: backend copies of every texture are remade on use.
    void reloadTextures();

    //----------------------------------------------------------------------------------------------
    // [SECTION] Input
    //----------------------------------------------------------------------------------------------
    TouchDispatcher& touches();
    void backKey();                                       // to the layers that enabled it

    //----------------------------------------------------------------------------------------------
    // [SECTION] Services
    //----------------------------------------------------------------------------------------------
    Scheduler& scheduler();
    TextureCache& textures();
    SpriteFrameCache& spriteFrames();
    NotificationCenter& notifications();
    Renderer& renderer();
    Audio& audio();
    HttpClient& http();
    Fonts& fonts();
    HostServices& host();
    Recorder* recorder();                                 // may be null
    std::mt19937& random();                               // seeded; setRandomSeed for replays
    void setRandomSeed(unsigned seed);
    const Services& services() const;
    // The parts above in one, as the engine's modules are handed them.
    Context& context();

    struct State;
private:
    std::unique_ptr<State> state_;
};

}  // namespace engine
