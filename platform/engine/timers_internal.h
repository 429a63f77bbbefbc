// What a node keeps for the scheduler: its actions, its named timers, the update flag, and where
// it sits in the scheduler's lists. Private to node.cpp and scheduler.cpp.
#pragma once
#include <string>
#include <vector>

#include "actions.h"
#include "node.h"

namespace engine {

struct TimerEntry : RefCounted {
    Node* node = nullptr;              // null once the node is gone
    std::string key;
    Node::Callback fn;
    double interval = 0, delay = 0, elapsed = 0;
    double wait = 0;                   // length of the current wait: the delay, then the interval
    unsigned repeat = kRepeatForever;
    unsigned fired = 0;
    unsigned long seq = 0;             // order of scheduling
    bool dead = false;                 // unscheduled or used up
    bool active = false;               // the node is in the running scene
    bool listed = false;               // physically in the scheduler's list
};

struct Node::Timers {
    std::vector<Ref<Action>> actions;  // null slots while stepping, compacted afterwards
    int stepping = 0;
    bool holes = false;
    std::vector<Ref<TimerEntry>> timers;
    bool update = false;
    bool attached = false;
    Scheduler* scheduler = nullptr;    // the one attached to, while attached
    int actionSlot = -1, updateSlot = -1;

    void compactActions();
};

}  // namespace engine
