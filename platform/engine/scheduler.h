// The frame's clock work: steps every running node's actions, then the per-frame updates, then
// the timers in the order they were scheduled. Only nodes in the running scene take part; a node
// that leaves it (or is destroyed) is dropped at once, so nothing ticks it again.
#pragma once
#include <unordered_set>
#include <vector>

#include "node.h"

namespace engine {

struct TimerEntry;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    void tick(float dt);                 // one frame: actions, updates, timers
    void setPaused(bool paused) { paused_ = paused; }
    bool isPaused() const { return paused_; }

    // Statistics, for tests and benchmarks.
    int actionNodeCount() const;
    int timerCount() const;

    //----------------------------------------------------------------------------------------------
    // [SECTION] Node-facing
    //----------------------------------------------------------------------------------------------
    void attach(Node* node);             // joined the running scene
    void detach(Node* node);             // left it, or is being destroyed
    void actionsAdded(Node* node);       // node is attached and has actions now
    void updateAdded(Node* node);
    void updateRemoved(Node* node);
    void timerAdded(TimerEntry* entry);

private:
    void stepActions(Node* node, float dt);
    void fire(TimerEntry* e, float dt);
    void compact();
    void insertTimer(TimerEntry* e);

    std::vector<Node*> actionNodes_;     // null slots are dropped after the pass
    std::unordered_set<Node*> attached_; // every node attached, so none points here once it is gone
    std::vector<Node*> updateNodes_;
    std::vector<Ref<TimerEntry>> timers_;   // by order of scheduling
    std::vector<Ref<TimerEntry>> pending_;  // scheduled during a tick: from the next frame
    bool ticking_ = false;
    bool paused_ = false;
    bool holes_ = false;
};

}  // namespace engine
