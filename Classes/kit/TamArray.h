// An ordered array of shared objects (menu items for the kit's menus, mostly).
#pragma once
#include <initializer_list>
#include <vector>

#include "engine/ref.h"

class TamArray : public engine::RefCounted {
public:
    static engine::Ref<TamArray> create();
    // The objects in order; a null ends the list early, as in a null-terminated list.
    template <class... T>
    static engine::Ref<TamArray> setObjects(T&&... objects) {
        auto array = create();
        bool open = true;
        (array->appendUntilNull(open, objects), ...);
        return array;
    }

    void setObject(engine::Ref<engine::RefCounted> object);   // append
    int fetchObjectCount() const { return static_cast<int>(objects_.size()); }
    engine::RefCounted* fetchObject(int index) const;         // null out of range
    template <class T> T* fetchObjectAs(int index) const { return dynamic_cast<T*>(fetchObject(index)); }
    const std::vector<engine::Ref<engine::RefCounted>>& objects() const { return objects_; }

private:
    template <class T>
    void appendUntilNull(bool& open, T&& object) {
        if constexpr (std::is_null_pointer_v<std::decay_t<T>>) {
            open = false;
        } else {
            engine::RefCounted* p = object;  // a raw pointer or a Ref of any shared type
            if (!p) open = false;
            if (open) setObject(p);
        }
    }
    std::vector<engine::Ref<engine::RefCounted>> objects_;
};
