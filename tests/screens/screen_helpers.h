// Small helpers for screen scenarios: reference points of nodes, the image a sprite or item
// shows, and one-line checks of the trace.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "backend/common/effect_timeline.h"
#include "engine/menu.h"
#include "engine/services.h"
#include "kit/SlidingLayer.h"
#include "engine/sprite.h"
#include "rig.h"

namespace screens {

inline engine::Vec2 toReference(rig::Game& g, engine::Vec2 window) {
    const engine::Size w = g.director().windowSize();
    return {window.x * 1024 / w.width, window.y * 768 / w.height};
}

// The centre of a node's box on screen, in reference coordinates.
inline engine::Vec2 centreOf(rig::Game& g, const engine::Node* node) {
    const engine::Size c = node->contentSize();
    const engine::Rect box = node->nodeToWorld().applyToRect(engine::Rect(0, 0, c.width, c.height));
    return toReference(g, {box.midX(), box.midY()});
}

inline void tapNode(rig::Game& g, const engine::Node* node) {
    const engine::Vec2 p = centreOf(g, node);
    g.tap(p.x, p.y);
}

inline std::string textureOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->texture() ? sprite->texture()->name() : "";
}

inline std::string normalImageOf(const engine::MenuItemImage* item) { return textureOf(item->normalImage()); }

inline long count(const std::vector<std::string>& list, const std::string& value) {
    return std::count(list.begin(), list.end(), value);
}

inline bool menuShown(const engine::Menu* m) { return m->isVisible() && m->isEnabled(); }

// A strip's items whose centre is on screen but outside the strip's visible rectangle: slid
// under the shelf or panel that covers the strip's ends.
inline std::vector<engine::MenuItem*> coveredItems(rig::Game& g, const SlidingLayer* strip) {
    std::vector<engine::MenuItem*> out;
    std::function<void(engine::Node*)> visit = [&](engine::Node* n) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(n)) {
            const engine::Size c = item->contentSize();
            const engine::Rect box = item->nodeToWorld().applyToRect(engine::Rect(0, 0, c.width, c.height));
            const engine::Vec2 centre{box.midX(), box.midY()};
            const engine::Vec2 ref = toReference(g, centre);
            const bool onScreen = ref.x > 0 && ref.x < 1024 && ref.y > 0 && ref.y < 768;
            if (onScreen && !strip->visibleRect().contains(strip->parent()->toNode(centre))) out.push_back(item);
        }
        for (auto& child : n->children()) visit(child.get());
    };
    for (auto& child : strip->children()) visit(child.get());
    return out;
}

// Taps every covered item of the strip at its centre, with the events cleared before each tap;
// `before` prepares the room for the item, `check` looks at what the tap did. The number tapped.
inline size_t tapEachCovered(rig::Game& g, const SlidingLayer* strip,
                             const std::function<void(engine::MenuItem*)>& check,
                             const std::function<void(engine::MenuItem*)>& before = {}) {
    const std::vector<engine::MenuItem*> covered = coveredItems(g, strip);
    for (engine::MenuItem* item : covered) {
        g.clearEvents();
        if (before) before(item);
        tapNode(g, item);
        g.frames();
        check(item);
    }
    return covered.size();
}

// Each of `lines` that began while an earlier one of them still sounded, as "LATER over
// EARLIER" (lengths from the asset files, starts from the trace).
inline std::vector<std::string> overlappingLines(rig::Game& g, const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    std::string last;
    double lastEnd = 0;
    for (const engine::TraceEvent& e : g.eventsNamed("effect.play")) {
        const std::string file = e.text("file");
        if (std::find(lines.begin(), lines.end(), file) == lines.end()) continue;
        if (!last.empty() && e.t + 1e-6 < lastEnd) out.push_back(file + " over " + last);
        last = file;
        lastEnd = e.t + engine::oggSeconds(g.director().services().assetDir + "/" + file);
    }
    return out;
}

}  // namespace screens
