// Named notifications to observers on the frame loop ("event_come_to_foreground", ...).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ref.h"

namespace engine {

class NotificationCenter {
public:
    using Handler = std::function<void()>;
    void addObserver(const void* observer, const std::string& name, Handler handler);
    void removeObserver(const void* observer, const std::string& name);
    void removeAllObservers(const void* observer);
    void post(const std::string& name);     // observers may remove themselves meanwhile
    int observerCount(const std::string& name) const;

private:
    struct Entry { const void* observer; std::string name; Handler handler; bool removed; };
    std::vector<Entry> entries_;
    int posting_ = 0;                       // nested posts compact only at the outermost
};

}  // namespace engine
