// The director: the running scene, scene changes and transitions, the logical window and its
// fit onto the frame, input entry, and the frame step. The host (or a test) owns the clock and
// calls step() with the time since the last frame.
#pragma once
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

    // The one director of the process, while it exists; the kit and the screens reach the
    // engine through it.
    static Director* instance();

    // ---- Window ---------------------------------------------------------------------------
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

    // ---- Scenes ---------------------------------------------------------------------------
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

    // ---- Frame loop -----------------------------------------------------------------------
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

    // ---- Input ----------------------------------------------------------------------------
    TouchDispatcher& touches();
    void backKey();                                       // to the layers that enabled it

    // ---- Services -------------------------------------------------------------------------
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

    struct State;
private:
    std::unique_ptr<State> state_;
};

// What a draw pass carries: the renderer, the statistics, the target size, and the batches. A
// quad joins the latest batch of its texture and blend mode when nothing collected after that
// batch overlaps it (drawing it earlier then changes no pixel), so interleaved textures that do
// not overlap still go to the renderer as one call each.
struct DrawContext {
    Renderer* renderer = nullptr;
    int quads = 0;
    int drawCalls = 0;
    Size target{480, 320};

    // Corners bottom-left, bottom-right, top-left, top-right.
    void addQuad(Texture* texture, BlendMode blend, const Vertex& bl, const Vertex& br,
                 const Vertex& tl, const Vertex& tr) {
        Box box{std::min({bl.x, br.x, tl.x, tr.x}), std::min({bl.y, br.y, tl.y, tr.y}),
                std::max({bl.x, br.x, tl.x, tr.x}), std::max({bl.y, br.y, tl.y, tr.y})};
        Batch* into = nullptr;
        for (size_t k = used_; k-- > 0;) {
            Batch& b = batches_[k];
            if (b.texture == texture && b.blend == blend) { into = &b; break; }
            if (b.box.overlaps(box)) break;
        }
        if (!into) {
            if (used_ == kMaxBatches) flush();
            if (used_ == batches_.size()) batches_.emplace_back();
            into = &batches_[used_++];
            into->texture = texture;
            into->blend = blend;
            into->box = box;
        }
        into->box.add(box);
        into->vertices.insert(into->vertices.end(), {bl, br, tl, tl, br, tr});
        ++quads;
    }
    // Hands the collected batches to the renderer in order (before switching targets, at frame end).
    void flush() {
        for (size_t k = 0; k < used_; ++k) {
            Batch& b = batches_[k];
            if (renderer && !b.vertices.empty()) {
                renderer->drawTriangles(b.texture, b.vertices.data(), int(b.vertices.size()), b.blend);
                ++drawCalls;
            }
            b.vertices.clear();
        }
        used_ = 0;
    }
    void reset() {
        quads = 0;
        drawCalls = 0;
        for (size_t k = 0; k < used_; ++k) batches_[k].vertices.clear();
        used_ = 0;
    }

private:
    struct Box {
        float x0, y0, x1, y1;
        // Edges that only touch share no pixel.
        bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
        void add(const Box& o) {
            x0 = std::min(x0, o.x0); y0 = std::min(y0, o.y0);
            x1 = std::max(x1, o.x1); y1 = std::max(y1, o.y1);
        }
    };
    struct Batch {
        Texture* texture = nullptr;
        BlendMode blend = BlendMode::Normal;
        Box box{};
        std::vector<Vertex> vertices;    // kept between frames: no allocation once warm
    };
    // Looked back over at most this many batches; more flushes the ones collected.
    static constexpr size_t kMaxBatches = 16;
    std::vector<Batch> batches_;
    size_t used_ = 0;
};

}  // namespace engine
