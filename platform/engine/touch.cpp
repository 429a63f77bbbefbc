// Touch dispatch: targeted handlers by priority, equal priorities with the one drawn on top
// first (then in order of registration), then the standard layers.
// Handlers are held by their owners' counts while registered; an entry removed during an event
// is skipped at once, one added during an event joins from the next.
#include "touch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "log.h"
#include "sprite.h"

namespace engine {

Vec2 Touch::location() const { return toWindow(view_); }
Vec2 Touch::previousLocation() const { return toWindow(previousView_); }
Vec2 Touch::startLocation() const { return toWindow(startView_); }

namespace {
struct TargetedEntry {
    TargetedTouchHandler* handler;
    Ref<RefCounted> owner;
    int priority;
    bool swallows;
    unsigned long seq;
    bool removed = false;
};
struct StandardEntry {
    Ref<Layer> layer;
    bool removed = false;
};
using TargetedPtr = std::shared_ptr<TargetedEntry>;

// Position of every node of the running scene in drawing order (later = more on top).
void rankDrawOrder(const Node* node, std::unordered_map<const Node*, int>& rank, int& next) {
    const auto& kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) rankDrawOrder(kids[i].get(), rank, next);
    rank[node] = next++;
    for (; i < kids.size(); ++i) rankDrawOrder(kids[i].get(), rank, next);
}

// Among handlers of one priority, a button drawn over another gets the touch first, as a child
// expects; handlers outside the running scene keep their order of registration after them.
std::vector<TargetedPtr> inAskingOrder(const std::vector<TargetedPtr>& targeted, const Scene* scene) {
    std::vector<TargetedPtr> order = targeted;
    if (!scene || order.size() < 2) return order;
    std::unordered_map<const Node*, int> rank;
    int next = 0;
    rankDrawOrder(scene, rank, next);
    auto rankOf = [&](const TargetedPtr& e) {
        auto* node = dynamic_cast<const Node*>(e->owner.get());
        auto it = node ? rank.find(node) : rank.end();
        return it == rank.end() ? -1 : it->second;
    };
    std::stable_sort(order.begin(), order.end(), [&](const TargetedPtr& a, const TargetedPtr& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return rankOf(a) > rankOf(b);
    });
    return order;
}
using StandardPtr = std::shared_ptr<StandardEntry>;
enum class Phase { Moved, Ended, Cancelled };

// Beyond any display by far, and small enough that sums and scales of it stay finite.
constexpr float kFarthestPixel = 1e6f;
bool usable(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kFarthestPixel &&
           std::fabs(p.y) <= kFarthestPixel;
}
}  // namespace

struct TouchDispatcher::State {
    std::vector<TargetedPtr> targeted;       // sorted by priority, then seq
    std::vector<StandardPtr> standard;       // registration order
    std::map<int, std::unique_ptr<Touch>> active;
    std::map<int, std::vector<TargetedPtr>> claims;
    std::set<int> swallowed;
    unsigned long seq = 0;
    bool enabled = true;
    bool badPointLogged = false;
    Rect area;                               // empty: everywhere
    Touch::ToWindow toWindow;
    std::function<Scene*()> drawnScene;

    // No host puts an infinite position into the scene: such a touch does not begin, such a
    // move is dropped, such an end happens where the finger last was. Named once.
    Vec2 checked(int id, Vec2 view, bool& keep);

    void deliver(Phase phase, const std::vector<std::pair<int, Vec2>>& touches);
    void toLayers(Phase phase, const std::vector<Touch*>& set);
};

TouchDispatcher::TouchDispatcher() : state_(new State) {}
TouchDispatcher::~TouchDispatcher() { delete state_; }

void TouchDispatcher::setViewToWindow(Touch::ToWindow toWindow) { state_->toWindow = std::move(toWindow); }
void TouchDispatcher::setDrawnScene(std::function<Scene*()> scene) { state_->drawnScene = std::move(scene); }

void TouchDispatcher::addTargeted(TargetedTouchHandler* handler, RefCounted* owner, int priority, bool swallows) {
    if (!handler) return;
    for (auto& e : state_->targeted)
        if (e->handler == handler && !e->removed) return;
    auto e = std::make_shared<TargetedEntry>(TargetedEntry{handler, Ref<RefCounted>(owner), priority, swallows, ++state_->seq});
    auto& v = state_->targeted;
    auto at = std::upper_bound(v.begin(), v.end(), priority,
                               [](int p, const TargetedPtr& x) { return p < x->priority; });
    v.insert(at, std::move(e));
}

void TouchDispatcher::removeTargeted(TargetedTouchHandler* handler) {
    auto& v = state_->targeted;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if ((*it)->handler != handler) continue;
        (*it)->removed = true;
        v.erase(it);
        break;
    }
    for (auto& [id, list] : state_->claims)
        list.erase(std::remove_if(list.begin(), list.end(), [&](const TargetedPtr& e) { return e->handler == handler; }),
                   list.end());
}

void TouchDispatcher::addStandard(Layer* layer) {
    if (!layer) return;
    for (auto& e : state_->standard)
        if (e->layer.get() == layer) return;
    state_->standard.push_back(std::make_shared<StandardEntry>(StandardEntry{Ref<Layer>(layer)}));
}

void TouchDispatcher::removeStandard(Layer* layer) {
    auto& v = state_->standard;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if ((*it)->layer.get() != layer) continue;
        (*it)->removed = true;
        v.erase(it);
        return;
    }
}

void TouchDispatcher::removeAll() {
    for (auto& e : state_->targeted) e->removed = true;
    for (auto& e : state_->standard) e->removed = true;
    state_->targeted.clear();
    state_->standard.clear();
    state_->claims.clear();
    state_->swallowed.clear();
    state_->active.clear();
}

int TouchDispatcher::activeTouchCount() const { return int(state_->active.size()); }

void TouchDispatcher::setDispatchEnabled(bool enabled) {
    if (state_->enabled == enabled) return;
    state_->enabled = enabled;
    if (enabled) return;
    // Touches in flight when delivery stops are cancelled for whoever claimed them, so menus
    // do not stay highlighted; the layers simply hear nothing more.
    auto claims = std::move(state_->claims);
    auto active = std::move(state_->active);
    state_->claims.clear();
    state_->active.clear();
    state_->swallowed.clear();
    for (auto& [id, list] : claims) {
        auto t = active.find(id);
        if (t == active.end()) continue;
        for (auto& e : list) {
            if (e->removed) continue;
            Ref<RefCounted> keep = e->owner;
            e->handler->onTouchCancelled(t->second.get());
        }
    }
}

bool TouchDispatcher::isDispatchEnabled() const { return state_->enabled; }

void TouchDispatcher::State::toLayers(Phase phase, const std::vector<Touch*>& set) {
    if (set.empty()) return;
    auto snapshot = standard;
    for (auto& e : snapshot) {
        if (e->removed || !e->layer->isTouchEnabled()) continue;
        Ref<Layer> keep = e->layer;
        switch (phase) {
        case Phase::Moved: keep->onTouchesMoved(set); break;
        case Phase::Ended: keep->onTouchesEnded(set); break;
        case Phase::Cancelled: keep->onTouchesCancelled(set); break;
        }
    }
}

Vec2 TouchDispatcher::State::checked(int id, Vec2 view, bool& keep) {
    keep = true;
    if (usable(view)) return view;
    if (!badPointLogged) {
        badPointLogged = true;
        log("touch: finger %d at a point that is not finite or lies over %.0f pixels off; such points are ignored",
            id, double(kFarthestPixel));
    }
    auto it = active.find(id);
    keep = false;
    return it == active.end() ? Vec2{} : it->second->locationInView();
}

void TouchDispatcher::setArea(Rect view) { state_->area = view; }

void TouchDispatcher::touchesBegan(const std::vector<std::pair<int, Vec2>>& touches) {
    State& s = *state_;
    if (!s.enabled) return;
    std::vector<Touch*> forLayers;
    std::vector<std::unique_ptr<Touch>> replaced;   // a repeated id: the old touch ends quietly
    for (auto& [id, given] : touches) {
        bool keep = true;
        const Vec2 view = s.checked(id, given, keep);
        if (!keep) continue;
        if (s.area.size.width > 0 && s.area.size.height > 0 && !s.area.contains(view)) continue;
        if (auto old = s.active.find(id); old != s.active.end()) {
            replaced.push_back(std::move(old->second));
            s.claims.erase(id);
            s.swallowed.erase(id);
        }
        auto& slot = s.active[id];
        slot = std::make_unique<Touch>(id, view, &s.toWindow);
        Touch* t = slot.get();
        bool swallowed = false;
        auto snapshot = inAskingOrder(s.targeted, s.drawnScene ? s.drawnScene() : nullptr);
        for (auto& e : snapshot) {
            if (e->removed) continue;
            Ref<RefCounted> keep = e->owner;
            if (!e->handler->onTouchBegan(t)) continue;
            if (e->removed) continue;   // claimed and unregistered itself in the same call
            s.claims[id].push_back(e);
            if (e->swallows) { swallowed = true; break; }
        }
        if (swallowed) s.swallowed.insert(id);
        else forLayers.push_back(t);
    }
    if (!forLayers.empty()) {
        auto snapshot = s.standard;
        for (auto& e : snapshot) {
            if (e->removed || !e->layer->isTouchEnabled()) continue;
            Ref<Layer> keep = e->layer;
            keep->onTouchesBegan(forLayers);
        }
    }
}

void TouchDispatcher::State::deliver(Phase phase, const std::vector<std::pair<int, Vec2>>& touches) {
    std::vector<Touch*> forLayers;
    std::vector<std::unique_ptr<Touch>> finished;   // alive until every handler has seen them
    for (auto& [id, given] : touches) {
        auto it = active.find(id);
        if (it == active.end()) continue;
        bool keep = true;
        const Vec2 view = checked(id, given, keep);
        if (!keep && phase == Phase::Moved) continue;
        Touch* t = it->second.get();
        t->moveTo(view);
        if (auto c = claims.find(id); c != claims.end()) {
            auto list = c->second;
            for (auto& e : list) {
                if (e->removed) continue;
                Ref<RefCounted> keep = e->owner;
                switch (phase) {
                case Phase::Moved: e->handler->onTouchMoved(t); break;
                case Phase::Ended: e->handler->onTouchEnded(t); break;
                case Phase::Cancelled: e->handler->onTouchCancelled(t); break;
                }
            }
        }
        // A handler may have reset the dispatcher meanwhile.
        it = active.find(id);
        if (it == active.end() || it->second.get() != t) continue;
        if (!swallowed.count(id)) forLayers.push_back(t);
        if (phase != Phase::Moved) {
            finished.push_back(std::move(it->second));
            active.erase(it);
            claims.erase(id);
            swallowed.erase(id);
        }
    }
    toLayers(phase, forLayers);
}

void TouchDispatcher::touchesMoved(const std::vector<std::pair<int, Vec2>>& touches) {
    if (state_->enabled) state_->deliver(Phase::Moved, touches);
}

void TouchDispatcher::touchesEnded(const std::vector<std::pair<int, Vec2>>& touches) {
    if (state_->enabled) state_->deliver(Phase::Ended, touches);
}

void TouchDispatcher::touchesCancelled(const std::vector<std::pair<int, Vec2>>& touches) {
    if (state_->enabled) state_->deliver(Phase::Cancelled, touches);
}

}  // namespace engine
