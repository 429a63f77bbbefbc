/*
 * Checks the running game for states it should never be in and describes each one found as text.
 * The census walks the presented scene, and the outgoing one during a transition, with one
 * TreeCheck that gathers node counts and problems together. It then compares the totals, the
 * scheduler's figures and the open requests with the given limits. A separate check compares
 * touches and the frame loop with what the monkey has sent. Nothing is changed in the game, and an
 * empty problem list means that these checks passed.
 */
#include "monkey_invariants.h"

#include <algorithm>

#include "engine/particles.h"
#include "engine/scheduler.h"
#include "engine/transition.h"
#include "monkey_state.h"

namespace hostcommon::monkey {
namespace {

// One instance serves both scenes of a transition, so nodes adds up over them. The path holds the
// nodes from the root to the current one and is used to say where a problem lies.
struct TreeCheck {
    int nodes = 0;
    std::vector<std::string> problems;
    std::vector<const engine::Node*> path;

    // Gives a path such as A>B#3, with the tag shown only where a node has one.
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
        // Capped at 8, so one fault repeated across a large tree does not flood the list; counting
        // nodes goes on regardless.
        if (problems.size() < 8) problems.push_back(what + " at " + where());
    }

    void walk(const engine::Node* n, bool inRunningScene, int depth) {
        // Bounds the recursion. It returns before the node is counted or pushed, so the path stays
        // balanced and the message names the parent.
        if (depth > 256) {
            problem("the tree is deeper than 256");
            return;
        }
        ++nodes;
        path.push_back(n);
        if (!finite(n->position())) problem("non-finite position");
        if (!std::isfinite(n->scaleX()) || !std::isfinite(n->scaleY())) problem("non-finite scale");
        if (!std::isfinite(n->rotation())) problem("non-finite rotation");
        // Judged only when the root itself runs; otherwise a stopped scene would be reported again
        // for every node in it.
        if (inRunningScene && !n->isRunning()) problem("a node of the running scene is not running");
        if (depth > 0 && dynamic_cast<const engine::Scene*>(n)) problem("a scene inside a scene");
        if (auto* p = dynamic_cast<const engine::ParticleSystem*>(n)) {
            // A negative capacity counts as 0, so any particle is then too many; one above
            // kMaxCapacity is held to that maximum.
            int cap = std::max(p->config().capacity, 0);
            if (p->particleCount() > std::min(cap, engine::ParticleConfig::kMaxCapacity))
                problem("particles beyond the system's capacity");
        }
        for (auto& c : n->children()) walk(c.get(), inRunningScene, depth + 1);
        path.pop_back();
    }
};

}  // namespace

Census Invariants::census(const MonkeyOptions& limits) {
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
        // During a transition the running scene is the transition itself, and it must lead to the
        // presented scene. Otherwise the two have to be the same object.
        if (d->inTransition()) {
            auto* t = dynamic_cast<engine::Transition*>(running);
            if (!t || t->incoming() != presented)
                tree.problems.push_back("the transition does not bring in the presented scene");
        } else if (running != presented) {
            tree.problems.push_back("the running scene is not the presented one");
        }
        tree.walk(presented, presented->isRunning(), 0);
        // The outgoing scene is still alive and may still have actions, so its nodes must count
        // too or the scheduler check below would fail.
        if (auto* t = dynamic_cast<engine::Transition*>(running); t && t->outgoing()) {
            if (t->outgoing() == presented) tree.problems.push_back("a transition from a scene to itself");
            tree.walk(t->outgoing(), t->outgoing()->isRunning(), 0);
        }
    }
    // Problems added from here on go straight into the census and are not subject to the cap of 8.
    c.problems = std::move(tree.problems);
    c.nodes = tree.nodes;
    c.timers = d->scheduler().timerCount();
    c.actionNodes = d->scheduler().actionNodeCount();
    c.requests = d->http().inFlight();
    // The limits are inclusive: exactly maxNodes passes.
    if (c.nodes > limits.maxNodes)
        c.problems.push_back(std::to_string(c.nodes) + " nodes, more than " + std::to_string(limits.maxNodes));
    if (c.timers > limits.maxTimers)
        c.problems.push_back(std::to_string(c.timers) + " timers, more than " + std::to_string(limits.maxTimers));
    // Every node the scheduler steps must be in a scene that is showing (or the transition).
    int reachable = c.nodes + (d->inTransition() ? 1 : 0);
    // The transition node is not walked, hence the one extra: scenes of 40 and 25 nodes allow 66
    // nodes with actions, and a 67th means that the scheduler still steps a node outside them.
    if (c.actionNodes > reachable)
        c.problems.push_back("the scheduler runs actions of " + std::to_string(c.actionNodes) + " nodes, only " +
                             std::to_string(reachable) + " are in the scenes shown");
    if (c.requests > limits.maxRequestsInFlight)
        c.problems.push_back(std::to_string(c.requests) + " requests in flight, more than " +
                             std::to_string(limits.maxRequestsInFlight));
    const engine::Viewport& v = d->viewport();
    // The negated comparison catches zero, negative and NaN scales; an infinite one needs the
    // isfinite test.
    if (!(v.scale > 0) || !std::isfinite(v.scale) || !std::isfinite(v.offsetX) || !std::isfinite(v.offsetY))
        c.problems.push_back("the window does not fit the frame (scale " + std::to_string(v.scale) + ")");
    return c;
}

std::vector<std::string> Invariants::input(engine::Director& d, size_t fingersDown, bool background) {
    std::vector<std::string> problems;
    int active = d.touches().activeTouchCount();
    // Fewer active touches than fingers is accepted; more means the game still holds a touch that
    // the monkey has lifted.
    if (active > int(fingersDown))
        problems.push_back(std::to_string(active) + " touches active, only " + std::to_string(fingersDown) + " fingers down");
    // The loop must run exactly when the game is not in the background, so equal values are the
    // error: both true is running in the background, both false is stopped in the foreground.
    if (d.isAnimating() == background)
        problems.push_back(background ? "the frame loop runs in the background" : "the frame loop is stopped in the foreground");
    return problems;
}

}  // namespace hostcommon::monkey
