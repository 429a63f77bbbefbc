// Actions: timed changes of a node, run by the node that owns them. Over fixed steps the
// timing is exact: a sequence hands the time left over by one action to the next, so forever
// loops keep their phase. Stopping actions or removing the node from inside an action's
// callback is safe; what was stopped does not run again in the same frame.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "geometry.h"
#include "ref.h"

namespace engine {

class Node;
class Texture;
class TextureCache;

class Action : public RefCounted {
public:
    virtual void start(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;       // advance by dt seconds
    virtual bool isDone() const = 0;
    virtual Ref<Action> clone() const = 0;
    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;               // borrowed: the target owns the action
    int tag_ = -1;
};

// An action with a duration; update(t) is called with t from 0 to 1.
class FiniteAction : public Action {
public:
    explicit FiniteAction(float duration);
    float duration() const { return duration_; }
    float elapsed() const { return float(elapsed_); }
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    virtual void update(float t) = 0;
    virtual Ref<FiniteAction> reverse() const { return nullptr; }
    Ref<Action> clone() const override { return cloneFinite(); }
    virtual Ref<FiniteAction> cloneFinite() const = 0;
    // Time beyond the duration consumed by the last step (for sequences).
    float overshoot() const;

protected:
    float duration_;
    double elapsed_ = 0;                   // double: sums of many 1/60 steps stay exact enough
    bool firstStep_ = true;
};

using ActionList = std::vector<Ref<FiniteAction>>;

struct Bezier { Vec2 control1, control2, end; };

class Animation : public RefCounted {
public:
    // Frames are image files loaded through the texture cache.
    static Ref<Animation> createFromFiles(TextureCache& textures, const std::vector<std::string>& files,
                                          float delayPerFrame);
    std::vector<Ref<Texture>> frames;
    float delayPerFrame = 0.1f;
};

// Factories. Positions and sizes in the target's parent space; angles in degrees, clockwise.
namespace act {
Ref<FiniteAction> moveTo(float d, Vec2 p);
Ref<FiniteAction> moveBy(float d, Vec2 delta);
Ref<FiniteAction> scaleTo(float d, float s);
Ref<FiniteAction> scaleTo(float d, float sx, float sy);
Ref<FiniteAction> scaleBy(float d, float s);
Ref<FiniteAction> scaleBy(float d, float sx, float sy);
Ref<FiniteAction> rotateTo(float d, float degrees);
Ref<FiniteAction> rotateBy(float d, float degrees);
Ref<FiniteAction> jumpTo(float d, Vec2 p, float height, int jumps);
Ref<FiniteAction> jumpBy(float d, Vec2 delta, float height, int jumps);
Ref<FiniteAction> bezierTo(float d, Bezier b);
Ref<FiniteAction> bezierBy(float d, Bezier b);
Ref<FiniteAction> fadeIn(float d);
Ref<FiniteAction> fadeOut(float d);
Ref<FiniteAction> fadeTo(float d, uint8_t opacity);
Ref<FiniteAction> tintTo(float d, Color3 c);
Ref<FiniteAction> delay(float d);
Ref<FiniteAction> show();
Ref<FiniteAction> hide();
Ref<FiniteAction> place(Vec2 p);
Ref<FiniteAction> call(std::function<void()> fn);
Ref<FiniteAction> callN(std::function<void(Node*)> fn);       // receives the target
Ref<FiniteAction> sequence(ActionList actions);                // empty list: instant no-op
Ref<FiniteAction> spawn(ActionList actions);                   // all at once, longest decides
Ref<FiniteAction> repeat(Ref<FiniteAction> a, unsigned times);
Ref<Action> repeatForever(Ref<FiniteAction> a);
Ref<FiniteAction> animate(Ref<Animation> animation);           // sprite targets only
Ref<FiniteAction> progressTo(float d, float percent);          // progress timer targets only
Ref<FiniteAction> progressFromTo(float d, float from, float to);
Ref<Action> speed(Ref<Action> a, float factor);

// Easings wrap a finite action and reshape its time.
Ref<FiniteAction> easeIn(Ref<FiniteAction> a, float rate);
Ref<FiniteAction> easeOut(Ref<FiniteAction> a, float rate);
Ref<FiniteAction> easeInOut(Ref<FiniteAction> a, float rate);
Ref<FiniteAction> easeSineIn(Ref<FiniteAction> a);
Ref<FiniteAction> easeSineOut(Ref<FiniteAction> a);
Ref<FiniteAction> easeSineInOut(Ref<FiniteAction> a);
Ref<FiniteAction> easeBackIn(Ref<FiniteAction> a);
Ref<FiniteAction> easeBackOut(Ref<FiniteAction> a);
Ref<FiniteAction> easeBackInOut(Ref<FiniteAction> a);
Ref<FiniteAction> easeBounceIn(Ref<FiniteAction> a);
Ref<FiniteAction> easeBounceOut(Ref<FiniteAction> a);
Ref<FiniteAction> easeBounceInOut(Ref<FiniteAction> a);
Ref<FiniteAction> easeElasticIn(Ref<FiniteAction> a, float period = 0.3f);
Ref<FiniteAction> easeElasticOut(Ref<FiniteAction> a, float period = 0.3f);
Ref<FiniteAction> easeElasticInOut(Ref<FiniteAction> a, float period = 0.3f);
}  // namespace act

// The easing curves themselves, t in 0..1, for tests and for anyone who needs the numbers.
namespace ease {
float in(float t, float rate);
float out(float t, float rate);
float inOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
}  // namespace ease

}  // namespace engine
