// Reference counting for everything the scene graph shares: nodes, actions, textures,
// requests. Ownership is always a Ref<T>; a raw T* is a borrowed view that the owner keeps alive.
#pragma once
#include <cstddef>
#include <utility>

namespace engine {

// Intrusive count. Objects start at zero; the first Ref<T> takes them.
class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    void retain() const { ++count_; }
    void release() const { if (--count_ == 0) delete this; }
    int referenceCount() const { return count_; }

private:
    mutable int count_ = 0;
};

// The owning handle. Converts from derived handles; compares by address.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p) { if (p_) p_->retain(); }
    Ref(const Ref& o) : p_(o.p_) { if (p_) p_->retain(); }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> Ref(const Ref<U>& o) : p_(o.get()) { if (p_) p_->retain(); }
    ~Ref() { if (p_) p_->release(); }

    Ref& operator=(Ref o) noexcept { std::swap(p_, o.p_); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> make(Args&&... args) { return Ref<T>(new T(std::forward<Args>(args)...)); }

template <class T, class U>
Ref<T> refCast(const Ref<U>& r) { return Ref<T>(dynamic_cast<T*>(r.get())); }

}  // namespace engine
