// The dress-up room. For now only the room frame with this room's values and the three blink
// sprites of the family; the characters' clothes and the strips come later.
#pragma once
#include "RoomFrame.h"
#include "TamLayer.h"

class DressUp_View : public RoomFrame {
public:
    static engine::Ref<engine::Scene> scene() { return sceneOf<DressUp_View>(); }

    // One blink per character, each on its own schedule.
    void func_boy_eye_animation() { runBlink(kBoy); }
    void func_baby_eye_animation() { runBlink(kBaby); }
    void func_girl_eye_animation() { runBlink(kGirl); }

    TamLayer* familyLayer = nullptr;
    TamLayer* babyLayer = nullptr;
    TamImage* boyEyelid = nullptr;
    TamImage* babyEyelid = nullptr;
    TamImage* girlEyelid = nullptr;

protected:
    friend class RoomFrame;
    static constexpr int kBoy = 0, kBaby = 1, kGirl = 2;     // the room table's blink order
    DressUp_View() : RoomFrame(RoomKind::DressUp) {}
    void buildRoom() override;
    std::pair<engine::Node*, engine::Node*> breathingNodes() override { return {familyLayer, babyLayer}; }
    TamImage* eyelidFor(int blink, int side) override;
};
