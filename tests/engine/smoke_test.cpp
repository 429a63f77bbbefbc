// The whole engine in one frame loop: a sprite moving in a scene on the null backends.
#include "fixture.h"

#include "engine/actions.h"

using namespace engine;
using enginetest::EngineFixture;

TEST_F(EngineFixture, SpriteMovesAndIsDrawn) {
    auto s = Sprite::create(director->textures(), "missing.png");
    scene->addChild(s);
    s->runAction(act::moveTo(1, {100, 50}));
    frames(60);
    EXPECT_FLOAT_EQ(s->position().x, 100);
    EXPECT_FLOAT_EQ(s->position().y, 50);
    EXPECT_EQ(s->runningActionCount(), 0);
    EXPECT_EQ(director->renderer().drawCallsLastFrame(), 1);
}
