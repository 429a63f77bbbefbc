// Touch dispatch. For one touch event the targeted handlers run first (lower priority value
// first; equal values in order of registration), then the standard layers. A targeted handler
// that claims a touch on began gets its moves and its end; one that also swallows hides the
// touch from everyone after it. Handlers may be added or removed during dispatch; the change
// takes effect for the next event.
#pragma once
#include <functional>
#include <vector>

#include "geometry.h"
#include "ref.h"

namespace engine {

class Layer;
class Scene;

class Touch {
public:
    using ToWindow = std::function<Vec2(Vec2)>;
    // Without a mapping (or an empty one) window locations are the view's.
    Touch(int id, Vec2 view, const ToWindow* toWindow = nullptr)
        : id_(id), view_(view), previousView_(view), startView_(view), toWindow_(toWindow) {}
    int id() const { return id_; }
    Vec2 locationInView() const { return view_; }            // frame pixels, origin top-left
    Vec2 previousLocationInView() const { return previousView_; }
    Vec2 location() const;                                   // window units, origin bottom-left
    Vec2 previousLocation() const;
    Vec2 startLocation() const;
    void moveTo(Vec2 view) { previousView_ = view_; view_ = view; }

private:
    Vec2 toWindow(Vec2 view) const { return toWindow_ && *toWindow_ ? (*toWindow_)(view) : view; }
    int id_;
    Vec2 view_, previousView_, startView_;
    const ToWindow* toWindow_;
};

class TargetedTouchHandler {
public:
    virtual ~TargetedTouchHandler() = default;
    virtual bool onTouchBegan(Touch* touch) = 0;     // true claims the touch
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}
};

class TouchDispatcher {
public:
    // The handler object must be a RefCounted node (kept alive while dispatch runs).
    void addTargeted(TargetedTouchHandler* handler, RefCounted* owner, int priority, bool swallows);
    void removeTargeted(TargetedTouchHandler* handler);
    void addStandard(Layer* layer);
    void removeStandard(Layer* layer);
    void removeAll();

    // Input in view coordinates (frame pixels, origin top-left), as the host reports it.
    void touchesBegan(const std::vector<std::pair<int, Vec2>>& touches);
    void touchesMoved(const std::vector<std::pair<int, Vec2>>& touches);
    void touchesEnded(const std::vector<std::pair<int, Vec2>>& touches);
    void touchesCancelled(const std::vector<std::pair<int, Vec2>>& touches);
    int activeTouchCount() const;

    // Where touches may begin (view coordinates); one that begins outside is ignored with its
    // moves and its end. An empty rectangle: everywhere.
    void setArea(Rect view);

    // The director's view of the frame: where a view point lies in the window, and the scene
    // drawn now (a handler drawn on top of another of the same priority is asked first).
    void setViewToWindow(Touch::ToWindow toWindow);
    void setDrawnScene(std::function<Scene*()> scene);

    // Set while a scene transition runs: touches are not delivered.
    void setDispatchEnabled(bool enabled);
    bool isDispatchEnabled() const;

    struct State;
    TouchDispatcher();
    ~TouchDispatcher();

private:
    State* state_;
};

}  // namespace engine
