// Small helpers for screen scenarios: reference points of nodes, the image a sprite or item
// shows, and one-line checks of the trace.
#pragma once
#include <algorithm>
#include <string>

#include "engine/menu.h"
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

}  // namespace screens
