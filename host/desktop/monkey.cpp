// The monkey's event stream, its memory of where buttons lead, and the per-frame checks. It
// reaches the game only through the native entry points and the director, like the host does.
//
// [SECTION] randomness and digest
// [SECTION] the scene as the monkey sees it: screens, targets, sprites
// [SECTION] invariants
// [SECTION] gestures: finger steps planned over frames
// [SECTION] choosing what to do
// [SECTION] frame and report
#include "monkey.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iterator>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/director.h"
#include "engine/menu.h"
#include "engine/particles.h"
#include "engine/scheduler.h"
#include "engine/trace.h"
#include "engine/transition.h"
#include "platform/host/host_bridge.h"

namespace desktop {
namespace {

using engine::Vec2;

// ============================================================================================
// [SECTION] randomness and digest
// ============================================================================================

// splitmix64: the same numbers on every machine and standard library, so a seed is a run.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed ^ 0x6a09e667f3bcc909ull) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }
    bool chance(double p) { return uniform() < p; }

private:
    uint64_t s_;
};

struct Digest {
    uint64_t h = 0xcbf29ce484222325ull;
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 0x100000001b3ull;
        }
    }
    void add(const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
        add(uint64_t(s.size()));
    }
    void add(Vec2 p) { add(uint64_t(int64_t(std::lround(p.x * 16))) << 32 ^ uint64_t(int64_t(std::lround(p.y * 16)))); }
};

// ============================================================================================
// [SECTION] the scene as the monkey sees it
// ============================================================================================

engine::Director* director() { return engine::Director::instance(); }

std::string screenOf(engine::Director& d) {
    engine::Scene* s = d.presentedScene();
    if (!s || s->children().empty()) return "";
    return s->children().front()->typeName();
}

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A button or thumbnail the finger can reach: its box in window units and a name that stays the
// same between visits (the screen and the picture it shows).
struct Target {
    std::string key;
    engine::Rect box;
};

std::string itemKey(const std::string& screen, engine::MenuItem* item, int index) {
    if (auto* image = dynamic_cast<engine::MenuItemImage*>(item))
        if (auto* sprite = dynamic_cast<engine::Sprite*>(image->normalImage()))
            if (sprite->texture()) return screen + "|" + sprite->texture()->name();
    return screen + "|" + item->typeName() + "#" + std::to_string(index);
}

// Whether a window point lies on the frame (the no-border fit crops the longer axis).
bool onFrame(engine::Director& d, Vec2 window) {
    Vec2 v = d.windowToView(window);
    engine::Size f = d.frameSize();
    return finite(v) && v.x >= 0 && v.y >= 0 && v.x <= f.width && v.y <= f.height;
}

void collect(engine::Director& d, engine::Node* n, bool visible, const std::string& screen,
             std::vector<Target>& targets, std::vector<Vec2>& sprites, int depth) {
    if (!n || depth > 64) return;
    visible = visible && n->isVisible();
    if (!visible) return;
    if (auto* menu = dynamic_cast<engine::Menu*>(n); menu && menu->isEnabled()) {
        int index = 0;
        engine::Affine world = menu->nodeToWorld();
        for (engine::MenuItem* item : menu->items()) {
            ++index;
            if (!item->isVisible() || !item->isEnabled()) continue;
            engine::Rect box = world.applyToRect(item->rect());
            Vec2 centre{box.midX(), box.midY()};
            if (!finite(centre) || box.size.width <= 0 || box.size.height <= 0 || !onFrame(d, centre)) continue;
            targets.push_back({itemKey(screen, item, index), box});
        }
    } else if (auto* sprite = dynamic_cast<engine::Sprite*>(n); sprite && sprite->texture()) {
        engine::Size c = sprite->contentSize();
        engine::Rect box = sprite->nodeToWorld().applyToRect(engine::Rect(0, 0, c.width, c.height));
        Vec2 centre{box.midX(), box.midY()};
        // Backgrounds say nothing; parts of the baby and the tools do.
        if (finite(centre) && box.size.width < 300 && onFrame(d, centre)) sprites.push_back(centre);
    }
    for (auto& c : n->children()) collect(d, c.get(), visible, screen, targets, sprites, depth + 1);
}

// ============================================================================================
// [SECTION] invariants
// ============================================================================================

struct TreeCheck {
    int nodes = 0;
    std::vector<std::string> problems;
    std::vector<const engine::Node*> path;

    std::string where() const {
        std::string s;
        for (const engine::Node* n : path) {
            if (!s.empty()) s += ">";
            s += n->typeName();
            if (n->tag() != engine::kNoTag) s += "#" + std::to_string(n->tag());
        }
        return s;
    }
    void problem(const std::string& what) {
        if (problems.size() < 8) problems.push_back(what + " at " + where());
    }

    void walk(const engine::Node* n, bool inRunningScene, int depth) {
        if (depth > 256) {
            problem("the tree is deeper than 256");
            return;
        }
        ++nodes;
        path.push_back(n);
        if (!finite(n->position())) problem("non-finite position");
        if (!std::isfinite(n->scaleX()) || !std::isfinite(n->scaleY())) problem("non-finite scale");
        if (!std::isfinite(n->rotation())) problem("non-finite rotation");
        if (inRunningScene && !n->isRunning()) problem("a node of the running scene is not running");
        if (depth > 0 && dynamic_cast<const engine::Scene*>(n)) problem("a scene inside a scene");
        if (auto* p = dynamic_cast<const engine::ParticleSystem*>(n)) {
            int cap = std::max(p->config().capacity, 0);
            if (p->particleCount() > std::min(cap, engine::ParticleConfig::kMaxCapacity))
                problem("particles beyond the system's capacity");
        }
        for (auto& c : n->children()) walk(c.get(), inRunningScene, depth + 1);
        path.pop_back();
    }
};

struct Census {
    int nodes = 0, timers = 0, actionNodes = 0, requests = 0;
    std::vector<std::string> problems;
};

Census census(const MonkeyOptions& limits) {
    Census c;
    engine::Director* d = director();
    if (!d) {
        c.problems.push_back("no director");
        return c;
    }
    TreeCheck tree;
    engine::Scene* presented = d->presentedScene();
    engine::Scene* running = d->runningScene();
    if (!presented) {
        tree.problems.push_back("no scene is presented");
    } else {
        if (presented->children().size() != 1)
            tree.problems.push_back("the scene holds " + std::to_string(presented->children().size()) +
                                    " children instead of one screen layer");
        if (!presented->isRunning()) tree.problems.push_back("the presented scene is not running");
        if (d->inTransition()) {
            auto* t = dynamic_cast<engine::Transition*>(running);
            if (!t || t->incoming() != presented)
                tree.problems.push_back("the transition does not bring in the presented scene");
        } else if (running != presented) {
            tree.problems.push_back("the running scene is not the presented one");
        }
        tree.walk(presented, presented->isRunning(), 0);
        if (auto* t = dynamic_cast<engine::Transition*>(running); t && t->outgoing()) {
            if (t->outgoing() == presented) tree.problems.push_back("a transition from a scene to itself");
            tree.walk(t->outgoing(), t->outgoing()->isRunning(), 0);
        }
    }
    c.problems = std::move(tree.problems);
    c.nodes = tree.nodes;
    c.timers = d->scheduler().timerCount();
    c.actionNodes = d->scheduler().actionNodeCount();
    c.requests = d->http().inFlight();
    if (c.nodes > limits.maxNodes)
        c.problems.push_back(std::to_string(c.nodes) + " nodes, more than " + std::to_string(limits.maxNodes));
    if (c.timers > limits.maxTimers)
        c.problems.push_back(std::to_string(c.timers) + " timers, more than " + std::to_string(limits.maxTimers));
    // Every node the scheduler steps must be in a scene that is showing (or the transition).
    int reachable = c.nodes + (d->inTransition() ? 1 : 0);
    if (c.actionNodes > reachable)
        c.problems.push_back("the scheduler runs actions of " + std::to_string(c.actionNodes) + " nodes, only " +
                             std::to_string(reachable) + " are in the scenes shown");
    if (c.requests > limits.maxRequestsInFlight)
        c.problems.push_back(std::to_string(c.requests) + " requests in flight, more than " +
                             std::to_string(limits.maxRequestsInFlight));
    const engine::Viewport& v = d->viewport();
    if (!(v.scale > 0) || !std::isfinite(v.scale) || !std::isfinite(v.offsetX) || !std::isfinite(v.offsetY))
        c.problems.push_back("the window does not fit the frame (scale " + std::to_string(v.scale) + ")");
    return c;
}

long peakResidentKb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// ============================================================================================
// [SECTION] gestures
// ============================================================================================

enum class Op { Down, Move, Up, Cancel };

struct FingerStep {
    unsigned long frame;
    Op op;
    std::vector<std::pair<int, Vec2>> touches;   // window units; converted when sent
    bool teaching = false;                       // the lift of an aimed tap
};

// Frame sizes a phone, a desktop window and a broken window manager can produce. The odd ones
// (portrait crops the buttons at the sides away) last a few seconds. A huge frame stays at the
// size of a big monitor: the renderer's pictures grow with the frame (16384 square would need
// gigabytes).
struct FrameSize { int w, h; bool odd; };
constexpr FrameSize kFrameSizes[] = {
    {960, 640, false}, {1024, 768, false}, {2048, 1536, false}, {1280, 720, false}, {800, 480, false},
    {480, 320, false}, {2732, 2048, false}, {1920, 1080, false},
    {640, 960, true},  {1, 1, true},       {8000, 40, true},    {40, 8000, true},   {0, 0, true},
    {5120, 2880, true},
};

}  // namespace

// ============================================================================================
// [SECTION] choosing what to do
// ============================================================================================

struct Monkey::Impl {
    MonkeyOptions options;
    MonkeyReport report;
    Rng rng;
    Digest digest;
    unsigned long frame = 0;
    double time = 0;

    // Input in progress.
    std::deque<FingerStep> plan;
    std::set<int> held;                 // fingers down as the game was told
    int nextFinger = 1;
    bool background = false;
    unsigned long foregroundAt = 0;     // while in the background
    unsigned long restoreSizeAt = 0;    // after an odd frame size
    int stormLeft = 0;                  // lifecycle toggles still to send, one a frame
    bool transitionSeen = false;
    unsigned long transitionActAt = 0;
    int transitionAct = -1;

    // Where things lead. A button is named by its screen and picture; a state of a screen is
    // the set of buttons it shows (a page of the room selection, a settings panel open).
    // Only clean presses teach: those with no other input before their effect could show.
    struct ItemStats {
        unsigned taps = 0;
        unsigned stays = 0;                        // clean presses after which the screen stayed
        unsigned changes = 0, nothing = 0;         // presses that changed what it shows, or not
        std::map<std::string, unsigned> leadsTo;   // screens clean presses changed to
        unsigned led() const {
            unsigned n = 0;
            for (auto& [dest, k] : leadsTo) n += k;
            return n;
        }
        // One press of a button disabled for the moment proves nothing.
        bool staysOnScreen() const { return stays >= 2 && stays >= 2 * led(); }
    };
    std::map<std::string, ItemStats> items;
    std::map<std::string, std::map<std::string, std::string>> moves;   // state -> button -> state
    std::map<std::string, std::map<std::string, unsigned>> futile;     // presses that changed nothing
    std::map<std::string, std::vector<std::string>> stateKeys;          // the buttons of a state
    std::map<std::string, size_t> buttons;                              // most buttons a screen showed
    static constexpr size_t kMaxStates = 4000;      // rooms with strips have many; enough to plan
    static constexpr double kEffectSeconds = 1.25;  // a room opens a second after its picture
    struct Press { std::string key, screen, state; unsigned long until = 0; bool valid = false; };
    Press last;                         // the latest aimed press, for what it did to the screen
    Press waiting;                      // a press whose effect on the screen is still open
    unsigned long murkyUntil = 0;       // presses before this frame teach nothing
    unsigned long quietUntil = 0;       // no new gesture before this frame
    std::string state;
    std::string screen;
    double screenSince = 0;
    double dwell = 1e9;
    bool dwellSet = false;              // set at the first gesture on a screen

    std::shared_ptr<unsigned long> softAssertions = std::make_shared<unsigned long>(0);

    explicit Impl(MonkeyOptions o) : options(o), rng(o.seed) {
        report.seed = o.seed;
        if (!(options.frameStep > 0) || !std::isfinite(options.frameStep)) options.frameStep = 1.0 / 60;
    }

    unsigned long framesFor(double seconds) const {
        return std::max<unsigned long>(1, (unsigned long)std::lround(seconds / options.frameStep));
    }
    double perFrame(double ratePerSecond) const { return ratePerSecond * options.frameStep; }
    // More buttons keep the monkey longer; a screen seen far more often than the rarest one
    // (the title, the room selection) keeps it shorter.
    double nextDwell(size_t targets) {
        unsigned least = ~0u;
        for (auto& [name, n] : report.arrivals)
            if (!name.empty()) least = std::min<unsigned>(least, unsigned(n));
        double seen = std::sqrt((1.0 + least) / (1.0 + double(report.arrivals[screen])));
        double base = std::min(options.dwellSeconds * (0.15 + 0.07 * double(targets)), 2.5 * options.dwellSeconds);
        return base * std::clamp(seen, 0.15, 1.0) * rng.range(0.6, 1.4);
    }
    bool leaving() const { return time - screenSince > dwell; }

    void violation(const std::string& what) {
        ++report.violations;
        if (report.firstViolations.size() < 20) {
            char head[64];
            std::snprintf(head, sizeof head, "t=%.2f frame %lu: ", time, frame);
            report.firstViolations.push_back(head + what);
        }
    }

    void count(const char* kind) {
        ++report.events;
        ++report.eventsByKind[kind];
        digest.add(std::string(kind));
    }

    // ---- The run as a replay script ----------------------------------------------------------
    unsigned long scriptFrame = 0;
    std::map<int, int> scriptFingers;   // the monkey's finger ids to the script's 0 to 9

    void scriptLine(const std::string& text) {
        if (!options.script) return;
        if (frame > scriptFrame) {
            char wait[48];
            std::snprintf(wait, sizeof wait, "wait %.9g", double(frame - scriptFrame) * options.frameStep);
            options.script(wait);
            scriptFrame = frame;
        }
        options.script(text);
    }

    void scriptTouch(const char* command, int id, Vec2 window, engine::Size win, bool begins, bool ends) {
        if (!options.script || !(win.width > 0) || !(win.height > 0)) return;
        auto it = scriptFingers.find(id);
        if (it == scriptFingers.end()) {
            if (!begins) return;
            // The lowest number no finger holds, as a touch screen numbers them.
            int number = 0;
            auto taken = [&](int n) {
                return std::any_of(scriptFingers.begin(), scriptFingers.end(), [&](auto& e) { return e.second == n; });
            };
            while (number <= 9 && taken(number)) ++number;
            if (number > 9) return;
            it = scriptFingers.emplace(id, number).first;
        }
        char line[96];
        std::snprintf(line, sizeof line, "%s %.3f %.3f %d", command, double(window.x * 1024.0f / win.width),
                      double(window.y * 768.0f / win.height), it->second);
        scriptLine(line);
        if (ends) scriptFingers.erase(it);
    }

    // ---- Sending ---------------------------------------------------------------------------

    void send(const FingerStep& s) {
        engine::Director* d = director();
        if (!d) return;
        std::vector<std::pair<int, Vec2>> view;
        for (auto& [id, w] : s.touches) {
            view.emplace_back(id, d->windowToView(w));
            digest.add(uint64_t(id));
            digest.add(w);
        }
        auto& t = d->touches();
        const engine::Size win = d->windowSize();
        for (auto& [id, w] : s.touches) {
            const char* command = s.op == Op::Down ? "down" : s.op == Op::Move ? "move" : s.op == Op::Up ? "up" : "cancel";
            scriptTouch(command, id, w, win, s.op == Op::Down, s.op == Op::Up || s.op == Op::Cancel);
        }
        switch (s.op) {
        case Op::Down:
            count("down");
            for (auto& [id, w] : s.touches) held.insert(id);
            t.touchesBegan(view);
            break;
        case Op::Move: count("move"); t.touchesMoved(view); break;
        case Op::Up:
        case Op::Cancel:
            count(s.op == Op::Up ? "up" : "cancel");
            // A button fires on the lift: whatever happens next is this gesture's doing too.
            if (!s.teaching) interrupt(true);
            for (auto& [id, w] : s.touches) held.erase(id);
            if (s.op == Op::Up) t.touchesEnded(view);
            else t.touchesCancelled(view);
            break;
        }
    }

    void backKey() {
        count("back");
        scriptLine("back");
        // Learned like a button: from a room it leads onward, from room selection backward.
        pressed(backKeyOf(screen));
        host::onBackKey();
    }

    void toBackground() {
        if (background) return;
        interrupt();   // time stands still in the background: a press's effect comes late
        count("background");
        scriptLine("background");
        background = true;
        host::onPause();
    }

    void toForeground() {
        if (!background) return;
        count("foreground");
        scriptLine("foreground");
        background = false;
        host::onResume();
    }

    void resize(const FrameSize& f) {
        count("resize");
        scriptLine("# resize " + std::to_string(f.w) + "x" + std::to_string(f.h) + " (scripts cannot resize)");
        interrupt();
        digest.add(uint64_t(f.w) << 32 | uint64_t(f.h));
        host::onSurfaceResized(f.w, f.h);
    }

    void recreateContext() {
        engine::Director* d = director();
        if (!d) return;
        count("context");
        scriptLine("# graphics context recreated (scripts cannot do this)");
        interrupt();
        engine::Size f = d->frameSize();
        host::onRendererReady(int(f.width), int(f.height), d->services());
    }

    // ---- Planning gestures -----------------------------------------------------------------

    int finger() { return rng.chance(0.6) ? 0 : nextFinger++; }
    void add(unsigned long at, Op op, std::vector<std::pair<int, Vec2>> touches) {
        plan.push_back({at, op, std::move(touches)});
    }
    Op lift() { return rng.chance(0.03) ? Op::Cancel : Op::Up; }

    Vec2 inside(const engine::Rect& box) {
        // The middle of the box: the edges of a picture are often transparent.
        return {float(box.minX() + box.size.width * rng.range(0.25, 0.75)),
                float(box.minY() + box.size.height * rng.range(0.25, 0.75))};
    }

    Vec2 anywhere(engine::Size win) {
        if (rng.chance(0.04))   // now and then beyond the edges, as a dragged mouse reports
            return {float(rng.range(-0.1, 1.1) * win.width), float(rng.range(-0.1, 1.1) * win.height)};
        return {float(rng.uniform() * win.width), float(rng.uniform() * win.height)};
    }

    // A press that teaches (aimed at a button) always lifts; any other tap may be cancelled.
    void tap(Vec2 p, bool teaching = false) {
        int id = finger();
        unsigned long hold = rng.chance(0.5) ? 0 : (unsigned long)rng.below(int(framesFor(0.12)) + 1);
        add(frame, Op::Down, {{id, p}});
        add(frame + hold, teaching ? Op::Up : lift(), {{id, p}});
        plan.back().teaching = teaching;
        ++report.gestures["tap"];
    }

    void longPress(Vec2 p) {
        int id = finger();
        unsigned long len = framesFor(rng.range(0.6, 2.5));
        add(frame, Op::Down, {{id, p}});
        // A child's finger is never quite still.
        for (unsigned long f = 1; f < len; f += framesFor(0.2))
            add(frame + f, Op::Move, {{id, {p.x + float(rng.range(-1, 1)), p.y + float(rng.range(-1, 1))}}});
        add(frame + len, lift(), {{id, p}});
        ++report.gestures["long-press"];
    }

    void drag(Vec2 a, Vec2 b, double seconds) {
        int id = finger();
        unsigned long len = framesFor(seconds);
        int moves = 1 + rng.below(40);
        add(frame, Op::Down, {{id, a}});
        for (int i = 1; i <= moves; ++i) {
            float f = float(i) / float(moves);
            Vec2 p{a.x + (b.x - a.x) * f + float(rng.range(-3, 3)), a.y + (b.y - a.y) * f + float(rng.range(-3, 3))};
            add(frame + len * unsigned(i) / unsigned(moves), Op::Move, {{id, p}});
        }
        add(frame + len + 1, lift(), {{id, b}});
        ++report.gestures["drag"];
    }

    // To the target, then rubbing around it: how a child washes, combs and creams.
    void scrub(Vec2 a, Vec2 target) {
        int id = finger();
        unsigned long reach = framesFor(rng.range(0.15, 0.6));
        unsigned long rub = framesFor(rng.range(0.8, 4.0));
        float radius = float(rng.range(5, 45));
        add(frame, Op::Down, {{id, a}});
        for (unsigned long f = 1; f <= reach; ++f) {
            float k = float(f) / float(reach);
            add(frame + f, Op::Move, {{id, {a.x + (target.x - a.x) * k, a.y + (target.y - a.y) * k}}});
        }
        double phase = rng.range(0, 6.283), speed = rng.range(6, 20);
        Vec2 last = target;
        for (unsigned long f = 1; f <= rub; f += 1 + unsigned(rng.below(2))) {
            double angle = phase + speed * double(f) * options.frameStep;
            last = {target.x + radius * float(std::cos(angle)), target.y + radius * 0.6f * float(std::sin(angle * 1.7))};
            add(frame + reach + f, Op::Move, {{id, last}});
        }
        add(frame + reach + rub + 1, lift(), {{id, last}});
        ++report.gestures["scrub"];
    }

    void twoFingers(Vec2 a, Vec2 b) {
        int i = nextFinger++, j = nextFinger++;
        unsigned long len = framesFor(rng.range(0.2, 1.5));
        unsigned long stagger = rng.chance(0.5) ? 0 : (unsigned long)rng.below(int(framesFor(0.15)) + 1);
        if (stagger == 0) {
            add(frame, Op::Down, {{i, a}, {j, b}});
        } else {
            add(frame, Op::Down, {{i, a}});
            add(frame + stagger, Op::Down, {{j, b}});
        }
        Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        float pinch = float(rng.range(-0.6, 0.6));
        Vec2 ea{a.x + (mid.x - a.x) * pinch, a.y + (mid.y - a.y) * pinch};
        Vec2 eb{b.x + (mid.x - b.x) * pinch, b.y + (mid.y - b.y) * pinch};
        int moves = 2 + rng.below(12);
        for (int k = 1; k <= moves; ++k) {
            float f = float(k) / float(moves);
            Vec2 pa{a.x + (ea.x - a.x) * f, a.y + (ea.y - a.y) * f}, pb{b.x + (eb.x - b.x) * f, b.y + (eb.y - b.y) * f};
            add(frame + stagger + len * unsigned(k) / unsigned(moves), Op::Move, {{i, pa}, {j, pb}});
        }
        unsigned long end = frame + stagger + len + 1;
        if (rng.chance(0.5)) {
            add(end, lift(), {{i, ea}, {j, eb}});
        } else {
            add(end, lift(), {{j, eb}});
            add(end + framesFor(rng.range(0.02, 0.3)), lift(), {{i, ea}});
        }
        ++report.gestures["two-finger"];
    }

    // ---- Where to aim ----------------------------------------------------------------------

    // How promising a screen is: rarely seen screens most, and screens that lead to them
    // (halved per screen on the way). A few rounds of value iteration over what was learned;
    // the screen the monkey is on keeps its own worth, so no way back to it looks promising.
    std::map<std::string, double> screenValues() const {
        std::map<std::string, double> v;
        for (auto& [name, n] : report.arrivals) v[name] = 1.0 / (1.0 + 2.0 * double(n));
        // A screen with buttons never pressed, or page arrows never followed, is hopeful too.
        for (auto& [st, keys] : stateKeys) {
            std::string name = st.substr(0, st.find('\n'));
            if (name == screen) continue;
            auto known = moves.find(st);
            for (const std::string& k : keys) {
                auto it = items.find(k);
                bool untried = it == items.end() || it->second.taps == 0;
                bool unfollowed = !untried && keepsScreen(it->second) &&
                                  (known == moves.end() || !known->second.count(k)) && futileCount(st, k) < 2;
                if (untried || unfollowed) {
                    // Less so once it has been seen often: a room's strips always hold more.
                    const double seen = double(report.arrivals.count(name) ? report.arrivals.at(name) : 0);
                    v[name] = std::max(v[name], 0.35 * doorShare(name) / (1 + 0.25 * seen));
                    break;
                }
            }
        }
        for (int round = 0; round < 4; ++round)
            for (auto& [key, stats] : items) {
                std::string from = key.substr(0, key.find('|'));
                if (from == screen) continue;
                for (auto& [dest, n] : stats.leadsTo)
                    if (dest != from) v[from] = std::max(v[from], 0.5 * v[dest]);
            }
        return v;
    }

    // 0..1: what pressing this button (or the back key) promises by itself.
    double value(const std::string& key, const std::map<std::string, double>& screens, double hope = 0.7) const {
        auto it = items.find(key);
        // Never tried, or never cleanly: hopeful, less so the more it was pressed. The same
        // picture (a menu button, the back key) elsewhere tells what to hope for.
        // One clean press proves little (was that the button, or something at the same time?).
        double hopeful = 0;
        if (it == items.end() || (it->second.led() + it->second.stays < 2 && !it->second.staysOnScreen() &&
                                  !provenInert(it->second))) {
            if (auto same = elsewhere(key); same.second > 0) hope = 0.7 * (same.first + 0.2) / (same.second + 0.5);
            // Before anything is known: the back key usually leaves a screen.
            else if (key == backKeyOf(screen)) hope = std::max(hope, 0.5);
            hopeful = hope / (1 + 0.2 * (it == items.end() ? 0 : it->second.taps));
            if (it == items.end() || it->second.led() == 0) return hopeful;
        }
        // A button that changes nothing but what the screen shows is worth a look now and then.
        const ItemStats& s = it->second;
        double best = s.staysOnScreen() ? 0.15 : 0.02;
        for (auto& [dest, n] : s.leadsTo) {
            if (dest == screen) continue;
            auto v = screens.find(dest);
            double odds = double(n) / double(n + s.stays);
            best = std::max(best, 0.8 * odds * (v == screens.end() ? 1.0 : v->second));
        }
        return std::max(best, hopeful);
    }

    static std::string backKeyOf(const std::string& screen) { return screen + "|<back>"; }

    // Doors and tried buttons with the same picture on other screens.
    std::pair<double, double> elsewhere(const std::string& key) const {
        const std::string picture = key.substr(key.find('|'));
        double doors = 0, tried = 0;
        for (auto& [k, st] : items) {
            if (k == key || k.size() < picture.size() || k.compare(k.size() - picture.size(), picture.size(), picture) != 0)
                continue;
            if (st.led() + st.stays == 0) continue;
            ++tried;
            doors += st.led() > st.stays;
        }
        return {doors, tried};
    }

    // How much a screen's untried buttons are worth when looking for a way out: as much as its
    // buttons tend to be doors. The pictures of the room selection mostly are (about 1), the
    // tools and thumbnails of a room mostly are not (near 0.1).
    double doorShare(const std::string& name) const {
        // Before any evidence: a screen of two buttons has a door among them, one of twenty
        // buttons probably one or two.
        auto b = buttons.find(name);
        double prior = std::min(1.0, 2.0 / double(std::max<size_t>(2, b == buttons.end() ? 2 : b->second)));
        unsigned tried = 0, doors = 0;
        const std::string prefix = name + "|";
        for (auto it = items.lower_bound(prefix); it != items.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
            if (it->second.led() + it->second.stays == 0) continue;
            ++tried;
            doors += it->second.led() > it->second.stays;
        }
        return std::min(1.0, 1.5 * (double(doors) + 2 * prior) / double(tried + 2));
    }
    static bool keepsScreen(const ItemStats& s) {
        return (s.stays >= 2 || provenInert(s)) && s.stays >= s.led();
    }
    // A clean press that changed nothing at all, screen or buttons: the back key on the title.
    static bool provenInert(const ItemStats& s) { return s.stays >= 1 && s.nothing >= 1 && s.changes == 0; }
    unsigned futileCount(const std::string& st, const std::string& key) const {
        auto f = futile.find(st);
        if (f == futile.end()) return 0;
        auto g = f->second.find(key);
        return g == f->second.end() ? 0 : g->second;
    }

    // Leaving: the first press on the shortest known way to the most promising button, through
    // the states of this screen (page arrows, panels). Presses never tried in a state are
    // hoped to lead somewhere new.
    std::string wayOnward() const {
        std::map<std::string, double> screens = screenValues();
        const double doors = doorShare(screen);
        const double hope = 0.7 * doors;
        std::string bestFirst;
        double best = -1;
        std::map<std::string, bool> seen{{state, true}};
        std::deque<std::tuple<std::string, int, std::string>> queue{{state, 0, ""}};
        while (!queue.empty()) {
            auto [s, depth, first] = queue.front();
            queue.pop_front();
            auto keysIt = stateKeys.find(s);
            std::vector<std::string> keys = keysIt == stateKeys.end() ? std::vector<std::string>{} : keysIt->second;
            keys.push_back(backKeyOf(screen));
            auto movesIt = moves.find(s);
            for (const std::string& key : keys) {
                double v = value(key, screens, hope);
                const std::string* next = nullptr;
                auto known = items.find(key);
                bool door = known != items.end() && known->second.led() > known->second.stays;
                if (movesIt != moves.end() && !door)
                    if (auto m = movesIt->second.find(key); m != movesIt->second.end()) next = &m->second;
                // A button that mostly keeps the screen is worth what it shows next; not known
                // yet in this state, that is hopeful.
                auto it = items.find(key);
                // A button that never changed anything (the back key on the title) is not.
                if (it != items.end() && keepsScreen(it->second)) {
                    const ItemStats& st = it->second;
                    double keeps = double(st.stays + 1) / double(st.stays + st.led() + 1);
                    bool changes = st.changes > 0 || st.nothing == 0;
                    v = next || !changes ? 0 : 0.6 * doors * keeps / (1 + 0.5 * futileCount(s, key));
                }
                // On a screen of few doors (a room), any known door beats the untried tools.
                if (it != items.end() && it->second.led() > it->second.stays) v = std::max(v, 0.35 * (1 - doors));
                double score = v * std::pow(0.9, depth);
                const std::string& via = depth == 0 ? key : first;
                if (score > best) {
                    best = score;
                    bestFirst = via;
                }
                if (next && depth < 8 && !seen[*next]) {
                    seen[*next] = true;
                    queue.emplace_back(*next, depth + 1, via);
                }
            }
        }
        return bestFirst;
    }

    // Not leaving: a weighted choice that still favours the promising buttons.
    const Target& pickAmong(const std::vector<Target>& targets) {
        std::map<std::string, double> screens = screenValues();
        std::vector<double> w;
        double total = 0;
        for (const Target& t : targets) total += w.emplace_back(0.1 + value(t.key, screens));
        double r = rng.uniform() * total;
        for (size_t i = 0; i < targets.size(); ++i) {
            if (r < w[i]) return targets[i];
            r -= w[i];
        }
        return targets.back();
    }

    // Any input while a press is open leaves its effect unclear: it teaches nothing.
    // Input or a machine event while a press is open leaves its effect unclear: it teaches
    // nothing, and neither does a press right after it (whose screen change would be whose?).
    void interrupt(bool murky = false) {
        if (waiting.valid || murky) murkyUntil = std::max(murkyUntil, frame + framesFor(0.3));
        waiting.valid = false;
        last.valid = false;
    }

    void pressed(const std::string& key) {
        ++items[key].taps;
        digest.add(key);
        interrupt();
        last = {key, screen, state, frame + framesFor(2.5), true};
        if (frame >= murkyUntil) waiting = {key, screen, state, frame + framesFor(kEffectSeconds), true};
    }

    // What the screen shows now; learns what the last press did within the screen.
    void look(const std::vector<Target>& targets) {
        std::vector<std::string> keys;
        for (const Target& t : targets) keys.push_back(t.key);
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        std::string now = screen;
        for (const std::string& k : keys) now += "\n" + k.substr(k.find('|') + 1);
        buttons[screen] = std::max(buttons[screen], keys.size());
        if (stateKeys.size() < kMaxStates || stateKeys.count(now)) {
            stateKeys.emplace(now, keys);
            // A press that changed nothing may have met a disabled button: counted, not learned.
            if (last.valid && last.screen == screen && frame <= last.until && stateKeys.count(last.state)) {
                // Every button disabled: a room about to open, not a place to go.
                if (keys.empty()) {
                } else if (now != last.state) {
                    moves[last.state][last.key] = now;
                    ++items[last.key].changes;
                } else {
                    ++futile[last.state][last.key];
                    ++items[last.key].nothing;
                }
            }
        }
        state = now;
    }

    void startGesture(engine::Director& d) {
        std::vector<Target> targets;
        std::vector<Vec2> sprites;
        if (engine::Scene* s = d.presentedScene()) collect(d, s, true, screen, targets, sprites, 0);
        engine::Size win = d.windowSize();
        auto someSprite = [&]() { return sprites.empty() ? anywhere(win) : sprites[size_t(rng.below(int(sprites.size())))]; };
        // Touches are not delivered during a transition; a child taps on regardless.
        bool aim = !d.inTransition();
        if (aim) {
            look(targets);
            // A screen with more to try keeps the monkey longer.
            if (!dwellSet) {
                dwellSet = true;
                dwell = nextDwell(targets.size());
            }
        }
        bool leave = aim && leaving();
        if (leave || (aim && !targets.empty() && rng.chance(0.62))) {
            const Target* t = nullptr;
            if (rng.chance(leave ? 0.94 : 0.25)) {
                std::string key = wayOnward();
                if (key == backKeyOf(screen)) {
                    backKey();
                    quietUntil = frame + framesFor(kEffectSeconds + 0.1);
                    return;
                }
                for (const Target& c : targets)
                    if (c.key == key) t = &c;
            }
            if (!t && targets.empty()) {
                if (leave) backKey();
                return;
            }
            // Now and then any button at all, so one wrong lesson cannot shut a way for good.
            if (!t) t = leave ? &targets[size_t(rng.below(int(targets.size())))] : &pickAmong(targets);
            Vec2 p = inside(t->box);
            double k = leave ? 0 : rng.uniform();
            // Only a tap teaches where a button leads: a drag off a button fires nothing.
            if (k < 0.72) {
                pressed(t->key);
                tap(p, true);
            } else {
                interrupt();
                digest.add(t->key);
            }
            // Give a press time to work (a room opens 1 s after its picture); page arrows, tools
            // and the like are known to work at once.
            if (k < 0.72) {
                auto it = items.find(t->key);
                bool quick = it != items.end() && it->second.staysOnScreen();
                if (leave || !quick) quietUntil = frame + framesFor(quick ? 0.3 : kEffectSeconds + 0.1);
            }
            if (k < 0.72) {
            } else if (k < 0.86) scrub(p, someSprite());
            else if (k < 0.93) drag(p, anywhere(win), rng.range(0.2, 2.0));
            else longPress(p);
            return;
        }
        interrupt();
        double k = rng.uniform();
        if (k < 0.40) tap(anywhere(win));
        else if (k < 0.65) drag(anywhere(win), anywhere(win), rng.range(0.05, 1.5));
        else if (k < 0.77) longPress(anywhere(win));
        else if (k < 0.90) twoFingers(anywhere(win), anywhere(win));
        else scrub(someSprite(), someSprite());
    }

    // ---- Machines: the back key, lifecycle, frame sizes, the graphics context --------------

    void restoreSize() {
        int n = 0;
        for (const FrameSize& f : kFrameSizes) n += !f.odd;
        resize(kFrameSizes[rng.below(n)]);
    }

    void pickSize() {
        const FrameSize& f = kFrameSizes[rng.below(int(std::size(kFrameSizes)))];
        resize(f);
        if (f.odd) restoreSizeAt = frame + framesFor(rng.range(0.3, 3));
    }

    void startStorm() { stormLeft = 2 * (3 + rng.below(18)); }

    void machines(engine::Director& d) {
        if (background && frame >= foregroundAt && stormLeft == 0) toForeground();
        if (restoreSizeAt && frame >= restoreSizeAt) {
            restoreSizeAt = 0;
            restoreSize();
        }
        if (stormLeft > 0) {
            // Many at once, or one a frame.
            int now = rng.chance(0.5) ? stormLeft : 1;
            for (int i = 0; i < now; ++i, --stormLeft) background ? toForeground() : toBackground();
        }

        // Something happens during every third transition or so: that is where lifecycle bugs hide.
        bool inTransition = d.inTransition();
        if (inTransition && !transitionSeen) {
            transitionSeen = true;
            if (rng.chance(0.35)) {
                transitionAct = rng.below(5);
                transitionActAt = frame + (unsigned long)rng.below(int(framesFor(0.8)) + 1);
            }
        }
        if (!inTransition) transitionSeen = false;
        if (transitionAct >= 0 && frame >= transitionActAt) {
            if (inTransition) {
                switch (transitionAct) {
                case 0: backKey(); break;
                case 1: startStorm(); break;
                case 2: recreateContext(); break;
                case 3: pickSize(); break;
                default: toBackground(); foregroundAt = frame + framesFor(rng.range(0.05, 0.5)); break;
                }
            }
            transitionAct = -1;
        }

        if (background) return;
        if (frame >= quietUntil && rng.chance(perFrame(0.05))) backKey();
        if (rng.chance(perFrame(0.03))) {
            toBackground();
            foregroundAt = frame + framesFor(rng.range(0.05, 2.0));
        }
        if (rng.chance(perFrame(0.008))) startStorm();
        if (rng.chance(perFrame(0.03))) pickSize();
        if (rng.chance(perFrame(0.015))) recreateContext();
    }

    // ---- After the step ----------------------------------------------------------------------

    void observe(engine::Director& d) {
        std::string now = screenOf(d);
        if (waiting.valid && frame > waiting.until) {
            ++items[waiting.key].stays;
            waiting.valid = false;
        }
        if (now != screen) {
            ++report.screenChanges;
            ++report.arrivals[now];
            if (std::find(report.screens.begin(), report.screens.end(), now) == report.screens.end() && !now.empty())
                report.screens.push_back(now);
            digest.add(now);
            digest.add(uint64_t(frame));
            if (waiting.valid && waiting.screen == screen) {
                ++items[waiting.key].leadsTo[now];
                // A door, not a page arrow: forget what it seemed to do within the screen.
                if (auto m = moves.find(waiting.state); m != moves.end()) m->second.erase(waiting.key);
            }
            waiting.valid = false;
            last.valid = false;
            screen = now;
            screenSince = time;
            dwellSet = false;
            dwell = 1e9;
        }

        Census c = census(options);
        for (const std::string& p : c.problems) violation(p);
        report.peakNodes = std::max(report.peakNodes, c.nodes);
        report.peakTimers = std::max(report.peakTimers, c.timers);
        report.peakActionNodes = std::max(report.peakActionNodes, c.actionNodes);
        report.peakRequests = std::max(report.peakRequests, c.requests);

        int active = d.touches().activeTouchCount();
        if (active > int(held.size()))
            violation(std::to_string(active) + " touches active, only " + std::to_string(held.size()) + " fingers down");
        if (d.isAnimating() == background)
            violation(background ? "the frame loop runs in the background" : "the frame loop is stopped in the foreground");
        if (frame % 120 == 0) report.peakMemoryKb = std::max(report.peakMemoryKb, peakResidentKb());
    }
};

// ============================================================================================
// [SECTION] frame and report
// ============================================================================================

Monkey::Monkey(MonkeyOptions options) : impl_(std::make_unique<Impl>(options)) {
    engine::Director* d = director();
    if (!d) return;
    // The game's own randomness (the food room's wish) follows the seed too.
    d->setRandomSeed(options.seed);
    impl_->screen = screenOf(*d);
    if (!impl_->screen.empty()) {
        impl_->report.screens.push_back(impl_->screen);
        ++impl_->report.arrivals[impl_->screen];
    }
    if (engine::Recorder* rec = d->recorder()) {
        // The listener may outlive the monkey; it only holds the counter.
        std::shared_ptr<unsigned long> n = impl_->softAssertions;
        rec->addListener([n](const engine::TraceEvent& e) {
            if (e.ev == "log" && e.text("text").rfind("assert:", 0) == 0) ++*n;
        });
    }
}

Monkey::~Monkey() = default;

bool Monkey::frame() {
    Impl& m = *impl_;
    if (m.time + 1e-9 >= m.options.seconds) return false;
    engine::Director* d = director();
    if (!d) {
        m.violation("the director is gone");
        return false;
    }
    m.machines(*d);
    while (!m.plan.empty()) {
        // Steps are planned in order per gesture; a later gesture never starts before one ends.
        auto due = std::find_if(m.plan.begin(), m.plan.end(), [&](const FingerStep& s) { return s.frame <= m.frame; });
        if (due == m.plan.end()) break;
        FingerStep s = *due;
        m.plan.erase(due);
        m.send(s);
    }
    if (m.plan.empty() && !m.background && m.frame >= m.quietUntil && m.rng.chance(m.perFrame(4))) m.startGesture(*d);

    if (m.options.stepping) m.options.stepping(double(m.frame + 1) * m.options.frameStep);
    auto start = std::chrono::steady_clock::now();
    host::onFrame(float(m.options.frameStep));
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    ++m.frame;
    m.time = double(m.frame) * m.options.frameStep;
    if ((d = director())) m.observe(*d);
    if (ms > m.report.slowestFrameMs) {
        m.report.slowestFrameMs = ms;
        m.report.slowestFrameAt = m.time;
        m.report.slowestFrameScreen = m.screen;
    }
    m.report.frames = m.frame;
    m.report.simulatedSeconds = m.time;
    m.report.softAssertions = *m.softAssertions;
    m.report.digest = m.digest.h;
    return m.time + 1e-9 < m.options.seconds;
}

void Monkey::run() {
    while (frame()) {
    }
    finish();
}

void Monkey::finish() {
    Impl& m = *impl_;
    if (director()) {
        for (int id : std::vector<int>(m.held.begin(), m.held.end())) m.send({m.frame, Op::Up, {{id, Vec2{0, 0}}}});
        m.plan.clear();
        m.stormLeft = 0;
        m.toForeground();
    }
    m.report.peakMemoryKb = std::max(m.report.peakMemoryKb, peakResidentKb());
    m.report.softAssertions = *m.softAssertions;
    m.report.digest = m.digest.h;
}

const MonkeyReport& Monkey::report() const { return impl_->report; }

std::vector<std::string> Monkey::checkInvariants(const MonkeyOptions& limits) { return census(limits).problems; }

std::string MonkeyReport::summary() const {
    std::ostringstream out;
    char buf[256];
    std::snprintf(buf, sizeof buf, "monkey: seed %u, %.1f simulated seconds, %lu frames, digest %016llx\n", seed,
                  simulatedSeconds, frames, (unsigned long long)digest);
    out << buf;
    out << "monkey: screens visited " << screens.size() << ":";
    for (const auto& s : screens) out << " " << s << " (" << (arrivals.count(s) ? arrivals.at(s) : 0) << ")";
    out << "\nmonkey: events " << events << ":";
    for (const auto& [k, n] : eventsByKind) out << " " << k << " " << n;
    out << "\nmonkey: gestures:";
    for (const auto& [k, n] : gestures) out << " " << k << " " << n;
    out << "\n";
    std::snprintf(buf, sizeof buf,
                  "monkey: peak nodes %d, timers %d, nodes with actions %d, requests in flight %d\n", peakNodes,
                  peakTimers, peakActionNodes, peakRequests);
    out << buf;
    std::snprintf(buf, sizeof buf, "monkey: peak memory %.1f MB, slowest frame %.2f ms (at %.1f s, %s)\n",
                  double(peakMemoryKb) / 1024.0, slowestFrameMs, slowestFrameAt, slowestFrameScreen.c_str());
    out << buf;
    out << "monkey: soft assertions " << softAssertions << ", invariant violations " << violations << "\n";
    for (const auto& v : firstViolations) out << "monkey: violation: " << v << "\n";
    return out.str();
}

}  // namespace desktop
