// The director: scene stack and scene changes (applied at the start of a frame), transitions,
// the no-border fit of the design window onto the frame, the frame step and the services.
//
// Index of this file:
// [SECTION] Fit
// [SECTION] The director's state, making and ending it
// [SECTION] Window
// [SECTION] Scenes
// [SECTION] Frame loop
// [SECTION] Input
// [SECTION] Services
#include "batcher.h"
#include "director.h"

#include <algorithm>
#include <cmath>

#include "log.h"
#include "scheduler.h"

namespace engine {

//--------------------------------------------------------------------------------------------------
// [SECTION] Fit
//--------------------------------------------------------------------------------------------------

Viewport fitNoBorder(int frameWidth, int frameHeight, float designWidth, float designHeight) {
    // Takes the larger of the two ratios, so the design covers the frame and the excess is cut off
    // equally on both sides. A 960x540 frame with a 480x320 design has ratios 2 and 1.6875: the
    // scale is 2, the design becomes 640 high and offsetY is (540 - 640) / 2 = -50.
    Viewport v;
    v.frameWidth = std::max(0, frameWidth);
    v.frameHeight = std::max(0, frameHeight);
    v.designWidth = designWidth > 0 ? designWidth : 480;
    v.designHeight = designHeight > 0 ? designHeight : 320;
    float s = std::max(float(v.frameWidth) / v.designWidth, float(v.frameHeight) / v.designHeight);
    // An empty frame still gets a usable scale, so view-to-window never divides by zero.
    if (!(s > 0) || !std::isfinite(s)) s = 1;
    v.scale = s;
    v.offsetX = (float(v.frameWidth) - v.designWidth * s) / 2;
    v.offsetY = (float(v.frameHeight) - v.designHeight * s) / 2;
    v.contentWidth = v.frameWidth;
    v.contentHeight = v.frameHeight;
    return v;
}

// Fits the design into the safe part of the frame, then shifts the result into whole-frame
// coordinates. The full frame height must be set before offsetY is corrected: with a frame 1000
// high and a safe part 850 high starting 100 from the top, 50 remain below it and are added.
Viewport fitSafe(int frameWidth, int frameHeight, float designWidth, float designHeight) {
    const FrameRect c = safeFrame(frameWidth, frameHeight);
    Viewport v = fitNoBorder(c.width, c.height, designWidth, designHeight);
    v.frameWidth = std::max(0, frameWidth);
    v.frameHeight = std::max(0, frameHeight);
    v.offsetX += float(c.x);
    v.offsetY += float(v.frameHeight - c.y - c.height);   // offsets count from the bottom
    v.contentX = c.x;
    v.contentY = c.y;
    v.contentWidth = c.width;
    v.contentHeight = c.height;
    return v;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The director's state, making and ending it
//--------------------------------------------------------------------------------------------------

namespace {
Director* gInstance = nullptr;

// One request is held at a time; a later one made before the next step replaces it.
enum class Change { None, Replace, Push, Pop, PopToRoot };
}  // namespace

// Everything the director owns. Member order matters: textures is built from services, and context
// binds references to members declared above it. The callbacks set in the constructor capture
// this, so a State must stay at its address, which the director's unique_ptr ensures.
struct Director::State {
    Services services;
    Scheduler scheduler;
    TextureCache textures;
    SpriteFrameCache frames;
    NotificationCenter notes;
    TouchDispatcher touches;
    Viewport viewport;
    int frameW = 480, frameH = 320;
    float designW = 480, designH = 320;
    double interval = 1.0 / 60;
    bool stats = false;

    std::vector<Ref<Scene>> stack;          // the presented scene is back()
    Ref<Transition> transition;             // while one runs
    Change change = Change::None;
    Ref<Scene> next;                         // for Replace and Push (a Transition, or a scene)

    bool animating = true;
    bool paused = false;
    double time = 0;
    unsigned long frameCount = 0;
    std::mt19937 rng{12345};
    DrawContext ctx;
    Context context{textures, *services.renderer, *services.fonts, touches, scheduler, rng, viewport};

    explicit State(Services s) : services(std::move(s)), textures(services.assetDir, services.decoder) {
        touches.setViewToWindow([this](Vec2 view) { return toWindow(view); });
        touches.setDrawnScene([this]() -> Scene* {
            if (transition) return transition.get();
            return stack.empty() ? nullptr : stack.back().get();
        });
    }
    // View y runs down from the top while window y runs up, hence the flip. With scale 2, offsets
    // 0 and -50 and a frame 540 high, view (100, 40) becomes window (50, 275).
    Vec2 toWindow(Vec2 view) const {
        return {(view.x - viewport.offsetX) / viewport.scale,
                (float(viewport.frameHeight) - view.y - viewport.offsetY) / viewport.scale};
    }
    // The director's parts go with every scene it is handed.
    void take(Scene* scene) { scene->setContext(&context); }
    // Must run after a change of frame or design size. It assigns to the existing viewport, so the
    // reference held by context stays valid.
    void refit() {
        viewport = fitSafe(frameW, frameH, designW, designH);
        // Touches on the border around the game are nobody's.
        const bool bordered = viewport.contentWidth < viewport.frameWidth || viewport.contentHeight < viewport.frameHeight;
        touches.setArea(bordered ? Rect(float(viewport.contentX), float(viewport.contentY),
                                        float(viewport.contentWidth), float(viewport.contentHeight))
                                 : Rect());
    }
};

namespace {
// Without a transition both halves of the arrival happen at once; leave() mirrors this. Passing
// cleanup as false is for a scene that will come back, as under a pushed one.
void enter(Scene* s) {
    s->onEnter();
    s->onEnterTransitionDidFinish();
}
void leave(Scene* s, bool cleanup) {
    s->onExitTransitionDidStart();
    s->onExit();
    if (cleanup) s->cleanup();
}
// Names a scene for the trace. A transition is named after its incoming scene, and a scene with
// children after the type of its first child.
std::string sceneName(Scene* s) {
    if (!s) return "";
    if (auto* t = dynamic_cast<Transition*>(s)) s = t->incoming();
    if (!s) return "";
    return s->children().empty() ? s->typeName() : s->children().front()->typeName();
}
}  // namespace

Director::Director(Services services) : state_(std::make_unique<State>(std::move(services))) {
    auto& sv = state_->services;
    // The host hands over every service (backend/null's withNullServices fills the holes).
    ENGINE_SOFT_ASSERT(sv.renderer && sv.audio && sv.http && sv.fonts && sv.host,
                       "director: a service is missing (renderer, audio, http, fonts or host)");
    if (gInstance) log("director: a second director replaces the first as the instance");
    gInstance = this;
    state_->refit();
    if (sv.recorder) {
        State* st = state_.get();
        // The clock holds a plain pointer to the State, which is why the destructor resets it.
        sv.recorder->setClock([st] { return st->time; });
    }
}

Director::~Director() {
    State& s = *state_;
    // A change still waiting is dropped, so its scene is not entered during teardown.
    s.change = Change::None;
    s.next = nullptr;
    if (s.transition) {
        Ref<Transition> t = s.transition;
        s.transition = nullptr;
        // The outgoing scene has to be left here: its stack slot went to the incoming scene when
        // the transition began, so the loop below does not meet it.
        if (t->outgoing()) leave(t->outgoing(), true);
    }
    while (!s.stack.empty()) {
        // The local reference keeps the scene alive through its exit calls after it has left the
        // stack. Scenes lower down already exited when they were covered and need just the
        // cleanup.
        Ref<Scene> top = s.stack.back();
        s.stack.pop_back();
        if (top->isRunning()) leave(top.get(), true);
        else top->cleanup();
    }
    s.touches.removeAll();
    if (s.services.recorder) s.services.recorder->setClock(nullptr);
    s.textures.clear();
    s.services.renderer->releaseAllTextures();
    // Cleared last, so exit and cleanup code run above can still reach the director through
    // instance().
    if (gInstance == this) gInstance = nullptr;
}

Director* Director::instance() { return gInstance; }

//--------------------------------------------------------------------------------------------------
// [SECTION] Window
//--------------------------------------------------------------------------------------------------

void Director::setFrameSize(int width, int height) {
    state_->frameW = width;
    state_->frameH = height;
    state_->refit();
}
Size Director::frameSize() const { return Size(float(state_->frameW), float(state_->frameH)); }
void Director::setDesignResolution(float width, float height) {
    // A size that is not positive leaves the previous design in force.
    if (width > 0 && height > 0) { state_->designW = width; state_->designH = height; }
    state_->refit();
}
Size Director::windowSize() const { return Size(state_->viewport.designWidth, state_->viewport.designHeight); }
const Viewport& Director::viewport() const { return state_->viewport; }

Vec2 Director::viewToWindow(Vec2 view) const { return state_->toWindow(view); }

// The inverse of toWindow: with the same scale 2, offsets 0 and -50 and height 540, window (50,
// 275) gives view (100, 40) again.
Vec2 Director::windowToView(Vec2 w) const {
    const Viewport& v = state_->viewport;
    return {w.x * v.scale + v.offsetX, float(v.frameHeight) - (w.y * v.scale + v.offsetY)};
}

void Director::setAnimationInterval(double seconds) {
    // Zero, negative and non-finite intervals are ignored. step() does not read this value; it
    // works with the dt it is given.
    if (seconds > 0 && std::isfinite(seconds)) state_->interval = seconds;
}
double Director::animationInterval() const { return state_->interval; }
void Director::setDisplayStats(bool on) { state_->stats = on; }
void Director::setProjection2D() {}

//--------------------------------------------------------------------------------------------------
// [SECTION] Scenes
//--------------------------------------------------------------------------------------------------

namespace {
// A kind of -1 in the trace marks a change without a transition.
void traceReplace(Recorder* rec, Scene* scene, int kind, float duration) {
    if (!rec) return;
    rec->record("scene.replace", {{"scene", sceneName(scene)}, {"transition", double(kind)}, {"duration", double(duration)}});
}
}  // namespace

void Director::runWithScene(Ref<Scene> scene) {
    if (!scene) { ENGINE_SOFT_ASSERT(false, "runWithScene: the scene is null"); return; }
    State& s = *state_;
    // The first scene is entered at once; with anything already running the call becomes a queued
    // replacement. replaceScene tests the exact opposite before calling back here, so the two
    // cannot recurse endlessly.
    if (!s.stack.empty() || s.transition) { replaceScene(scene); return; }
    traceReplace(recorder(), scene, -1, 0);
    s.take(scene.get());
    s.stack.push_back(scene);
    enter(scene.get());
}

void Director::replaceScene(Ref<Scene> scene) {
    if (!scene) { ENGINE_SOFT_ASSERT(false, "replaceScene: the scene is null"); return; }
    State& s = *state_;
    if (s.stack.empty() && !s.transition) { runWithScene(scene); return; }
    traceReplace(recorder(), scene, -1, 0);
    // The scene gets its context now, although it enters at the next step. Until then the old
    // scene stays on the stack, so one of its own callbacks can request the change and carry on.
    s.take(scene.get());
    s.change = Change::Replace;
    s.next = scene;
}

void Director::replaceScene(Ref<Scene> scene, TransitionKind kind, float duration) {
    if (!scene) { ENGINE_SOFT_ASSERT(false, "replaceScene: the scene is null"); return; }
    int k = int(kind);
    if (k < 0 || k >= kTransitionKindCount) {
        ENGINE_SOFT_ASSERT(false, "replaceScene: unknown transition kind, replacing at once");
        replaceScene(scene);
        return;
    }
    State& s = *state_;
    // With nothing to change from, the kind and duration are dropped and the scene enters
    // directly.
    if (s.stack.empty() && !s.transition) { runWithScene(scene); return; }
    traceReplace(recorder(), scene, k, duration);
    s.take(scene.get());
    s.change = Change::Replace;
    s.next = Transition::create(kind, duration, scene);
    // The transition is itself a scene that gets visited, so it needs the context as well as the
    // incoming scene.
    if (s.next) s.take(s.next.get());
}

void Director::pushScene(Ref<Scene> scene) {
    if (!scene) return;
    State& s = *state_;
    if (s.stack.empty() && !s.transition) { runWithScene(scene); return; }
    s.take(scene.get());
    s.change = Change::Push;
    s.next = scene;
}

// Queued like the other changes, and it discards a replace or push still waiting. Popping the last
// scene ends the director.
void Director::popScene() {
    state_->change = Change::Pop;
    state_->next = nullptr;
}

void Director::popToRootScene() {
    state_->change = Change::PopToRoot;
    state_->next = nullptr;
}

// Takes effect immediately, unlike the queued changes. The director object remains, but step()
// does nothing until startAnimation() is called.
void Director::end() {
    State& s = *state_;
    s.change = Change::None;
    s.next = nullptr;
    if (s.transition) {
        Ref<Transition> t = s.transition;
        s.transition = nullptr;
        if (t->outgoing() && t->outgoing()->isRunning()) leave(t->outgoing(), true);
        // The transition had switched touches off, and finishTransition will not run for it any
        // more.
        s.touches.setDispatchEnabled(true);
    }
    while (!s.stack.empty()) {
        Ref<Scene> top = s.stack.back();
        s.stack.pop_back();
        if (top->isRunning()) leave(top.get(), true);
        else top->cleanup();
    }
    s.animating = false;
}

// Pausing stops the scheduler and the transition. step() still advances time, polls http, applies
// scene changes and draws.
void Director::pause() { state_->paused = true; state_->scheduler.setPaused(true); }
void Director::resume() { state_->paused = false; state_->scheduler.setPaused(false); }
bool Director::isPaused() const { return state_->paused; }

// During a transition this is the transition itself, while presentedScene() is already the
// incoming scene, which holds the top of the stack from the start.
Scene* Director::runningScene() const {
    if (state_->transition) return state_->transition.get();
    return state_->stack.empty() ? nullptr : state_->stack.back().get();
}

Scene* Director::presentedScene() const {
    return state_->stack.empty() ? nullptr : state_->stack.back().get();
}

bool Director::inTransition() const { return bool(state_->transition); }

namespace {
// Ends a running transition at once: the old scene leaves, the new one has fully arrived.
void finishTransition(Director::State& s, TouchDispatcher& touches);
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Frame loop
//--------------------------------------------------------------------------------------------------

void Director::startAnimation() { state_->animating = true; }
void Director::stopAnimation() { state_->animating = false; }
bool Director::isAnimating() const { return state_->animating; }

namespace {
void finishTransition(Director::State& s, TouchDispatcher& touches) {
    Ref<Transition> t = s.transition;
    // Cleared before advance, so code called from there no longer sees a transition running; the
    // local reference keeps it alive meanwhile.
    s.transition = nullptr;
    if (!t) return;
    // One second more than the full duration goes past the end however much has elapsed: a 0.5
    // second transition is advanced by 1.5.
    if (!t->isFinished()) t->advance(t->duration() + 1);
    touches.setDispatchEnabled(true);
}

void applyChange(Director::State& s, Director& d) {
    // The request is taken out before any scene is called. A change requested from onEnter or
    // onExit is therefore stored for the next frame and not wiped here.
    Change change = s.change;
    Ref<Scene> next = std::move(s.next);
    s.change = Change::None;
    s.next = nullptr;
    if (change == Change::None) return;
    // The new change then starts from a scene that has fully arrived.
    if (s.transition) finishTransition(s, s.touches);

    switch (change) {
    case Change::Replace: {
        Ref<Scene> old = s.stack.empty() ? nullptr : s.stack.back();
        if (auto t = refCast<Transition>(next)) {
            // The incoming scene takes over the slot at once; old keeps the previous scene alive
            // until begin() has received it.
            if (!s.stack.empty()) s.stack.back() = t->incoming();
            else s.stack.push_back(t->incoming());
            s.transition = t;
            // Touches stay off until finishTransition, or end(), turns them on.
            s.touches.setDispatchEnabled(false);
            t->begin(old);
        } else {
            // The old scene exits completely before the new one enters.
            if (old) leave(old.get(), true);
            if (!s.stack.empty()) s.stack.back() = next;
            else s.stack.push_back(next);
            enter(next.get());
        }
        break;
    }
    case Change::Push:
        // No cleanup: the covered scene stays on the stack and is entered again when a pop
        // uncovers it.
        if (!s.stack.empty()) leave(s.stack.back().get(), false);
        s.stack.push_back(next);
        enter(next.get());
        break;
    case Change::Pop:
    case Change::PopToRoot: {
        if (s.stack.empty()) break;
        // With three scenes, Pop keeps two and PopToRoot keeps one. PopToRoot on a single scene
        // removes nothing, and the isRunning test below saves it from a second onEnter.
        size_t keep = change == Change::Pop ? s.stack.size() - 1 : 1;
        if (s.stack.size() <= 1 && change == Change::Pop) { d.end(); break; }
        while (s.stack.size() > keep) {
            Ref<Scene> top = s.stack.back();
            s.stack.pop_back();
            if (top->isRunning()) leave(top.get(), true);
            else top->cleanup();
        }
        if (!s.stack.empty() && !s.stack.back()->isRunning()) enter(s.stack.back().get());
        break;
    }
    case Change::None: break;
    }
}
}  // namespace

// Runs one frame: time, http, the pending scene change, scheduler, transition, then drawing. A
// change requested during http polling is applied in the same frame; one requested from the
// scheduler's tick waits for the next.
void Director::step(float dt) {
    State& s = *state_;
    if (!s.animating) return;
    // A bad dt counts as zero, so time cannot run backwards or become NaN, and the frame is still
    // drawn.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    s.time += dt;
    s.services.http->poll();
    applyChange(s, *this);
    if (!s.paused) {
        s.scheduler.tick(dt);
        if (s.transition) {
            Ref<Transition> t = s.transition;
            t->advance(dt);
            // Code run by advance may have ended this transition already, for example through
            // end(), so it is finished here only if it is still the current one.
            if (t->isFinished() && s.transition == t) finishTransition(s, s.touches);
        }
    }
    ++s.frameCount;
    s.textures.update(*s.services.renderer);
    drawScene();
}

void Director::drawScene() {
    State& s = *state_;
    Renderer& r = *s.services.renderer;
    r.beginFrame(s.viewport, Color4{0, 0, 0, 255});
    s.ctx.renderer = &r;
    s.ctx.target = windowSize();
    // Clears the statistics, so quads and drawCalls count a single frame.
    s.ctx.reset();
    // A frame nobody will see is not visited at all: drawing changes nothing in the scene, so
    // the game (and its trace) runs the same either way.
    if (!r.drawingFrame()) {
        r.endFrame();
        return;
    }
    if (Scene* scene = runningScene()) {
        Ref<Scene> keep(scene);
        scene->visit(s.ctx, Affine{}, 255);
    }
    // The last quads are still waiting in batches at this point; without the flush the next
    // reset() would discard them undrawn.
    s.ctx.flush();
    r.endFrame();
}

double Director::time() const { return state_->time; }
unsigned long Director::frameCount() const { return state_->frameCount; }

void Director::reloadTextures() {
    // The renderer lets go of its textures first, since releasing after the reload would drop the
    // new ones too.
    state_->services.renderer->releaseAllTextures();
    state_->textures.reloadAll();
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Input
//--------------------------------------------------------------------------------------------------

TouchDispatcher& Director::touches() { return state_->touches; }

namespace {
// Depth first, parents before their children and siblings in child order; this is the order in
// which the layers get the key.
void collectBackKeyLayers(Node* n, std::vector<Ref<Layer>>& out) {
    if (auto* l = dynamic_cast<Layer*>(n))
        if (l->isBackKeyEnabled()) out.emplace_back(l);
    for (auto& c : n->children()) collectBackKeyLayers(c.get(), out);
}
}  // namespace

void Director::backKey() {
    Scene* scene = presentedScene();
    // Like touches, the key waits until a transition has brought the new scene in.
    if (!scene || !state_->animating || state_->transition) return;
    // Layers are collected before any is called, because a handler may change the node tree. The
    // references keep them alive, and the second test skips a layer that an earlier handler
    // disabled or removed.
    std::vector<Ref<Layer>> layers;
    collectBackKeyLayers(scene, layers);
    for (auto& l : layers)
        if (l->isBackKeyEnabled() && l->isRunning()) l->onBackKey();
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Services
//--------------------------------------------------------------------------------------------------

Scheduler& Director::scheduler() { return state_->scheduler; }
TextureCache& Director::textures() { return state_->textures; }
SpriteFrameCache& Director::spriteFrames() { return state_->frames; }
NotificationCenter& Director::notifications() { return state_->notes; }
Renderer& Director::renderer() { return *state_->services.renderer; }
Audio& Director::audio() { return *state_->services.audio; }
HttpClient& Director::http() { return *state_->services.http; }
Fonts& Director::fonts() { return *state_->services.fonts; }
HostServices& Director::host() { return *state_->services.host; }
// May be null, as the recorder is optional; callers have to check.
Recorder* Director::recorder() { return state_->services.recorder.get(); }
std::mt19937& Director::random() { return state_->rng; }
// The generator starts from a fixed seed, so runs repeat the same numbers unless a different seed
// is set here.
void Director::setRandomSeed(unsigned seed) { state_->rng.seed(seed); }
const Services& Director::services() const { return state_->services; }
Context& Director::context() { return state_->context; }

}  // namespace engine
