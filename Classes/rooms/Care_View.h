// The care room: the baby in its bed, six tools that unlock one after the other (cream, comb,
// towel, soother, milk, talc powder) from a tool row that fires on touch-down, a hint arrow for
// each step, then nappies and toys chosen from a strip in the side panel. Built on the room
// frame and its full face; the strips are SlidingLayers holding a MenuPanel.
#pragma once
#include <array>
#include <vector>

#include "kit/MenuPanel.h"
#include "kit/SlidingLayer.h"
#include "kit/TamArray.h"
#include "kit/TamLayer.h"
#include "kit/TamScrollview.h"
#include "rooms/GuidedToolRow.h"
#include "rooms/RoomFrame.h"

class Care_View : public RoomFrame {
public:
    // The tools in row order; the first six are dragged onto the baby.
    enum CareTool { kCream, kComb, kTowel, kSoother, kMilk, kPowder, kNappy, kToy, kToolCount };
    static constexpr int kDraggable = 6;
    static constexpr int kStrands = 24;
    static constexpr int kNappies = 3, kToys = 10;

    // toolState values. The powder tin uses 2 while it sits on the chest waiting for taps.
    static constexpr int kIdle = 0, kPicked = 1, kFinished = 2, kPowderPlaced = 2, kPowderFinished = 4;
    // arrowStep while the powder tin waits for taps: the arrow stays where it is.
    static constexpr int kArrowAtTin = 100;

    static engine::Ref<engine::Scene> scene() { return sceneOf<Care_View>(); }
    bool init() override;

    // ---- Set-up and entry (the frame's steps with this room's extras) -------------------------
    void func_begin_sound() override;
    void func_enable_touch() override;
    void func_weird_expressions() override;
    void func_scattered_hair();
    void captureHomePoints();
    void func_arrow_indication();
    void func_arrow_origPos();

    // ---- Taking tools from the row -------------------------------------------------------------
    void func_cream_Action();
    void func_brush_Action();
    void func_towel_Action();
    void func_nipple_Action();
    void func_milk_Action();
    void func_powder_Action();

    // ---- Touches -------------------------------------------------------------------------------
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;

    // ---- Sequence: settling, then each step's completion handler --------------------------------
    void func_reveal_item();
    void func_original_milk();
    void func_cream_Action_done();
    void func_brush_Action_done();
    void func_towel_Action_done();
    void func_nipple_Action_done();
    void func_milk_Action_done();
    void func_powder_Action_done();
    void func_all_tag_zero();

    // ---- Nappies and toys ----------------------------------------------------------------------
    void create_diaper_slider();
    void func_diaper_Action();
    void func_diaper_thumb_clicked(engine::Node* sender);
    void func_toy_Action();
    void func_toy_thumb_clicked(engine::Node* sender);
    void empty_func() {}

    // ---- Room members (owned through the node tree) -------------------------------------------
    TamLayer* bodyLayer = nullptr;
    TamLayer* faceLayer = nullptr;
    TamImage* sidePanel = nullptr;
    TamImage* panelFoot = nullptr;
    TamImage* panelHead = nullptr;
    TamImage* hairBack = nullptr;
    TamImage* babyFace = nullptr;
    TamImage* nose = nullptr;
    TamImage* hairFront = nullptr;
    TamImage* nappySprite = nullptr;
    TamImage* creamMask = nullptr;
    std::array<TamImage*, kStrands> hairStrand{};     // pairs: even "hair1.png", odd "hair2.png"
    GuidedToolRow tools;                              // buttons by CareTool, homes of the draggable ones
    std::array<TamImage*, kDraggable> toolSprite{};
    TamImage* mouthTarget = nullptr;
    TamImage* combTip = nullptr;
    TamImage* powderTarget = nullptr;
    std::array<TamImage*, 2> talcPatch{};
    TamImage* toyDisplay = nullptr;
    TamImage* arrow = nullptr;
    engine::ParticleSystem* finishBurst = nullptr;
    engine::ParticleSystem* toolBurst = nullptr;
    engine::ParticleSystem* towelBurst = nullptr;     // none until the towel's job is done
    engine::ParticleSystem* powderCloud = nullptr;    // none until the first tap on the tin

    SlidingLayer* thumbStrip = nullptr;               // the one strip of the side panel, or none
    engine::Ref<TamArray> thumbnails;                 // the items of the strip being built
    std::array<TamButtonImage*, kNappies> nappyThumb{};
    std::array<TamButtonImage*, kToys> toyThumb{};
    std::array<TamButton*, 2> waterDrops{};

    // ---- Room state (reset at set-up) ----------------------------------------------------------
    std::array<int, kDraggable> toolState{};
    int creamDone = 0, brushDone = 0, towelDone = 0, nippleDone = 0, milkDone = 0, powderDone = 0;
    int nappyUnlocked = 0;
    int arrowStep = 1;
    int combContactFrames = 0, towelRubFrames = 0, powderTaps = 0;
    int nappyChanges = 0, nappyStripBuilds = 0, toyStripBuilds = 0;
    int selectedThumb = 0;
    engine::Vec2 touchPoint;                           // window units, this layer's space

    // Where the parts that follow the finger rest, window units.
    struct Rest {
        engine::Vec2 leftPupil, rightPupil, nose, lips, hairFront, hairBack, face;
    } rest;
    std::array<engine::Vec2, kStrands> strandRest{};

protected:
    friend class RoomFrame;
    Care_View() : RoomFrame(RoomKind::Care) {}
    std::pair<engine::Node*, engine::Node*> breathingNodes() override { return {bodyLayer, faceLayer}; }

private:
    void resetState();
    void buildRoomPicture();
    void buildBaby();
    bool buildToolRow();
    void buildToolSprites();
    void buildArrow();
    void buildBursts();

    void startHint(int step);
    void pickTool(CareTool tool);
    void parkTool(int tool);
    void flyHome(int tool, engine::Vec2 to);
    engine::ParticleSystem* replaceBurst(engine::ParticleSystem*& slot, engine::Vec2 at, int z);
    void finishChime();

    void followFinger();
    void settleFace();
    engine::Vec2 pupilHome(int side) const;
    void moveCream();
    void moveComb();
    void moveTowel();
    void moveSoother();
    void moveMilk();
    void movePowder();
    void tapTin();
    void releaseTools();

    void buildStrip(const char* pattern, int count, float gap, int itemZ, TamSelector onTap,
                    TamButtonImage** keep);
    void wobbleButton(CareTool tool);
    void wobbleThumb(engine::Node* thumb);
};
