// The bed room: the baby lying in its bed, four category buttons that each open a strip of
// thumbnails at the right edge (bed, cradle toy, bed sheet, toy), and a face that follows the
// finger. No order and no end. Built on the room frame and its full face; the strips are
// SlidingLayers holding a MenuPanel, so dragging a strip over a thumbnail chooses nothing.
#pragma once
#include <array>

#include "kit/MenuPanel.h"
#include "kit/SlidingLayer.h"
#include "kit/TamArray.h"
#include "kit/TamLayer.h"
#include "rooms/RoomFrame.h"

class Bed_View : public RoomFrame {
public:
    static engine::Ref<engine::Scene> scene() { return sceneOf<Bed_View>(); }
    bool init() override;

    // ---- Categories (button taps; the bed strip also opens by itself after set-up) -----------
    enum Category { kBeds, kCradleToys, kSheets, kToys, kCategoryCount };
    void func_Bed_Action(engine::Node* sender);
    void func_Cradle_Toy_Action(engine::Node* sender);
    void func_BedSheet_Action(engine::Node* sender);
    void func_Toys_Action(engine::Node* sender);
    void func_toy_plz_sound();

    // ---- Thumbnail taps (the sender is the tapped item; its tag is the choice) ---------------
    void func_bed_thumb_clicked(engine::Node* sender);
    void func_bed_sheet_thumb_clicked(engine::Node* sender);
    void func_cradle_toy_thumb_clicked(engine::Node* sender);
    void func_toy_thumb_clicked(engine::Node* sender);

    // ---- Face tracking -----------------------------------------------------------------------
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    // ---- Room members (owned through the node tree) -----------------------------------------
    TamLayer* babyLayer = nullptr;          // body, lower hair, hand, leg, nappy
    TamLayer* faceLayer = nullptr;          // face parts and upper hair
    TamImage* bedImage = nullptr;
    TamImage* cradleToy = nullptr;
    TamImage* bedToy = nullptr;
    TamImage* face = nullptr;
    TamImage* nose = nullptr;
    TamImage* upperHair = nullptr;
    TamImage* lowerHair = nullptr;
    std::array<TamButton*, kCategoryCount> categoryButtons{};
    // Only the strip of the last opened category exists; the others are null.
    std::array<SlidingLayer*, kCategoryCount> strips{};
    std::array<MenuPanel*, kCategoryCount> stripMenus{};
    std::array<engine::Ref<TamArray>, kCategoryCount> thumbnails;

    int selectedBed = 1;
    int selectedSheet = 0;                  // 0: the plain bed shows
    int selectedCradleToy = 0;
    int selectedToy = 0;
    int bedStripOpenings = 0;
    int bedTapCount = 0, sheetTapCount = 0, cradleTapCount = 0;
    engine::Vec2 touchPoint;                // window units, this layer's space

    // Where the parts that follow the finger rest, in window units.
    struct Homes {
        engine::Vec2 leftPupil, rightPupil, nose, lips, upperHair, lowerHair, face;
    } homes;

protected:
    friend class RoomFrame;
    Bed_View() : RoomFrame(RoomKind::Bed) {}
    std::pair<engine::Node*, engine::Node*> breathingNodes() override { return {babyLayer, faceLayer}; }

private:
    void buildScenery();
    void buildBaby();
    void buildCategoryButtons();
    void buildParkedToys();

    void openCategory(Category category);
    TamSelector thumbnailTap(Category category);
    void removeStrips();
    void pressThumbnail(engine::Node* item);
    void praise(int& count, int limit, const char* line);
    void sparkleOn(const engine::Node* sprite);
    void cheerUp();

    struct TrackedPart {
        TamImage* sprite;
        engine::Vec2 home;
        float follow;                       // share of the finger's offset; negative moves against it
        bool fromHome;                      // the offset is measured from the home, not the centre
    };
    std::array<TrackedPart, 7> trackedParts() const;
};
