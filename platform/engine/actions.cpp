// Actions and easings. Every finite action keeps its own elapsed time as the sum of the steps it
// was given, so a sequence maps one clock onto its children and hands each the time the previous
// one left over; forever loops restart their inner action with that overshoot and keep phase.
// After every child that may run code (call-backs) a composite checks that it was not stopped.
//
// Index of this file:
// [SECTION] Bases
// [SECTION] Leaf actions
// [SECTION] Composites
// [SECTION] Easing wrapper
// [SECTION] Animation
// [SECTION] Factories
// [SECTION] Curves
#include "actions.h"

#include <algorithm>
#include <cmath>

#include "log.h"
#include "node.h"
#include "progress.h"
#include "sprite.h"
#include "texture.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Bases
//--------------------------------------------------------------------------------------------------

void Action::start(Node* target) { target_ = target; }
// Clearing target_ is also the stop signal: composites test it after updating a child to learn
// whether a call-back ended them, so an override of stop() must still reach this one.
void Action::stop() { target_ = nullptr; }

// Negative, NaN and infinite durations all become 0, meaning the action ends on its first step.
// Composites pass their computed totals through here too, so a sum that overflows to infinity is
// treated the same way.
FiniteAction::FiniteAction(float duration)
    : duration_(std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f) {}

// Resets only the clock. Subclasses call this first and then read their starting values from the
// node, which makes a second start() begin from wherever the node is by then.
void FiniteAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    firstStep_ = true;
}

// Turns elapsed time into progress and hands it to update(). The first step already counts its dt.
// A zero, negative or NaN dt leaves the clock alone but still triggers an update at the current
// progress.
void FiniteAction::step(float dt) {
    firstStep_ = false;
    if (std::isfinite(dt) && dt > 0) elapsed_ += dt;
    double t = 1;
    // Zero duration skips the division and keeps t at 1. Otherwise the end is decided by the same
    // epsilon test as in isDone(), so the finishing step delivers exactly 1 and not 0.999.
    if (duration_ > 0 && elapsed_ + kTimeEpsilon < duration_) t = std::clamp(elapsed_ / duration_, 0.0, 1.0);
    // Kept as the last statement: update() may run a call-back that stops this action, and nothing
    // after it relies on target_.
    update(float(t));
}

// firstStep_ keeps a zero-length action from counting as done before it has been stepped once;
// without it the effect of such an action could be skipped altogether.
bool FiniteAction::isDone() const { return !firstStep_ && elapsed_ + kTimeEpsilon >= duration_; }

// Time given beyond the duration, for whoever restarts the action. A duration of 0.5 stepped twice
// by 0.3 leaves 0.1. The max() matters because the epsilon can end an action slightly early, which
// would give a negative remainder.
float FiniteAction::overshoot() const {
    if (!isDone()) return 0;
    return float(std::max(0.0, elapsed_ - duration_));
}

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] Leaf actions
//--------------------------------------------------------------------------------------------------

class MoveAction : public FiniteAction {
public:
    // With relative set, v is an offset from the position at start(); otherwise it is the
    // destination. The other relative flags below follow the same split.
    MoveAction(float d, Vec2 v, bool relative) : FiniteAction(d), value_(v), relative_(relative) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        from_ = t->position();
        // The distance is fixed here and not at construction, since only now is the starting
        // position known. Both modes then share one formula in update().
        delta_ = relative_ ? value_ : value_ - from_;
    }
    // t is deliberately usable outside 0..1: back and elastic easings go below 0 or above 1, and
    // the node then moves behind its start or past its goal before settling.
    void update(float t) override {
        if (target_) target_->setPosition(from_ + delta_ * t);
    }
    // Copies the configuration only, never from_, delta_ or the clock. An instance holds the state
    // of one run on one target, so running the same motion on two nodes at once takes a clone.
    Ref<FiniteAction> cloneFinite() const override { return make<MoveAction>(duration_, value_, relative_); }
    // An absolute move has no fixed opposite, because its origin is known only once it runs, so
    // the result is null. Callers must check for that; sequences, spawns and repeats pass the null
    // on.
    Ref<FiniteAction> reverse() const override {
        return relative_ ? make<MoveAction>(duration_, value_ * -1, true) : nullptr;
    }

private:
    Vec2 value_, from_, delta_;
    bool relative_;
};

class ScaleAction : public FiniteAction {
public:
    ScaleAction(float d, float sx, float sy, bool relative) : FiniteAction(d), sx_(sx), sy_(sy), relative_(relative) {}
    // Relative scaling multiplies: a factor of 2 on a node at 1.5 ends at 3. The two axes are
    // tracked separately throughout.
    void start(Node* t) override {
        FiniteAction::start(t);
        fx_ = t->scaleX(); fy_ = t->scaleY();
        tx_ = relative_ ? fx_ * sx_ : sx_;
        ty_ = relative_ ? fy_ * sy_ : sy_;
    }
    void update(float t) override {
        if (target_) target_->setScale(fx_ + (tx_ - fx_) * t, fy_ + (ty_ - fy_) * t);
    }
    Ref<FiniteAction> cloneFinite() const override { return make<ScaleAction>(duration_, sx_, sy_, relative_); }
    // Undoing a factor means dividing by it, so 2 becomes 0.5. A factor of 0 has no inverse and
    // gives null, as does an absolute scale.
    Ref<FiniteAction> reverse() const override {
        if (!relative_ || sx_ == 0 || sy_ == 0) return nullptr;
        return make<ScaleAction>(duration_, 1 / sx_, 1 / sy_, true);
    }

private:
    float sx_, sy_, fx_ = 1, fy_ = 1, tx_ = 1, ty_ = 1;
    bool relative_;
};

class RotateAction : public FiniteAction {
public:
    RotateAction(float d, float deg, bool relative) : FiniteAction(d), value_(deg), relative_(relative) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        from_ = t->rotation();
        if (relative_) {
            delta_ = value_;
        } else {
            // The short way round.
            from_ = std::fmod(from_, 360.0f);
            float diff = std::fmod(value_, 360.0f) - from_;
            if (diff > 180) diff -= 360;
            if (diff < -180) diff += 360;
            delta_ = diff;
        }
    }
    void update(float t) override {
        if (target_) target_->setRotation(from_ + delta_ * t);
    }
    Ref<FiniteAction> cloneFinite() const override { return make<RotateAction>(duration_, value_, relative_); }
    Ref<FiniteAction> reverse() const override {
        return relative_ ? make<RotateAction>(duration_, -value_, true) : nullptr;
    }

private:
    float value_, from_ = 0, delta_ = 0;
    bool relative_;
};

class JumpAction : public FiniteAction {
public:
    // A negative jump count becomes 0, which leaves a straight move with no arcs.
    JumpAction(float d, Vec2 v, float h, int jumps, bool relative)
        : FiniteAction(d), value_(v), height_(h), jumps_(std::max(0, jumps)), relative_(relative) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        from_ = t->position();
        delta_ = relative_ ? value_ : value_ - from_;
    }
    void update(float t) override {
        if (!target_) return;
        // Position within the current hop, 0..1. The parabola 4 * frac * (1 - frac) peaks at 1 in
        // the middle: with two jumps, t = 0.25 gives frac 0.5 and the full height, and t = 0.5 is
        // back on the line.
        float frac = std::fmod(t * float(jumps_), 1.0f);
        // An easing that overshoots passes t above 1, where fmod would begin another hop; this
        // keeps the node on the straight line there.
        if (t >= 1) frac = 0;
        float y = height_ * 4 * frac * (1 - frac);
        target_->setPosition(from_.x + delta_.x * t, from_.y + delta_.y * t + y);
    }
    Ref<FiniteAction> cloneFinite() const override { return make<JumpAction>(duration_, value_, height_, jumps_, relative_); }
    // The offset is negated but the height is not, so the way back arcs to the same side.
    Ref<FiniteAction> reverse() const override {
        return relative_ ? make<JumpAction>(duration_, value_ * -1, height_, jumps_, true) : nullptr;
    }

private:
    Vec2 value_, from_, delta_;
    float height_;
    int jumps_;
    bool relative_;
};

// Cubic Bernstein form for one coordinate: a and d are the end points, b and c the control points.
// The weights add up to 1, so t = 0 gives a and t = 1 gives d.
float cubic(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

class BezierAction : public FiniteAction {
public:
    BezierAction(float d, Bezier b, bool relative) : FiniteAction(d), config_(b), relative_(relative) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        from_ = t->position();
        // rel_ holds the curve as offsets from from_, whichever way it was configured. config_
        // stays untouched so that a restart or a clone works from the caller's values.
        rel_ = config_;
        if (!relative_) {
            rel_.control1 = config_.control1 - from_;
            rel_.control2 = config_.control2 - from_;
            rel_.end = config_.end - from_;
        }
    }
    void update(float t) override {
        if (!target_) return;
        float x = cubic(0, rel_.control1.x, rel_.control2.x, rel_.end.x, t);
        float y = cubic(0, rel_.control1.y, rel_.control2.y, rel_.end.y, t);
        target_->setPosition(from_.x + x, from_.y + y);
    }
    Ref<FiniteAction> cloneFinite() const override { return make<BezierAction>(duration_, config_, relative_); }
    Ref<FiniteAction> reverse() const override {
        if (!relative_) return nullptr;
        // The reversed curve starts at the old end, so the control points swap and are measured
        // from there. Controls (20,50) and (80,50) with end (100,0) become (-20,50), (-80,50) and
        // end (-100,0).
        Bezier r{config_.control2 - config_.end, config_.control1 - config_.end, config_.end * -1};
        return make<BezierAction>(duration_, r, true);
    }

private:
    Bezier config_, rel_;
    Vec2 from_;
    bool relative_;
};

// Fades: from the current opacity (fade to), or from a fixed one (fade in from 0, out from 255).
class FadeAction : public FiniteAction {
public:
    // A negative from means "use the opacity found at start()"; fadeTo passes -1. Such a fade
    // cannot be reversed, since its starting value is not part of the configuration.
    FadeAction(float d, int from, int to) : FiniteAction(d), from_(from), to_(to) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        start_ = from_ >= 0 ? from_ : t->opacity();
    }
    void update(float t) override {
        if (!target_) return;
        float v = float(start_) + float(to_ - start_) * t;
        // The clamp has to come before the cast: an overshooting easing can push v below 0 or
        // above 255, which does not fit a uint8_t. The fraction is cut off, so 127.5 is stored as
        // 127.
        target_->setOpacity(uint8_t(std::clamp(v, 0.0f, 255.0f)));
    }
    Ref<FiniteAction> cloneFinite() const override { return make<FadeAction>(duration_, from_, to_); }
    Ref<FiniteAction> reverse() const override {
        if (from_ < 0) return nullptr;
        return make<FadeAction>(duration_, to_, from_);
    }

private:
    int from_, to_, start_ = 255;
};

class TintAction : public FiniteAction {
public:
    TintAction(float d, Color3 c) : FiniteAction(d), to_(c) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        from_ = t->color();
    }
    void update(float t) override {
        if (!target_) return;
        // Blends one channel in float, because b - a may be negative, and clamps before narrowing
        // for the same reason as the fade does.
        auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::clamp(a + (float(b) - a) * t, 0.0f, 255.0f)); };
        target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
    }
    Ref<FiniteAction> cloneFinite() const override { return make<TintAction>(duration_, to_); }

private:
    Color3 from_, to_;
};

class DelayAction : public FiniteAction {
public:
    explicit DelayAction(float d) : FiniteAction(d) {}
    void update(float) override {}
    Ref<FiniteAction> cloneFinite() const override { return make<DelayAction>(duration_); }
    Ref<FiniteAction> reverse() const override { return make<DelayAction>(duration_); }
};

// Instant actions run their effect once per start, when their time comes.
class InstantAction : public FiniteAction {
public:
    // With zero duration the first step arrives with t = 1, so an instant action run on its own
    // fires on that step.
    InstantAction() : FiniteAction(0) {}
    void start(Node* t) override { FiniteAction::start(t); fired_ = false; }
    void update(float t) override {
        // The t < 1 test holds the effect back while an enclosing easing is still below the end.
        // fired_ absorbs repeated updates at the end and is cleared by start(), so a loop fires it
        // again on each pass.
        if (fired_ || !target_ || t < 1) return;
        // Set before execute(), so a call-back that leads back into update() cannot run the effect
        // twice.
        fired_ = true;
        execute();
    }
    virtual void execute() = 0;

private:
    bool fired_ = false;
};

class VisibilityAction : public InstantAction {
public:
    explicit VisibilityAction(bool show) : show_(show) {}
    void execute() override { target_->setVisible(show_); }
    Ref<FiniteAction> cloneFinite() const override { return make<VisibilityAction>(show_); }
    Ref<FiniteAction> reverse() const override { return make<VisibilityAction>(!show_); }

private:
    bool show_;
};

class PlaceAction : public InstantAction {
public:
    explicit PlaceAction(Vec2 p) : p_(p) {}
    void execute() override { target_->setPosition(p_); }
    Ref<FiniteAction> cloneFinite() const override { return make<PlaceAction>(p_); }

private:
    Vec2 p_;
};

class CallAction : public InstantAction {
public:
    // The factories fill exactly one of the two functions. If both were set fn_ would win, and if
    // both are empty execute() does nothing.
    CallAction(std::function<void()> fn, std::function<void(Node*)> fnN) : fn_(std::move(fn)), fnN_(std::move(fnN)) {}
    void execute() override {
        // The call may stop this action or destroy its node: keep what we need on the stack.
        Ref<Action> self(this);
        Ref<Node> node(target_);
        if (fn_) { auto f = fn_; f(); }
        else if (fnN_) { auto f = fnN_; f(node.get()); }
    }
    Ref<FiniteAction> cloneFinite() const override { return make<CallAction>(fn_, fnN_); }
    Ref<FiniteAction> reverse() const override { return cloneFinite(); }

private:
    std::function<void()> fn_;
    std::function<void(Node*)> fnN_;
};

class AnimateAction : public FiniteAction {
public:
    // The base class is initialised before the members, so a is still valid when the duration is
    // computed and is moved from only afterwards. The repeat, sequence, spawn and easing
    // constructors rely on the same order. The Animation itself is shared with clones, not copied.
    explicit AnimateAction(Ref<Animation> a)
        : FiniteAction(a ? a->delayPerFrame * float(a->frames.size()) : 0), anim_(std::move(a)) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        // A target of another type leaves sprite_ null and update() does nothing, while the action
        // still takes its full time. The pointer is not cleared by stop(), so update() must test
        // target_ before it uses sprite_.
        sprite_ = dynamic_cast<Sprite*>(t);
        ENGINE_SOFT_ASSERT(sprite_ != nullptr, "animate: the target must be a sprite");
        shown_ = -1;
    }
    void update(float t) override {
        if (!target_ || !sprite_ || !anim_ || anim_->frames.empty()) return;
        int n = int(anim_->frames.size());
        // With 4 frames, t = 0.5 shows frame 2. At t = 1 the product is 4, one past the end, so
        // the clamp holds the last frame; it also catches negative t from an easing.
        int i = std::clamp(int(t * float(n)), 0, n - 1);
        // Touches the sprite only when the frame changes. start() sets shown_ to -1, which matches
        // no index, so a restarted animation applies its first frame again.
        if (i == shown_) return;
        shown_ = i;
        Texture* tex = anim_->frames[size_t(i)].get();
        // A null frame leaves the previous picture up for its share of the time; the other frames
        // keep their slots.
        if (!tex) return;
        sprite_->setTexture(tex);
        // The rectangle is reset to the whole texture, because frames may differ in size and the
        // old rectangle belongs to the previous one.
        sprite_->setTextureRect(Rect(0, 0, float(tex->width()), float(tex->height())));
    }
    Ref<FiniteAction> cloneFinite() const override { return make<AnimateAction>(anim_); }

private:
    Ref<Animation> anim_;
    Sprite* sprite_ = nullptr;
    int shown_ = -1;
};

class ProgressAction : public FiniteAction {
public:
    ProgressAction(float d, float from, float to, bool fromCurrent)
        : FiniteAction(d), from_(from), to_(to), fromCurrent_(fromCurrent) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        timer_ = dynamic_cast<ProgressTimer*>(t);
        ENGINE_SOFT_ASSERT(timer_ != nullptr, "progress: the target must be a progress timer");
        // Without a timer this falls back to from_, so a wrong target type never dereferences null
        // here.
        start_ = fromCurrent_ && timer_ ? timer_->percentage() : from_;
    }
    void update(float t) override {
        if (target_ && timer_) timer_->setPercentage(start_ + (to_ - start_) * t);
    }
    Ref<FiniteAction> cloneFinite() const override { return make<ProgressAction>(duration_, from_, to_, fromCurrent_); }
    Ref<FiniteAction> reverse() const override {
        return fromCurrent_ ? nullptr : make<ProgressAction>(duration_, to_, from_, false);
    }

private:
    float from_, to_, start_ = 0;
    bool fromCurrent_;
    ProgressTimer* timer_ = nullptr;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Composites
//--------------------------------------------------------------------------------------------------

float sumDurations(const ActionList& list) {
    double d = 0;
    for (auto& a : list) d += a->duration();
    return float(d);
}

float maxDuration(const ActionList& list) {
    float d = 0;
    for (auto& a : list) d = std::max(d, a->duration());
    return d;
}

// Plays children one after another on a single clock. Children are driven only through update()
// with a local 0..1 progress; their own step() is not called, so their elapsed_ and isDone() say
// nothing useful here. While running_ is true, list_[cur_] is the one started child; cur_ equal to
// the list size means all have finished.
class SequenceAction : public FiniteAction {
public:
    explicit SequenceAction(ActionList list) : FiniteAction(sumDurations(list)), list_(std::move(list)) {
        ends_.reserve(list_.size());
        double e = 0;
        // ends_[i] is the time at which child i finishes. Durations 1, 0, 2 give 1, 1, 3; an empty
        // list gives no entries and a sequence of length 0.
        for (auto& a : list_) { e += a->duration(); ends_.push_back(e); }
    }
    // Starts no child yet: each is started when its turn comes, so it reads the position, scale or
    // opacity its predecessors left behind.
    void start(Node* t) override {
        FiniteAction::start(t);
        cur_ = 0;
        running_ = false;
    }
    // At most one child is started at a time, so only that one needs stopping. This can be called
    // from inside that child's own update().
    void stop() override {
        if (running_ && cur_ < list_.size()) list_[cur_]->stop();
        running_ = false;
        FiniteAction::stop();
    }
    void update(float t) override {
        if (!target_) return;
        const size_t n = list_.size();
        double T = double(t) * duration_;
        if (t >= 1) T = duration_ + 1;   // past the end, whatever rounding says
        // Time mostly moves forward within the current child: try it before searching.
        size_t i = cur_;
        // Finds the child whose span holds T, the end being exclusive. With ends 1, 1, 3 and T = 1
        // the search yields index 2; the zero-length child 1 is never picked itself but is run by
        // the catch-up loop below.
        if (!(i < n && T < ends_[i] && (i == 0 || T >= ends_[i - 1]))) {
            i = 0;
            while (i < n && !(T < ends_[i])) ++i;
        }
        if (i < cur_) {
            // Going back (an easing that swings below a boundary): restart that child.
            if (running_ && cur_ < n) list_[cur_]->stop();
            running_ = false;
            // Children between the new and the old position are not undone; they will run again
            // when time moves forward.
            cur_ = i;
        }
        // Completes every child that time has passed, in order, so that one long frame skips none
        // of their effects. Each gets a start if it had none, then a full update(1), then a stop.
        while (cur_ < i) {
            FiniteAction* c = list_[cur_].get();
            if (!running_) c->start(target_);
            // Must be set before update(): if the child's call-back stops the sequence, stop()
            // uses running_ and cur_ to find the child to stop. That is also why the early return
            // below does not stop it again.
            running_ = true;
            c->update(1);
            if (!target_) return;     // the child stopped us
            c->stop();
            running_ = false;
            ++cur_;
        }
        if (i < n) {
            FiniteAction* c = list_[i].get();
            if (!running_) { c->start(target_); running_ = true; }
            double begin = i ? ends_[i - 1] : 0;
            double d = c->duration();
            // Rescales sequence time to the child's own progress: with ends 1 and 3, T = 2 gives
            // (2 - 1) / 2 = 0.5.
            c->update(d > 0 ? float((T - begin) / d) : 1.0f);
        }
    }
    Ref<FiniteAction> cloneFinite() const override {
        ActionList copy;
        for (auto& a : list_) copy.push_back(a->cloneFinite());
        return make<SequenceAction>(std::move(copy));
    }
    // Reverses both the order and each child. One child that cannot be reversed makes the whole
    // result null, rather than a sequence with a gap.
    Ref<FiniteAction> reverse() const override {
        ActionList rev;
        for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
            auto r = (*it)->reverse();
            if (!r) return nullptr;
            rev.push_back(r);
        }
        return make<SequenceAction>(std::move(rev));
    }

private:
    ActionList list_;
    std::vector<double> ends_;
    size_t cur_ = 0;
    bool running_ = false;
};

class SpawnAction : public FiniteAction {
public:
    // Lasts as long as its longest child. done_ is declared after list_, so list_ is already
    // filled when its size is read here.
    explicit SpawnAction(ActionList list) : FiniteAction(maxDuration(list)), list_(std::move(list)), done_(list_.size()) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        for (size_t i = 0; i < list_.size(); ++i) { list_[i]->start(t); done_[i] = false; }
    }
    // Finished children were stopped when they ended, so done_ keeps them from being stopped
    // twice.
    void stop() override {
        for (size_t i = 0; i < list_.size(); ++i)
            if (!done_[i]) list_[i]->stop();
        FiniteAction::stop();
    }
    void update(float t) override {
        double T = double(t) * duration_;
        for (size_t i = 0; i < list_.size(); ++i) {
            if (!target_) return;
            // A finished child stays finished until the next start(), even if an easing makes t
            // fall back, unlike in a sequence, which restarts the child it returns to.
            if (done_[i]) continue;
            FiniteAction* c = list_[i].get();
            double d = c->duration();
            // Children share a start, so each divides the common time by its own length. With
            // lengths 1 and 2, t = 0.5 gives T = 1: the first is complete and the second is at
            // 0.5. At t >= 1 all are forced to the end, whatever rounding did.
            float local = (d > 0 && t < 1) ? float(std::min(1.0, T / d)) : 1.0f;
            if (local >= 1) {
                done_[i] = true;
                c->update(1);
                if (!target_) return;
                c->stop();
            } else {
                c->update(local);
            }
        }
    }
    Ref<FiniteAction> cloneFinite() const override {
        ActionList copy;
        for (auto& a : list_) copy.push_back(a->cloneFinite());
        return make<SpawnAction>(std::move(copy));
    }
    Ref<FiniteAction> reverse() const override {
        ActionList rev;
        for (auto& a : list_) {
            auto r = a->reverse();
            if (!r) return nullptr;
            rev.push_back(r);
        }
        return make<SpawnAction>(std::move(rev));
    }

private:
    ActionList list_;
    std::vector<bool> done_;
};

class RepeatAction : public FiniteAction {
public:
    RepeatAction(Ref<FiniteAction> inner, unsigned times)
        : FiniteAction(inner ? float(double(inner->duration()) * times) : 0), inner_(std::move(inner)), times_(times) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        loop_ = 0;
        // The inner action is always started for the pass to come, so update() can go straight to
        // it. With times_ at 0 it is never started, and stop() leaves it alone as well.
        if (inner_ && times_) inner_->start(t);
    }
    void stop() override {
        if (inner_ && loop_ < times_) inner_->stop();
        FiniteAction::stop();
    }
    void update(float t) override {
        if (!target_ || !inner_ || !times_) return;
        double d = inner_->duration();
        double T = double(t) * duration_;
        unsigned k = times_;
        // k is how many passes should be complete by now. An inner length of 2 repeated 3 times
        // lasts 6, so t = 0.75 gives T = 4.5 and k = 2. A zero-length inner action or the end of
        // time makes k all of them, run within one update.
        if (d > 0 && t < 1) k = unsigned(std::clamp(std::floor(T / d), 0.0, double(times_)));
        while (loop_ < k) {
            inner_->update(1);
            if (!target_) return;
            inner_->stop();
            // Starts the next pass only if there is one. Once loop_ reaches times_ the inner
            // action is stopped, and the test in stop() relies on that.
            if (++loop_ < times_) inner_->start(target_);
        }
        // Progress within the current pass: from the example above, (4.5 - 2 * 2) / 2 = 0.25.
        if (loop_ < times_ && d > 0) inner_->update(float((T - loop_ * d) / d));
    }
    Ref<FiniteAction> cloneFinite() const override { return make<RepeatAction>(inner_ ? inner_->cloneFinite() : nullptr, times_); }
    Ref<FiniteAction> reverse() const override {
        auto r = inner_ ? inner_->reverse() : nullptr;
        return r ? make<RepeatAction>(r, times_) : nullptr;
    }

private:
    Ref<FiniteAction> inner_;
    unsigned times_;
    unsigned loop_ = 0;
};

// Loops its inner action through step(), not update(), because it needs that action's own clock to
// learn the overshoot. It derives from Action, having no duration to report, and ends only by
// being stopped.
class ForeverAction : public Action {
public:
    explicit ForeverAction(Ref<FiniteAction> inner) : inner_(std::move(inner)) {}
    void start(Node* t) override {
        Action::start(t);
        if (inner_) inner_->start(t);
    }
    void stop() override {
        if (inner_) inner_->stop();
        Action::stop();
    }
    void step(float dt) override {
        if (!target_ || !inner_) return;
        inner_->step(dt);
        // Restart with the time the loop ran over, so the phase never drifts; a loop shorter
        // than a frame runs as often as the frame covers, within reason.
        for (int guard = 0; target_ && inner_->isDone() && guard < 1000; ++guard) {
            float over = inner_->overshoot();
            inner_->start(target_);
            // A zero-length inner action would use up no time and spin until the guard ran out, so
            // it runs once per step instead. With nothing left over the fresh pass simply waits
            // for the next frame.
            if (inner_->duration() <= 0 || over <= 0) break;
            inner_->step(over);
        }
    }
    bool isDone() const override { return false; }
    Ref<Action> clone() const override { return make<ForeverAction>(inner_ ? inner_->cloneFinite() : nullptr); }

private:
    Ref<FiniteAction> inner_;
};

class SpeedAction : public Action {
public:
    SpeedAction(Ref<Action> inner, float k) : inner_(std::move(inner)), k_(k) {}
    void start(Node* t) override {
        Action::start(t);
        if (inner_) inner_->start(t);
    }
    void stop() override {
        if (inner_) inner_->stop();
        Action::stop();
    }
    void step(float dt) override {
        // Scales time, not progress, so it also works on endless actions. With a factor of 0 or
        // less a finite inner action makes no headway, because its step() ignores such a dt.
        if (target_ && inner_) inner_->step(dt * k_);
    }
    bool isDone() const override { return !inner_ || inner_->isDone(); }
    Ref<Action> clone() const override { return make<SpeedAction>(inner_ ? inner_->clone() : nullptr, k_); }

private:
    Ref<Action> inner_;
    float k_;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Easing wrapper
//--------------------------------------------------------------------------------------------------

enum class Curve { In, Out, InOut, SineIn, SineOut, SineInOut, BackIn, BackOut, BackInOut,
                   BounceIn, BounceOut, BounceInOut, ElasticIn, ElasticOut, ElasticInOut };

// Maps linear progress to eased progress. p is the exponent for the In, Out and InOut curves and
// the period for the elastic ones; the sine, back and bounce curves ignore it, so their factories
// pass 0.
float shape(Curve c, float t, float p) {
    switch (c) {
    case Curve::In: return ease::in(t, p);
    case Curve::Out: return ease::out(t, p);
    case Curve::InOut: return ease::inOut(t, p);
    case Curve::SineIn: return ease::sineIn(t);
    case Curve::SineOut: return ease::sineOut(t);
    case Curve::SineInOut: return ease::sineInOut(t);
    case Curve::BackIn: return ease::backIn(t);
    case Curve::BackOut: return ease::backOut(t);
    case Curve::BackInOut: return ease::backInOut(t);
    case Curve::BounceIn: return ease::bounceIn(t);
    case Curve::BounceOut: return ease::bounceOut(t);
    case Curve::BounceInOut: return ease::bounceInOut(t);
    case Curve::ElasticIn: return ease::elasticIn(t, p);
    case Curve::ElasticOut: return ease::elasticOut(t, p);
    case Curve::ElasticInOut: return ease::elasticInOut(t, p);
    }
    return t;
}

// Used when an eased action is reversed, so the motion that came last comes first. For sine, back,
// bounce and elastic the Out curve at t equals 1 minus the In curve at 1 - t. The in-out curves
// are symmetric in that sense and map to themselves.
Curve mirrored(Curve c) {
    switch (c) {
    case Curve::In: return Curve::Out;
    case Curve::Out: return Curve::In;
    case Curve::SineIn: return Curve::SineOut;
    case Curve::SineOut: return Curve::SineIn;
    case Curve::BackIn: return Curve::BackOut;
    case Curve::BackOut: return Curve::BackIn;
    case Curve::BounceIn: return Curve::BounceOut;
    case Curve::BounceOut: return Curve::BounceIn;
    case Curve::ElasticIn: return Curve::ElasticOut;
    case Curve::ElasticOut: return Curve::ElasticIn;
    default: return c;
    }
}

// Bends the progress of one inner action without changing its length. Over a composite the curve
// applies to the whole, not to each child.
class EaseAction : public FiniteAction {
public:
    EaseAction(Ref<FiniteAction> inner, Curve c, float p)
        : FiniteAction(inner ? inner->duration() : 0), inner_(std::move(inner)), curve_(c), p_(p) {}
    void start(Node* t) override {
        FiniteAction::start(t);
        if (inner_) inner_->start(t);
    }
    void stop() override {
        if (inner_) inner_->stop();
        FiniteAction::stop();
    }
    void update(float t) override {
        // The end bypasses the curve, so the inner action gets exactly 1 and finishes even where a
        // formula would land at 0.9999. Before that the curve may return values outside 0..1.
        if (target_ && inner_) inner_->update(t >= 1 ? 1.0f : shape(curve_, t, p_));
    }
    Ref<FiniteAction> cloneFinite() const override {
        return make<EaseAction>(inner_ ? inner_->cloneFinite() : nullptr, curve_, p_);
    }
    Ref<FiniteAction> reverse() const override {
        auto r = inner_ ? inner_->reverse() : nullptr;
        return r ? make<EaseAction>(r, mirrored(curve_), p_) : nullptr;
    }

private:
    Ref<FiniteAction> inner_;
    Curve curve_;
    float p_;
};

Ref<FiniteAction> eased(Ref<FiniteAction> a, Curve c, float p) {
    if (!a) { ENGINE_SOFT_ASSERT(false, "easing: the wrapped action is null"); return nullptr; }
    return make<EaseAction>(std::move(a), c, p);
}

// Composite constructors dereference every entry, so nulls are dropped here. A factory or
// reverse() that returned null therefore just goes missing from the list, with no assertion.
ActionList withoutNulls(ActionList list) {
    list.erase(std::remove(list.begin(), list.end(), Ref<FiniteAction>()), list.end());
    return list;
}

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Animation
//--------------------------------------------------------------------------------------------------

Ref<Animation> Animation::createFromFiles(TextureCache& textures, const std::vector<std::string>& files,
                                          float delayPerFrame) {
    auto a = make<Animation>();
    a->delayPerFrame = std::isfinite(delayPerFrame) ? std::max(0.0f, delayPerFrame) : 0.0f;
    // Adds one entry per file in the given order, whatever load() returns, so the frame count and
    // with it the timing follow the list of files.
    for (auto& f : files) a->frames.push_back(textures.load(f));
    return a;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Factories
//--------------------------------------------------------------------------------------------------

namespace act {
Ref<FiniteAction> moveTo(float d, Vec2 p) { return make<MoveAction>(d, p, false); }
Ref<FiniteAction> moveBy(float d, Vec2 delta) { return make<MoveAction>(d, delta, true); }
Ref<FiniteAction> scaleTo(float d, float s) { return make<ScaleAction>(d, s, s, false); }
Ref<FiniteAction> scaleTo(float d, float sx, float sy) { return make<ScaleAction>(d, sx, sy, false); }
Ref<FiniteAction> scaleBy(float d, float s) { return make<ScaleAction>(d, s, s, true); }
Ref<FiniteAction> scaleBy(float d, float sx, float sy) { return make<ScaleAction>(d, sx, sy, true); }
Ref<FiniteAction> rotateTo(float d, float degrees) { return make<RotateAction>(d, degrees, false); }
Ref<FiniteAction> rotateBy(float d, float degrees) { return make<RotateAction>(d, degrees, true); }
Ref<FiniteAction> jumpTo(float d, Vec2 p, float h, int jumps) { return make<JumpAction>(d, p, h, jumps, false); }
Ref<FiniteAction> jumpBy(float d, Vec2 delta, float h, int jumps) { return make<JumpAction>(d, delta, h, jumps, true); }
Ref<FiniteAction> bezierTo(float d, Bezier b) { return make<BezierAction>(d, b, false); }
Ref<FiniteAction> bezierBy(float d, Bezier b) { return make<BezierAction>(d, b, true); }
// The starting opacity is fixed: the first update jumps to a value near 0 even if the node was
// fully visible. fadeTo is the one that begins from the current opacity.
Ref<FiniteAction> fadeIn(float d) { return make<FadeAction>(d, 0, 255); }
Ref<FiniteAction> fadeOut(float d) { return make<FadeAction>(d, 255, 0); }
Ref<FiniteAction> fadeTo(float d, uint8_t opacity) { return make<FadeAction>(d, -1, opacity); }
Ref<FiniteAction> tintTo(float d, Color3 c) { return make<TintAction>(d, c); }
Ref<FiniteAction> delay(float d) { return make<DelayAction>(d); }
Ref<FiniteAction> show() { return make<VisibilityAction>(true); }
Ref<FiniteAction> hide() { return make<VisibilityAction>(false); }
Ref<FiniteAction> place(Vec2 p) { return make<PlaceAction>(p); }
Ref<FiniteAction> call(std::function<void()> fn) { return make<CallAction>(std::move(fn), nullptr); }
Ref<FiniteAction> callN(std::function<void(Node*)> fn) { return make<CallAction>(nullptr, std::move(fn)); }
// An empty list is allowed and gives an action that does nothing and is done after its first step.
Ref<FiniteAction> sequence(ActionList actions) { return make<SequenceAction>(withoutNulls(std::move(actions))); }
Ref<FiniteAction> spawn(ActionList actions) { return make<SpawnAction>(withoutNulls(std::move(actions))); }
// A count of 0 gives an action of zero length that never starts its inner action.
Ref<FiniteAction> repeat(Ref<FiniteAction> a, unsigned times) {
    if (!a) { ENGINE_SOFT_ASSERT(false, "repeat: the action is null"); return nullptr; }
    return make<RepeatAction>(std::move(a), times);
}
Ref<Action> repeatForever(Ref<FiniteAction> a) {
    if (!a) { ENGINE_SOFT_ASSERT(false, "repeatForever: the action is null"); return nullptr; }
    return make<ForeverAction>(std::move(a));
}
Ref<FiniteAction> animate(Ref<Animation> animation) { return make<AnimateAction>(std::move(animation)); }
// The 0 is a placeholder start, used only if the target turns out not to be a progress timer.
Ref<FiniteAction> progressTo(float d, float percent) { return make<ProgressAction>(d, 0, percent, true); }
Ref<FiniteAction> progressFromTo(float d, float from, float to) { return make<ProgressAction>(d, from, to, false); }
Ref<Action> speed(Ref<Action> a, float factor) {
    if (!a) { ENGINE_SOFT_ASSERT(false, "speed: the action is null"); return nullptr; }
    return make<SpeedAction>(std::move(a), factor);
}

Ref<FiniteAction> easeIn(Ref<FiniteAction> a, float rate) { return eased(std::move(a), Curve::In, rate); }
Ref<FiniteAction> easeOut(Ref<FiniteAction> a, float rate) { return eased(std::move(a), Curve::Out, rate); }
Ref<FiniteAction> easeInOut(Ref<FiniteAction> a, float rate) { return eased(std::move(a), Curve::InOut, rate); }
Ref<FiniteAction> easeSineIn(Ref<FiniteAction> a) { return eased(std::move(a), Curve::SineIn, 0); }
Ref<FiniteAction> easeSineOut(Ref<FiniteAction> a) { return eased(std::move(a), Curve::SineOut, 0); }
Ref<FiniteAction> easeSineInOut(Ref<FiniteAction> a) { return eased(std::move(a), Curve::SineInOut, 0); }
Ref<FiniteAction> easeBackIn(Ref<FiniteAction> a) { return eased(std::move(a), Curve::BackIn, 0); }
Ref<FiniteAction> easeBackOut(Ref<FiniteAction> a) { return eased(std::move(a), Curve::BackOut, 0); }
Ref<FiniteAction> easeBackInOut(Ref<FiniteAction> a) { return eased(std::move(a), Curve::BackInOut, 0); }
Ref<FiniteAction> easeBounceIn(Ref<FiniteAction> a) { return eased(std::move(a), Curve::BounceIn, 0); }
Ref<FiniteAction> easeBounceOut(Ref<FiniteAction> a) { return eased(std::move(a), Curve::BounceOut, 0); }
Ref<FiniteAction> easeBounceInOut(Ref<FiniteAction> a) { return eased(std::move(a), Curve::BounceInOut, 0); }
Ref<FiniteAction> easeElasticIn(Ref<FiniteAction> a, float period) { return eased(std::move(a), Curve::ElasticIn, period); }
Ref<FiniteAction> easeElasticOut(Ref<FiniteAction> a, float period) { return eased(std::move(a), Curve::ElasticOut, period); }
Ref<FiniteAction> easeElasticInOut(Ref<FiniteAction> a, float period) { return eased(std::move(a), Curve::ElasticInOut, period); }
}  // namespace act

//--------------------------------------------------------------------------------------------------
// [SECTION] Curves
//--------------------------------------------------------------------------------------------------

namespace ease {
namespace {
constexpr float kBack = 1.70158f;
// The period is used as a divisor in the elastic curves, so zero, negative, NaN and infinite
// values are replaced with 0.3.
float safePeriod(float p) { return (std::isfinite(p) && p > 0) ? p : 0.3f; }
}  // namespace

// A rate above 1 starts slowly: at rate 2, t = 0.5 gives 0.25. A rate of 1 is linear.
float in(float t, float rate) { return std::pow(t, rate); }
// Takes the root instead of the power: at rate 2, t = 0.25 gives 0.5. The check on 0 avoids
// dividing by it.
float out(float t, float rate) { return rate == 0 ? 1.0f : std::pow(t, 1 / rate); }
// Two half-size power curves joined at 0.5, the second turned round. At rate 2, t = 0.25 gives
// 0.125 and t = 0.75 gives 0.875.
float inOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}
float sineIn(float t) { return 1 - std::cos(t * kPi / 2); }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }
// Negative for small t, which is the wind-up: t = 0.5 gives about -0.088, and the lowest point is
// about -0.1 near t = 0.42. backOut mirrors this and rises to about 1.1 before settling.
float backIn(float t) { return t * t * ((kBack + 1) * t - kBack); }
float backOut(float t) {
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}
float backInOut(float t) {
    // Each half is scaled down by 2, which would halve the swing as well; the larger constant
    // brings it back to about 0.1.
    const float s = kBack * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}
// Four parabolas with the same steepness, since 7.5625 is 2.75 squared. Each piece is shifted so
// that it meets its neighbour at exactly 1, with low points at 0.75, 0.9375 and 0.984375; changing
// one constant alone breaks the joins.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) { return 1 - bounceOut(1 - t); }
float bounceInOut(float t) {
    if (t < 0.5f) return (1 - bounceOut(1 - 2 * t)) * 0.5f;
    return bounceOut(2 * t - 1) * 0.5f + 0.5f;
}
float elasticIn(float t, float period) {
    // The formula leaves a small residue at t = 0, up to about 0.001, so the ends are returned
    // directly.
    if (t <= 0 || t >= 1) return t;
    // s is a quarter period. It puts the sine at -1 when the shifted t is 0, which makes this
    // curve arrive at exactly 1.
    float p = safePeriod(period), s = p / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / p);
}
float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t;
    float p = safePeriod(period), s = p / 4;
    // The swing around 1 shrinks by a factor of 1024 over the whole run. Near t = 0 the sine is -1
    // and cancels the added 1, so the curve starts from 0.
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}
float elasticInOut(float t, float period) {
    if (t <= 0 || t >= 1) return t;
    float p = safePeriod(period), s = p / 4;
    // Remaps t to -1..1 so that the swing grows up to the middle and dies away after it. Both
    // halves give 0.5 at the join. The period applies to this doubled time, so the oscillation is
    // twice as fast as in the one-sided curves.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / p);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / p) * 0.5f + 1;
}
}  // namespace ease

}  // namespace engine
