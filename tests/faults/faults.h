// Shared steps for the fault suites: the route from the title into room selection and back, and
// checks over the whole scene tree.
#pragma once
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/node.h"
#include "rig.h"

namespace faults {

// A scratch folder (under TMPDIR, which the suites point into the build tree) removed with the test.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lh-faults-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Reference points of the title's play button and room selection's back button.
constexpr float kPlayX = 512, kPlayY = 230;
constexpr float kBackX = 774, kBackY = 577;

inline void forEachNode(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
    if (!node) return;
    visit(node);
    for (auto& child : node->children()) forEachNode(child.get(), visit);
}

// The first node whose position or scale is not finite, "" when all are.
inline std::string nonFiniteNode(engine::Node* root) {
    std::string found;
    forEachNode(root, [&](engine::Node* n) {
        const engine::Vec2 p = n->position();
        if (found.empty() && !(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(n->scaleX()) &&
                               std::isfinite(n->scaleY())))
            found = n->typeName();
    });
    return found;
}

inline int countLogs(const rig::Game& g, const std::string& text) {
    int n = 0;
    for (const auto& line : g.logs())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

inline bool hasTerminalControl(const std::string& s) {
    return s.find('\x1b') != std::string::npos || s.find('\x07') != std::string::npos;
}

}  // namespace faults
