// Room selection: one room picture at a time between previous and next arrows; tapping the
// picture starts that page's room, the back button returns to the title.
#pragma once
#include "engine/particles.h"
#include "engine/sprite.h"
#include "kit/TamButton.h"
#include "kit/TamButtonImage.h"
#include "kit/TamImage.h"

class LevelScreen : public engine::Layer {
public:
    static constexpr int kFirstPage = 1;
    static constexpr int kLastPage = 6;

    static engine::Ref<engine::Scene> scene();        // null if set-up failed
    static engine::Ref<LevelScreen> create();
    virtual bool init();

    // ---- Handlers -------------------------------------------------------------------------
    void func_Close_Action(engine::Node* sender);
    void func_select_Action(engine::Node* sender);
    void func_next_Action(engine::Node* sender);
    void func_prev_Action(engine::Node* sender);
    void func_play_Action(float dt);

    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onBackKey() override;

    const char* typeName() const override { return "LevelScreen"; }

    // The advert text handed to open-URL at set-up.
    static std::string advertText();

    // ---- State (owned through the node tree) ----------------------------------------------
    int page = 1;
    engine::Vec2 location;
    TamImage* bg = nullptr;
    engine::ParticleSystem* burst = nullptr;
    TamButtonImage* backItem = nullptr;
    TamButton* backButton = nullptr;
    TamButtonImage* pictureItem = nullptr;
    TamButton* pictureButton = nullptr;
    TamButtonImage* nextItem = nullptr;
    TamButton* nextButton = nullptr;
    TamButtonImage* prevItem = nullptr;
    TamButton* prevButton = nullptr;

protected:
    LevelScreen() = default;
};
