// Scene transitions. Both scenes are drawn into off-screen targets and combined; timers and
// actions of both keep running, touches are not delivered until the new scene has arrived.
// The fade through black is exact: the old scene goes to black in the first half, the new
// one comes out of black in the second.
#pragma once
#include "sprite.h"

namespace engine {

enum class TransitionKind {
    CrossFade, FadeBlack, TilesFadeBottomLeft, TilesFadeDown, TilesFadeTopRight, TilesFadeUp,
    FlipAngular, FlipHorizontal, FlipVertical, JumpZoom,
    MoveInBottom, MoveInLeft, MoveInRight, MoveInTop, PageTurn,
    ProgressRadial, ProgressHorizontal, ProgressInOut, ProgressOutIn,
    ProgressRadialCounterClockwise, ProgressRadialClockwise, ProgressVertical,
    RotoZoom, ShrinkGrow,
    SlideInBottom, SlideInLeft, SlideInRight, SlideInTop,
    SplitColumns, SplitRows, TurnOffTiles,
    ZoomFlipAngular, ZoomFlipHorizontal, ZoomFlipVertical,
};
constexpr int kTransitionKindCount = 34;

class Transition : public Scene {
public:
    static Ref<Transition> create(TransitionKind kind, float duration, Ref<Scene> incoming);
    TransitionKind kind() const { return kind_; }
    float duration() const { return duration_; }
    float progress() const;                 // 0..1
    Scene* incoming() const { return in_.get(); }
    Scene* outgoing() const { return out_.get(); }
    const char* typeName() const override { return "Transition"; }

    // Director-facing.
    void begin(Ref<Scene> outgoing);
    void advance(float dt);                 // true progress; finishing hands over the scene
    bool isFinished() const;
    void visit(DrawContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity) override;
    ~Transition() override;

private:
    Transition(TransitionKind kind, float duration, Ref<Scene> incoming);
    void finish();
    TransitionKind kind_;
    float duration_;
    double elapsed_ = 0;
    bool begun_ = false, finished_ = false;
    Ref<Scene> in_, out_;
    struct Impl;                            // off-screen targets and the inner draw pass
    Impl* impl_ = nullptr;
};

}  // namespace engine
