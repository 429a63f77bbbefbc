// Scene transitions: both scenes drawn into off-screen targets, then combined as textured
// quads. Each kind is a short recipe over the progress p in 0..1; the fade through black is
// exact (old to black over the first half, black to new over the second).
#include "transition.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "batcher.h"
#include "draw_internal.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// Slack for summed frame times: three steps of 0.1f add up to about 0.3000000045, just short of
// 0.3f (about 0.3000000119), and would otherwise cost one more frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Radial sweep
//--------------------------------------------------------------------------------------------------

void sweepTriangles(Vec2 c, float fraction, bool clockwise, std::vector<Vec2>& fan) {
    // Fills fan with separate triangles (three points each, all starting at c) in the unit square,
    // covering the given fraction of a turn from straight up. Whatever fan held is dropped; a
    // fraction of 0 leaves it empty.
    fan.clear();
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction <= 0) return;
    float sweep = fraction * 2 * kPi;
    // Angle of p seen from c, 0 pointing up and growing in the sweep direction, brought into 0..2
    // pi so that corners can be sorted and compared with sweep. Mirroring dx is all that separates
    // the two directions.
    auto angleOf = [&](Vec2 p) {
        float dx = p.x - c.x, dy = p.y - c.y;
        float a = std::atan2(clockwise ? dx : -dx, dy);
        return a < 0 ? a + 2 * kPi : a;
    };
    // Where the ray at angle a leaves the unit square: the nearest hit among the edges it heads
    // for. Components near zero are skipped to avoid dividing by them. From the centre, angle 0
    // gives t = 0.5 and the point (0.5, 1).
    auto pointAt = [&](float a) {
        Vec2 d{clockwise ? std::sin(a) : -std::sin(a), std::cos(a)};
        float t = 1e9f;
        if (d.x > 1e-7f) t = std::min(t, (1 - c.x) / d.x);
        if (d.x < -1e-7f) t = std::min(t, -c.x / d.x);
        if (d.y > 1e-7f) t = std::min(t, (1 - c.y) / d.y);
        if (d.y < -1e-7f) t = std::min(t, -c.y / d.y);
        if (t > 1e8f) t = 0;
        return Vec2{c.x + d.x * t, c.y + d.y * t};
    };
    struct Stop { float a; Vec2 p; };
    // Six is the most there can be: the start, four corners and the end.
    Stop stops[6];
    int n = 0;
    stops[n++] = {0, pointAt(0)};
    Stop corners[4] = {{angleOf({1, 1}), {1, 1}}, {angleOf({1, 0}), {1, 0}},
                       {angleOf({0, 0}), {0, 0}}, {angleOf({0, 1}), {0, 1}}};
    // Corners passed by the sweep must be stops in angular order, or a triangle would cut across
    // the square's corner. A quarter turn clockwise from the centre has stops (0.5, 1), (1, 1),
    // (1, 0.5), hence two triangles.
    std::sort(corners, corners + 4, [](const Stop& a, const Stop& b) { return a.a < b.a; });
    for (auto& k : corners)
        if (k.a > 0 && k.a < sweep) stops[n++] = k;
    stops[n++] = {sweep, pointAt(sweep)};
    for (int i = 0; i + 1 < n; ++i) {
        fan.push_back(c);
        fan.push_back(stops[i].p);
        fan.push_back(stops[i + 1].p);
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Transition
//--------------------------------------------------------------------------------------------------

struct Transition::Impl {
    Ref<Texture> oldTarget, newTarget;
    DrawContext inner;
    std::vector<Vec2> fan;
    std::vector<int> tileOrder;
};

Ref<Transition> Transition::create(TransitionKind kind, float duration, Ref<Scene> incoming) {
    // The other methods use in_ unchecked, so a transition without an incoming scene is never
    // built; callers must handle the null result.
    if (!incoming) return nullptr;
    return Ref<Transition>(new Transition(kind, duration, std::move(incoming)));
}

Transition::Transition(TransitionKind kind, float duration, Ref<Scene> incoming)
    : kind_(kind), duration_(std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f),
      in_(std::move(incoming)), impl_(new Impl) {}

Transition::~Transition() { delete impl_; }

float Transition::progress() const {
    // With no duration there is nothing to divide by: progress stays 0 until finish() runs, then
    // is 1. The first advance() after begin() gets there, even with dt 0.
    if (duration_ <= 0) return finished_ ? 1.0f : 0.0f;
    return float(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void Transition::begin(Ref<Scene> outgoing) {
    // Takes effect once, so the scenes get their enter and exit calls a single time. The outgoing
    // scene may be null; it hears that it is leaving before the new one enters.
    if (begun_) return;
    begun_ = true;
    out_ = std::move(outgoing);
    if (out_) out_->onExitTransitionDidStart();
    // The new scene comes alive now: its timers and actions run during the transition.
    in_->onEnter();
}

void Transition::advance(float dt) {
    if (finished_ || !begun_) return;
    // A negative or non-finite step adds no time, so progress cannot run backwards or turn into
    // NaN.
    if (std::isfinite(dt) && dt > 0) elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) finish();
}

void Transition::finish() {
    // Set before any scene callback, so a callback that calls advance() again returns at once
    // instead of finishing twice.
    finished_ = true;
    elapsed_ = duration_;
    // The callbacks below may drop the last outside reference to this transition; this one keeps
    // it alive until the function returns.
    Ref<Transition> keep(this);
    if (out_) {
        // Taken out of out_ first, so outgoing() is already null while the old scene runs its exit
        // and cleanup.
        Ref<Scene> old = std::move(out_);
        out_ = nullptr;
        old->onExit();
        old->cleanup();
    }
    in_->onEnterTransitionDidFinish();
    impl_->oldTarget = nullptr;
    impl_->newTarget = nullptr;
}

bool Transition::isFinished() const { return finished_; }

namespace {
struct Painter {
    DrawContext& ctx;
    const Affine& world;
    float W, H;

    // The part `src` (unit rectangle of the window) of a scene picture, mapped by `m`.
    void piece(Texture* tex, const Affine& m, Rect src, float alpha, Color3 tint = {}) {
        // Rounded to the nearest of 0..255 (alpha 0.5 gives 128); a piece that rounds to 0 adds no
        // quad.
        uint8_t a = uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
        if (a == 0) return;
        Color4 c{tint.r, tint.g, tint.b, a};
        Affine full = m.then(world);
        auto v = [&](float ux, float uy) {
            Vec2 p = full.apply({ux * W, uy * H});
            // Window y grows upwards while the picture's v runs the other way, so the bottom edge
            // (uy 0) samples v = 1. Position and texture come from the same ux, uy, so a piece
            // shows its own part of the scene wherever m moves it.
            return Vertex{p.x, p.y, ux, 1 - uy, c};
        };
        float x0 = src.minX(), x1 = src.maxX(), y0 = src.minY(), y1 = src.maxY();
        ctx.addQuad(tex, BlendMode::Normal, v(x0, y0), v(x1, y0), v(x0, y1), v(x1, y1));
    }
    void whole(Texture* tex, const Affine& m, float alpha = 1) { piece(tex, m, Rect(0, 0, 1, 1), alpha); }
    void black(float alpha) {
        uint8_t a = uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
        if (a == 0) return;
        Color4 c{0, 0, 0, a};
        auto v = [&](float x, float y) { Vec2 p = world.apply({x, y}); return Vertex{p.x, p.y, 0, 0, c}; };
        ctx.addQuad(nullptr, BlendMode::Normal, v(0, 0), v(W, 0), v(0, H), v(W, H));
    }
    // Scale sx, sy and rotation about the window centre, then a shift.
    Affine about(float sx, float sy, float deg = 0, float dx = 0, float dy = 0) const {
        float r = deg * kPi / 180, cs = std::cos(r), sn = std::sin(r);
        Affine m{cs * sx, -sn * sx, sn * sy, cs * sy, 0, 0};
        Vec2 c{W / 2, H / 2};
        // Picks the translation that sends the window centre to itself plus (dx, dy). With W = 100
        // and scale 0.5, tx = 50 - 25 = 25, leaving the picture at 25..75. Positive degrees turn
        // clockwise.
        m.tx = c.x + dx - (m.a * c.x + m.c * c.y);
        m.ty = c.y + dy - (m.b * c.x + m.d * c.y);
        return m;
    }
    void triangles(Texture* tex, const std::vector<Vec2>& fan, float alpha = 1) {
        Color4 c{255, 255, 255, uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f)};
        auto v = [&](Vec2 u) { Vec2 p = world.apply({u.x * W, u.y * H}); return Vertex{p.x, p.y, u.x, 1 - u.y, c}; };
        // The batcher takes quads, so the last corner is given twice and the second half of each
        // quad has no area.
        for (size_t i = 0; i + 2 < fan.size(); i += 3)
            ctx.addQuad(tex, BlendMode::Normal, v(fan[i]), v(fan[i + 1]), v(fan[i + 2]), v(fan[i + 2]));
    }
};

float smooth01(float x) { return std::clamp(x, 0.0f, 1.0f); }
}  // namespace

void Transition::visit(DrawContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity) {
    Renderer* r = ctx.renderer;
    if (!r) return;
    const float W = ctx.target.width, H = ctx.target.height;
    const float p = progress();
    const int k = int(kind_);
    Impl& im = *impl_;

    // Which pictures this frame needs.
    bool needOld = out_ != nullptr, needNew = true;
    // The fade shows one scene at a time, so only that one is rendered. At p = 0.5 the new scene
    // takes over under full black, which hides the switch.
    if (kind_ == TransitionKind::FadeBlack) { needOld = needOld && p < 0.5f; needNew = p >= 0.5f; }

    // Quads queued so far belong to the current target and must be drawn before beginTarget
    // switches away from it.
    ctx.flush();
    auto render = [&](Ref<Texture>& target, Scene* scene) {
        if (!scene) return;
        // Created on first use and kept for later frames until finish() lets it go. If creation
        // fails the picture stays null, and the drawing below leaves it out.
        if (!target) target = r->createTarget(int(W), int(H));
        if (!target) return;
        r->beginTarget(target.get(), Color4{0, 0, 0, 255});
        im.inner.renderer = r;
        im.inner.target = ctx.target;
        im.inner.reset();
        // The scene is drawn untransformed and fully opaque into its target; parentToWorld is
        // applied once, when Painter places the picture.
        scene->visit(im.inner, Affine{}, 255);
        im.inner.flush();
        r->endTarget();
    };
    if (needOld) render(im.oldTarget, out_.get());
    if (needNew) render(im.newTarget, in_.get());
    Texture* oldT = needOld ? im.oldTarget.get() : nullptr;
    Texture* newT = needNew ? im.newTarget.get() : nullptr;

    Painter pt{ctx, parentToWorld, W, H};
    const Affine id{};
    auto drawOld = [&](const Affine& m, float a = 1) { if (oldT) pt.whole(oldT, m, a); };
    auto drawNew = [&](const Affine& m, float a = 1) { if (newT) pt.whole(newT, m, a); };

    switch (kind_) {
    case TransitionKind::CrossFade:
        // The old picture stays opaque underneath. Fading both would let a quarter of the
        // background through at p = 0.5.
        drawOld(id);
        drawNew(id, p);
        break;
    case TransitionKind::FadeBlack:
        if (p < 0.5f) { drawOld(id); pt.black(p * 2); }
        else { drawNew(id); pt.black((1 - p) * 2); }
        break;
    case TransitionKind::TilesFadeBottomLeft: case TransitionKind::TilesFadeDown:
    case TransitionKind::TilesFadeTopRight: case TransitionKind::TilesFadeUp: {
        // Old tiles fade out in a wave; the new scene lies underneath.
        drawNew(id);
        const int cols = 12, rows = 8;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                float fx = (x + 0.5f) / cols, fy = (y + 0.5f) / rows, d = 0;
                switch (kind_) {
                case TransitionKind::TilesFadeTopRight: d = (fx + fy) / 2; break;
                case TransitionKind::TilesFadeBottomLeft: d = 1 - (fx + fy) / 2; break;
                case TransitionKind::TilesFadeUp: d = fy; break;
                default: d = 1 - fy; break;
                }
                // d in 0..1 is the tile's delay: it starts to fade at p = d / 2 and is gone at (1
                // + d) / 2, so all are gone at p = 1. For d = 0.5 that is 0.25 to 0.75.
                float gone = smooth01(p * 2 - d);
                if (oldT) pt.piece(oldT, id, Rect(float(x) / cols, float(y) / rows, 1.0f / cols, 1.0f / rows), 1 - gone);
            }
        break;
    }
    case TransitionKind::FlipAngular: case TransitionKind::FlipHorizontal: case TransitionKind::FlipVertical:
    case TransitionKind::ZoomFlipAngular: case TransitionKind::ZoomFlipHorizontal: case TransitionKind::ZoomFlipVertical: {
        // Relies on the enum order: angular, horizontal, vertical stand together in both groups,
        // and the zoom group comes last.
        bool zoom = k >= int(TransitionKind::ZoomFlipAngular);
        int axis = (k - (zoom ? int(TransitionKind::ZoomFlipAngular) : int(TransitionKind::FlipAngular)));  // 0 angular, 1 h, 2 v
        // Falls from 1 to 0 at p = 0.5 and rises again. The pictures change places at zero width
        // or height, which also hides the angular kind's jump from +15 to -15 degrees.
        float c = std::fabs(std::cos(p * kPi));
        float z = zoom ? 1 - 0.5f * std::sin(p * kPi) : 1;
        float sx = axis == 2 ? z : c * z, sy = axis == 1 ? z : (axis == 2 ? c * z : z);
        float rot = axis == 0 ? 15 * std::sin(p * kPi) : 0;
        if (axis == 0) sy = z * (0.5f + 0.5f * c);
        if (p < 0.5f) drawOld(pt.about(sx, sy, rot));
        else drawNew(pt.about(sx, sy, -rot));
        break;
    }
    case TransitionKind::JumpZoom: {
        // a runs over the first half, b over the second. The old scene shrinks to half size by a =
        // 1/3, then hops out to the left; the new one hops in from the right until b = 2/3, then
        // grows to full size.
        float a = smooth01(p * 2), b = smooth01(p * 2 - 1);
        float s1 = 1 - 0.5f * smooth01(a * 3);
        drawOld(pt.about(s1, s1, 0, -W * smooth01(a * 1.5f - 0.5f), H * 0.2f * std::sin(a * kPi)));
        float s2 = 0.5f + 0.5f * smooth01(b * 3 - 2);
        if (p >= 0.5f) drawNew(pt.about(s2, s2, 0, W * (1 - smooth01(b * 1.5f)), H * 0.2f * std::sin(b * kPi)));
        break;
    }
    case TransitionKind::MoveInBottom: drawOld(id); drawNew(Affine::translation(0, -H * (1 - p))); break;
    case TransitionKind::MoveInLeft: drawOld(id); drawNew(Affine::translation(-W * (1 - p), 0)); break;
    case TransitionKind::MoveInRight: drawOld(id); drawNew(Affine::translation(W * (1 - p), 0)); break;
    case TransitionKind::MoveInTop: drawOld(id); drawNew(Affine::translation(0, H * (1 - p))); break;
    case TransitionKind::PageTurn: {
        // The old page folds away from the right edge, its back showing as a pale strip.
        drawNew(id);
        float edge = 1 - p;
        if (oldT) {
            pt.piece(oldT, id, Rect(0, 0, edge, 1), 1);
            // Width of the folded strip, never more than the page still lying. The mirror reflects
            // about x = edge * W: at p = 0.4 the part 0.4..0.6 lands on 0.6..0.8.
            float back = std::min(edge, p * 0.5f);
            Affine mirror{-1, 0, 0, 1, 2 * edge * W, 0};
            pt.piece(oldT, mirror, Rect(edge - back, 0, back, 1), 0.85f, Color3{200, 200, 200});
        }
        break;
    }
    case TransitionKind::ProgressRadial: case TransitionKind::ProgressRadialCounterClockwise:
    case TransitionKind::ProgressRadialClockwise: {
        drawOld(id);
        sweepTriangles({0.5f, 0.5f}, p, kind_ != TransitionKind::ProgressRadialCounterClockwise, im.fan);
        if (newT) pt.triangles(newT, im.fan);
        break;
    }
    case TransitionKind::ProgressHorizontal:
        drawOld(id);
        if (newT) pt.piece(newT, id, Rect(0, 0, p, 1), 1);
        break;
    case TransitionKind::ProgressVertical:
        drawOld(id);
        if (newT) pt.piece(newT, id, Rect(0, 0, 1, p), 1);
        break;
    case TransitionKind::ProgressInOut:
        drawOld(id);
        if (newT) pt.piece(newT, id, Rect(0.5f - p / 2, 0.5f - p / 2, p, p), 1);
        break;
    case TransitionKind::ProgressOutIn: {
        drawNew(id);
        float q = 1 - p;
        if (oldT) pt.piece(oldT, id, Rect(0.5f - q / 2, 0.5f - q / 2, q, q), 1);
        break;
    }
    case TransitionKind::RotoZoom:
        // The old scene makes two full turns while shrinking to nothing; the new one unwinds two
        // turns the other way and arrives upright at full size.
        if (p < 0.5f) { float s = 1 - p * 2; drawOld(pt.about(s, s, 720 * p * 2)); }
        else { float s = p * 2 - 1; drawNew(pt.about(s, s, -720 * (1 - s))); }
        break;
    case TransitionKind::ShrinkGrow:
        drawOld(pt.about(1 - p, 1 - p));
        drawNew(pt.about(p, p));
        break;
    case TransitionKind::SlideInBottom:
        drawOld(Affine::translation(0, H * p)); drawNew(Affine::translation(0, -H * (1 - p))); break;
    case TransitionKind::SlideInLeft:
        drawOld(Affine::translation(W * p, 0)); drawNew(Affine::translation(-W * (1 - p), 0)); break;
    case TransitionKind::SlideInRight:
        drawOld(Affine::translation(-W * p, 0)); drawNew(Affine::translation(W * (1 - p), 0)); break;
    case TransitionKind::SlideInTop:
        drawOld(Affine::translation(0, -H * p)); drawNew(Affine::translation(0, H * (1 - p))); break;
    case TransitionKind::SplitColumns: case TransitionKind::SplitRows: {
        drawNew(id);
        bool cols = kind_ == TransitionKind::SplitColumns;
        for (int i = 0; i < 3; ++i) {
            float dir = (i % 2) ? -1.0f : 1.0f;
            Rect part = cols ? Rect(i / 3.0f, 0, 1 / 3.0f, 1) : Rect(0, i / 3.0f, 1, 1 / 3.0f);
            // Neighbouring strips leave in opposite directions: the outer columns go up and the
            // middle one down, the outer rows right and the middle one left.
            Affine shift = cols ? Affine::translation(0, dir * H * p) : Affine::translation(dir * W * p, 0);
            if (oldT) pt.piece(oldT, shift, part, 1);
        }
        break;
    }
    case TransitionKind::TurnOffTiles: {
        drawNew(id);
        const int cols = 12, rows = 8, count = cols * rows;
        // Built once per transition, so a tile that has gone stays gone. Each entry is the rank at
        // which that tile vanishes: at p = 0.5, off is 48 and the tiles ranked 0..47 are missing.
        if (im.tileOrder.size() != size_t(count)) {
            im.tileOrder.resize(count);
            std::iota(im.tileOrder.begin(), im.tileOrder.end(), 0);
            std::mt19937 shuffle(30);   // fixed: the same pattern every run
            std::shuffle(im.tileOrder.begin(), im.tileOrder.end(), shuffle);
        }
        int off = int(p * count);
        for (int i = 0; i < count; ++i) {
            int rank = im.tileOrder[size_t(i)];
            if (rank < off || !oldT) continue;
            int x = i % cols, y = i / cols;
            pt.piece(oldT, id, Rect(float(x) / cols, float(y) / rows, 1.0f / cols, 1.0f / rows), 1);
        }
        break;
    }
    }
    // Draws the queued quads now, while the pictures they use still hold this frame.
    ctx.flush();
}

}  // namespace engine
