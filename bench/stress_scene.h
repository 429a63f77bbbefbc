// The stress scene on the engine: the sprites of stress_motion.h, each running the loop as a
// forever sequence of actions beside a forever turn.
#pragma once
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "stress_motion.h"

namespace stress {

inline engine::Image checkerImage() {
    engine::Image img;
    img.width = img.height = kTextureSide;
    img.rgba = checker();
    return img;
}

inline void populate(engine::Director& director, int count) {
    director.setFrameSize(kFrameWidth, kFrameHeight);
    director.setDesignResolution(kDesignWidth, kDesignHeight);
    auto texture = director.textures().add("bench-checker", checkerImage());
    auto scene = engine::Scene::create();
    for (int i = 0; i < count; ++i) {
        auto sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(baseX(i), baseY(i));
        using namespace engine::act;
        sprite->runAction(repeatForever(sequence({
            delay(startDelay(i)),
            moveBy(kMove, {kMoveX, kMoveY}), scaleTo(kScale, kBigScale), fadeTo(kFade, uint8_t(kFadedAlpha)),
            moveBy(kMove, {-kMoveX, -kMoveY}), scaleTo(kScale, 1.0f), fadeTo(kFade, 255)})));
        sprite->runAction(repeatForever(rotateBy(kTurnSeconds, kTurnDegrees)));
        scene->addChild(sprite);
    }
    director.runWithScene(scene);
    director.startAnimation();
}

}  // namespace stress
