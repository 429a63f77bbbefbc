// The treatment room: the child examines the expectant mother pony with six tools used in a
// fixed order (medicine, thermometer, injection, blood pressure, X-ray, stethoscope), each
// unlocked by finishing the one before, with a hint arrow and spoken lines between the steps.
// Built on the room frame (lips-only face, one eyelid sprite); the tools sit in a tool row whose
// buttons fire on touch-down, and the same touch then drags the tool in this layer.
#pragma once
#include <array>
#include <vector>

#include "engine/label.h"
#include "engine/progress.h"
#include "kit/TamArray.h"
#include "kit/TamLayer.h"
#include "kit/TamScrollview.h"
#include "rooms/GuidedToolRow.h"
#include "rooms/RoomFrame.h"

class Treatment_View : public RoomFrame {
public:
    // The tools in row order.
    enum TreatTool { kMedicine, kThermometer, kInjection, kBloodPressure, kXray, kStethoscope, kToolCount };

    // toolState values. Each tool uses the ones its comment names.
    static constexpr int kIdle = 0, kPicked = 1;
    static constexpr int kInMouth = 2;                          // thermometer
    static constexpr int kInArm = 2, kSecondPress = 3, kInjected = 4;   // injection
    static constexpr int kXrayFinished = 2;                     // X-ray

    // The syringe's five parts, in the order they are made (and drawn).
    enum SyringePart { kPlunger, kLiquid, kBarrel, kBarrelMarks, kNeedle, kSyringeParts };

    // The layer sits at z 1000 in its scene.
    static engine::Ref<engine::Scene> scene();
    bool init() override;

    // ---- Set-up and entry (the frame's steps with this room's extras) -------------------------
    void func_begin_sound() override;
    void func_enable_touch() override;
    void func_arrow_indi();
    void func_arrow_origPos();

    // ---- Taking tools from the row -------------------------------------------------------------
    void func_medicine_Action();
    void func_thermometer_Action();
    void func_injection_Action();
    void func_bloodPressure_Action();
    void func_xray_Action();
    void func_stethoscope_Action();

    // ---- Touches -------------------------------------------------------------------------------
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;

    // ---- Sequence: settling after an early release ---------------------------------------------
    void func_reveal_item();

    // ---- Sequence: each step's timed parts and completion handler ------------------------------
    void func_medicine_Action_Done();
    void func_thermo_sound();
    void func_thermo_particle();
    void func_thermometer_Action_Done();
    void func_change_inj_tag();
    void func_injection_Action_Done();
    void func_bp_ball_press_Action();
    void func_bloodPressure_Action_Done();
    void func_baby_healthy_sound();
    void func_change_xray_tag();
    void func_xray_Action_Done();
    void func_hb_anim();
    void func_hb_baby_anim();
    void func_stethoscope_Action_Done();

    // ---- The room picture and the mother pony (owned through the node tree) --------------------
    TamLayer* bodyLayer = nullptr;
    TamLayer* faceLayer = nullptr;
    TamImage* hair = nullptr;
    TamImage* body = nullptr;
    TamImage* face = nullptr;
    TamImage* eyeWhites = nullptr;
    TamImage* leftEye = nullptr;
    TamImage* rightEye = nullptr;

    // ---- Tools and their sets ------------------------------------------------------------------
    GuidedToolRow tools;                              // buttons and homes by TreatTool
    TamImage* pill = nullptr;
    TamImage* thermometer = nullptr;                  // replaced by its "copy" once in the mouth
    TamImage* thermometerRed = nullptr;
    engine::ProgressTimer* mercuryBar = nullptr;
    std::array<TamImage*, kSyringeParts> syringe{};
    TamImage* injectionMarker = nullptr;
    TamImage* cuffTube = nullptr;
    TamImage* cuff = nullptr;
    TamButton* pumpButton = nullptr;
    TamButtonImage* pumpItem = nullptr;
    TamImage* gauge = nullptr;
    TamImage* stethoscope = nullptr;
    struct HeartbeatMeter {
        TamImage* handle = nullptr;
        TamImage* motherTrace = nullptr;
        TamImage* babyTrace = nullptr;
    } heartbeatMeter;
    TamImage* heart1 = nullptr;
    TamImage* heart2 = nullptr;
    TamImage* infantSprite = nullptr;
    TamImage* xrayWindow = nullptr;
    TamImage* xrayMask = nullptr;
    TamImage* heartTarget = nullptr;
    TamImage* arrow = nullptr;
    engine::ParticleSystem* extraBurst = nullptr;     // the latest burst func_thermo_particle made

    // Blood pressure readout.
    engine::Label* highTitle = nullptr;
    engine::Label* lowTitle = nullptr;
    engine::Label* highValue = nullptr;
    engine::Label* lowValue = nullptr;

    // Hidden hit boxes.
    TamImage* mouthTarget = nullptr;
    TamImage* armSpot = nullptr;
    TamImage* needleTip = nullptr;
    TamImage* chestPoint = nullptr;

    // ---- Room state (reset at set-up) ----------------------------------------------------------
    std::array<int, kToolCount> toolState{};
    int medicineDone = 0, thermometerDone = 0, injectionDone = 0, pressureDone = 0, xrayDone = 0,
        stethoscopeDone = 0;
    int arrowStep = 1;
    int pumpPresses = 0, thermometerMoves = 0, injectionMoves = 0, xrayVisits = 0;
    engine::Vec2 leftEyeRest, rightEyeRest;             // window units
    engine::Vec2 touchPoint;                            // window units, this layer's space

protected:
    friend class RoomFrame;
    Treatment_View() : RoomFrame(RoomKind::Treatment) {}
    std::pair<engine::Node*, engine::Node*> breathingNodes() override { return {bodyLayer, faceLayer}; }

private:
    void resetState();
    void buildRoomPicture();
    void buildToolRow();
    void buildToolSets();
    void buildHitBoxesAndHints();
    void buildReadout();
    void captureHomePoints();

    void pushLoops(engine::Vec2 reach);
    void pushHint(engine::Vec2 start, engine::Vec2 reach);
    void bobHint(engine::Vec2 rest, engine::Vec2 reach, float rotation = 0);
    void showWeirdFace();
    void finishChime();

    void followFinger();
    void moveMedicine();
    void moveThermometer();
    void moveInjection();
    void moveStethoscope();
    void pressPlunger();
    void placeSyringe(engine::Vec2 at);
    void parkSyringe();
    void zoomMother(float k, engine::Vec2 leftEyeAt, engine::Vec2 rightEyeAt, engine::Vec2 lidAt);
};
