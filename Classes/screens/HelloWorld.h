// The title screen: the wobbling title picture with its soap, comb and bubbles, the bubble
// particles, the play button (to room selection) and the sound button.
#pragma once
#include "engine/particles.h"
#include "engine/sprite.h"
#include "kit/TamButton.h"
#include "kit/TamButtonImage.h"
#include "kit/TamImage.h"

class HelloWorld : public engine::Layer {
public:
    static engine::Ref<engine::Scene> scene();        // null if set-up failed
    static engine::Ref<HelloWorld> create();
    virtual bool init();

    // ---- Handlers -------------------------------------------------------------------------
    void func_play_Action(engine::Node* sender);
    void func_sound_Action(engine::Node* sender);
    void func_title_sound(float dt);
    void func_enable_touch(float dt);

    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onBackKey() override;

    const char* typeName() const override { return "HelloWorld"; }

    // ---- State (owned through the node tree) ----------------------------------------------
    engine::Vec2 location;                 // last touch, window units
    engine::Size windowSize;
    TamImage* bg = nullptr;
    TamImage* pipe1 = nullptr;
    TamImage* pipe2 = nullptr;
    TamImage* title = nullptr;
    TamImage* shower = nullptr;
    TamImage* mainBubble = nullptr;
    TamImage* bubbleA = nullptr;
    TamImage* bubbleB = nullptr;
    TamImage* soap = nullptr;
    TamImage* soap2 = nullptr;
    TamImage* comb = nullptr;
    engine::ParticleSystem* bubbles = nullptr;
    TamButtonImage* playItem = nullptr;
    TamButton* playButton = nullptr;
    TamButtonImage* soundItem = nullptr;
    TamButton* soundButton = nullptr;

protected:
    HelloWorld() = default;
};
