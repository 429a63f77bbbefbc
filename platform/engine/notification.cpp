// Named notifications: observers are called in order of addition; removal during a post is safe.
#include "notification.h"

#include <algorithm>

namespace engine {

void NotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler) {
    for (auto& e : entries_)
        if (!e.removed && e.observer == observer && e.name == name) { e.handler = std::move(handler); return; }
    entries_.push_back({observer, name, std::move(handler), false});
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    for (auto& e : entries_)
        if (e.observer == observer && e.name == name) e.removed = true;
}

void NotificationCenter::removeAllObservers(const void* observer) {
    for (auto& e : entries_)
        if (e.observer == observer) e.removed = true;
}

void NotificationCenter::post(const std::string& name) {
    // Handlers may add or remove observers: walk a snapshot of the count and skip removals.
    size_t n = entries_.size();
    ++posting_;
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (entries_[i].removed || entries_[i].name != name) continue;
        Handler h = entries_[i].handler;   // the entry may move while h runs
        if (h) h();
    }
    if (--posting_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
}

int NotificationCenter::observerCount(const std::string& name) const {
    return int(std::count_if(entries_.begin(), entries_.end(),
                             [&](const Entry& e) { return !e.removed && e.name == name; }));
}

}  // namespace engine
