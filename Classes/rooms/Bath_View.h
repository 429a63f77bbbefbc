// The bath room: the baby in the tub, six bath tools used one after the other (shampoo, sponge,
// soap, shower, towel, soothifier), toys, a ball and dirt to pull away. Built on the room frame;
// the tool buttons fire on touch-began and the same touch then drags the tool in this layer.
#pragma once
#include <array>
#include <string>

#include "kit/TamBeganMenu.h"
#include "kit/TamLayer.h"
#include "rooms/RoomFrame.h"

class Bath_View : public RoomFrame {
public:
    static engine::Ref<engine::Scene> scene() { return sceneOf<Bath_View>(); }

    // ---- Taking a tool (the buttons' callbacks) ---------------------------------------------
    void func_shampoo_Action(engine::Node* sender);
    void func_sponge_Action(engine::Node* sender);
    void func_soap_Action(engine::Node* sender);
    void func_towel_Action(engine::Node* sender);
    void func_nipple_Action(engine::Node* sender);
    void func_shower_Action(engine::Node* sender);

    // ---- Sequence ----------------------------------------------------------------------------
    void func_shampoo_done();
    void func_All_Tool_GoAway();
    void func_arrow_origPos();
    void func_shampoo_sound();
    void func_shower_plz_sound();
    // A line that waits for the one sounding before it, so the two are never heard at once.
    void sayAfter(unsigned sounding, const char* line);
    void func_pending_line();
    void func_begin_sound() override;

    // ---- Cleaning progress -------------------------------------------------------------------
    void func_sponge_val_change();
    void func_soap_val_change();
    void func_drop_anim();
    void func_drop1_origPos() { resetDrop(0); }
    void func_drop2_origPos() { resetDrop(1); }
    void func_drop3_origPos() { resetDrop(2); }
    void func_drop4_origPos() { resetDrop(3); }
    void func_drop5_origPos() { resetDrop(4); }
    void func_drop6_origPos() { resetDrop(5); }
    void func_drop7_origPos() { resetDrop(6); }
    void func_drop8_origPos() { resetDrop(7); }

    // ---- Touches -----------------------------------------------------------------------------
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    // ---- Tools, by their place in the shelf order -------------------------------------------
    enum Tool { kShampoo, kSponge, kSoap, kTowel, kNipple, kShower, kToolCount };
    struct ToolSlot {
        TamBeganMenu* button = nullptr;
        TamButtonImage* item = nullptr;
        TamImage* sprite = nullptr;
        int inHand = 0;
    };
    std::array<ToolSlot, kToolCount> tools;
    ToolSlot& shampoo() { return tools[kShampoo]; }
    ToolSlot& sponge() { return tools[kSponge]; }
    ToolSlot& soap() { return tools[kSoap]; }
    ToolSlot& towel() { return tools[kTowel]; }
    ToolSlot& nipple() { return tools[kNipple]; }
    ToolSlot& shower() { return tools[kShower]; }
    // The reference point a tool's button sits at and its sprite returns to.
    static engine::Vec2 toolHome(Tool tool);

    // ---- Room state --------------------------------------------------------------------------
    unsigned char shampooDone = 0, spongeDone = 0, soapDone = 0, towelDone = 0, nippleDone = 0, showerDone = 0;
    int arrowStep = 1;
    TamImage* arrow = nullptr;
    TamLayer* babyLayer = nullptr;
    TamLayer* dirtLayer = nullptr;
    TamImage* body = nullptr;
    TamImage* fishToy = nullptr;
    TamImage* duckToy = nullptr;
    TamImage* ball = nullptr;
    TamImage* shampooTarget = nullptr;
    TamImage* mouthTarget = nullptr;
    TamImage* shampooStream = nullptr;
    TamImage* shampooBlob = nullptr;
    std::array<TamImage*, 10> foam{};
    std::array<TamImage*, 8> drops{};
    std::array<TamImage*, 5> dust{};
    std::array<TamImage*, 3> leaves{};
    std::array<TamImage*, 3> wood{};
    engine::ParticleSystem* showerParticle = nullptr;

    engine::Vec2 touchPoint;
    engine::Vec2 leftPupilHome, rightPupilHome;    // window units
    std::array<int, 5> spongeMarks{};
    std::array<int, 3> soapMarks{};
    unsigned soapCheer = 0;                        // "wow bubble.ogg" as it plays
    unsigned pendingAfter = 0;                     // what sayAfter's line waits for
    std::string pendingLine;
    int showerRinsed = 0;
    int towelRubCount = 0;
    int dropTouchCount = 0;
    std::array<int, 3> leafGrabbed{};
    std::array<int, 3> woodGrabbed{};

protected:
    friend class RoomFrame;
    Bath_View() : RoomFrame(RoomKind::Bath) {}
    void buildRoom() override;
    std::pair<engine::Node*, engine::Node*> breathingNodes() override { return {babyLayer, dirtLayer}; }

private:
    void buildBaby();
    void buildToys();
    void buildToolButtons();
    void buildDirt();
    void buildTargetsFoamAndDrops();
    void buildToolSprites();
    void startFirstHint();

    bool takeTool(Tool tool, bool parksArrow);          // false: the room's touches are off
    void setButton(Tool tool, bool enabled);
    void showButtonLater(Tool tool, float delay);
    void returnTool(Tool tool);
    void parkArrow();
    void park(engine::Node* node);
    void growBubble(TamImage* bubble);
    bool meets(const engine::Node* a, const engine::Node* b) const;

    void moveShampoo();
    void moveSponge();
    void moveSoap();
    void moveTowel();
    void moveNipple();
    bool moveShower();       // false: the move ends at the gate line

    void startDropLoops(bool fading);
    void resetDrop(int index);
};
