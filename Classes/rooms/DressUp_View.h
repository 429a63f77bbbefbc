// The dress-up room: the pony boy, the baby and the pony girl side by side, each built from
// separate sprites. Three character buttons choose whose clothes change; a bar of category
// buttons opens one strip of thumbnails at the right edge, and a thumbnail puts its piece on the
// chosen character (tapped twice in a row, it takes it off again). No order and no end.
// Built on the room frame: panel, sound, the way back, clouds, three blinks and the greeting.
#pragma once
#include <array>

#include "kit/MenuPanel.h"
#include "kit/SlidingLayer.h"
#include "kit/TamArray.h"
#include "kit/TamLayer.h"
#include "rooms/RoomFrame.h"

class DressUp_View : public RoomFrame {
public:
    static engine::Ref<engine::Scene> scene() { return sceneOf<DressUp_View>(); }
    bool init() override;

    // The values currentCharacter takes.
    enum Character { kBaby = 1, kBoy = 2, kGirl = 3 };
    // Category tags: of the bar's buttons, the dispatch, the strips and the memories.
    enum Category { kWings = 1, kCap, kDress, kTail, kHair, kHorn, kNecklace, kShoes, kEarring, kPants, kShirt };
    static constexpr int kCategoryCount = 11;
    static constexpr int kMaxThumbnails = 10;
    static constexpr int kRepeatTapped = 99;        // chosenItem after a second tap on the same item

    // ---- Characters and the category bar --------------------------------------------------
    void func_ponyGirl_Action(engine::Node* sender);
    void func_ponyBoy_Action(engine::Node* sender);
    void func_ponyBaby_Action(engine::Node* sender);
    void func_Dress_Up_Action(TamButtonImage* sender);       // the item's tag is the category
    void slide_stop();                                      // the first wings strip has landed
    void empty_func(engine::Node*) {}
    void func_create_particle() {}

    // ---- Strips, one builder per category ---------------------------------------------------
    void func_wings_Action() { buildStrip(kWings); }
    void func_cap_Action() { buildStrip(kCap); }
    void func_dress_Action() { buildStrip(kDress); }
    void func_tail_Action() { buildStrip(kTail); }
    void func_hair_Action() { buildStrip(kHair); }
    void func_horn_Action() { buildStrip(kHorn); }
    void func_necklace_Action() { buildStrip(kNecklace); }
    void func_shoes_Action() { buildStrip(kShoes); }
    void func_earring_Action() { buildStrip(kEarring); }
    void func_pants_Action() { buildStrip(kPants); }
    void func_shirt_Action() { buildStrip(kShirt); }

    // ---- Thumbnail taps (the sender is the tapped item; its tag is the piece) ---------------
    void func_wing_thumb_clicked(TamButtonImage* sender) { tapThumbnail(kWings, sender); }
    void func_cap_thumb_clicked(TamButtonImage* sender) { tapThumbnail(kCap, sender); }
    void func_dress_thumb_clicked(TamButtonImage* sender) { tapThumbnail(kDress, sender); }
    void func_tail_thumb_clicked(TamButtonImage* sender) { tapThumbnail(kTail, sender); }
    void func_hair_thumb_clicked(TamButtonImage* sender) { tapThumbnail(kHair, sender); }
    void func_horn_thumb_clicked(TamButtonImage* sender) { tapThumbnail(kHorn, sender); }
    void func_necklace_thumb_clicked(TamButtonImage* sender) { tapThumbnail(kNecklace, sender); }
    void func_shoes_thumb_clicked(TamButtonImage* sender) { tapThumbnail(kShoes, sender); }
    void func_earring_thumb_clicked(TamButtonImage* sender) { tapThumbnail(kEarring, sender); }
    void func_pants_thumb_clicked(TamButtonImage* sender) { tapThumbnail(kPants, sender); }
    void func_shirt_thumb_clicked(TamButtonImage* sender) { tapThumbnail(kShirt, sender); }

    // ---- Blinks, one schedule per character ------------------------------------------------
    void func_boy_eye_animation() { runBlink(kBoyBlink); }
    void func_baby_eye_animation() { runBlink(kBabyBlink); }
    void func_girl_eye_animation() { runBlink(kGirlBlink); }

    // ---- Touches: the room only remembers where the finger is -------------------------------
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    // ---- Room members (nodes owned through the node tree) ----------------------------------
    // One pony's sprites; a part the pony lacks stays null. `necklace` is the boy's and the
    // baby's neck object.
    struct Pony {
        TamImage* tail = nullptr;
        TamImage* backWing = nullptr;
        TamImage* body = nullptr;
        TamImage* hair = nullptr;
        TamImage* eyeWhites = nullptr;
        TamImage* lips = nullptr;
        TamImage* eyelashes = nullptr;
        TamImage* leftPupil = nullptr;
        TamImage* rightPupil = nullptr;
        TamImage* eyelid = nullptr;
        TamImage* cap = nullptr;
        TamImage* horn = nullptr;
        TamImage* pants = nullptr;
        TamImage* shoes = nullptr;
        TamImage* shirt = nullptr;
        TamImage* dress = nullptr;
        TamImage* necklace = nullptr;
        TamImage* frontWing = nullptr;
        TamImage* earring = nullptr;
    };
    Pony boy, baby, girl;
    Pony& pony(int character) { return character == kBaby ? baby : character == kBoy ? boy : girl; }
    // The sprites a category dresses on a character: both wings, else one; null when none.
    std::array<TamImage*, 2> wearing(int category, int character);

    int currentCharacter = kGirl;
    int girlVoiceCount = 0, boyVoiceCount = 0, babyVoiceCount = 0;
    int wingsStripCount = 0;
    TamLayer* familyLayer = nullptr;
    TamLayer* babyLayer = nullptr;
    TamButton* shelfButton = nullptr;
    std::array<TamButton*, 4> characterButton{};            // by Character; [0] unused
    std::array<TamButtonImage*, 4> characterItem{};
    std::array<TamButton*, kCategoryCount + 1> categoryButton{};     // by tag; [0] unused
    std::array<TamButtonImage*, kCategoryCount + 1> categoryItem{};
    std::array<engine::Vec2, kCategoryCount + 1> categoryTargets{};  // reference points
    SlidingLayer* openStrip = nullptr;
    engine::Ref<TamArray> stripItems;
    // The thumbnails of each category's last strip, by tag ([0] unused).
    std::array<std::array<engine::Ref<TamButtonImage>, kMaxThumbnails + 1>, kCategoryCount + 1> thumbnailSlots;
    // Per category, shared by all three characters.
    std::array<int, kCategoryCount + 1> chosenItem{}, previousItem{};
    engine::Vec2 touchPoint;

protected:
    friend class RoomFrame;
    static constexpr int kBoyBlink = 0, kBabyBlink = 1, kGirlBlink = 2;   // the room table's blink order
    DressUp_View() : RoomFrame(RoomKind::DressUp) {}
    std::pair<engine::Node*, engine::Node*> breathingNodes() override { return {familyLayer, babyLayer}; }
    TamImage* eyelidFor(int blink, int side) override;

private:
    void resetState();
    void buildScenery();
    void buildBoy();
    void buildBaby();
    void buildGirl();
    void buildButtons();
    void startBarRise();

    void selectCharacter(Character c);
    void layOutBar(Character c);
    void raise(int tag);
    void removeStrip();
    void buildStrip(Category k);
    void tapThumbnail(Category k, TamButtonImage* item);
};
