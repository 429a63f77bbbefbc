// Progress timers cut their sprite to a bar from the midpoint along the change-rate axes, or to
// a radial sweep; sprites draw their quad through the whole node-to-world transform.
#include <gtest/gtest.h>

#include <cmath>

#include "backend/null/null_backend.h"
#include "capture_renderer.h"
#include "engine/director.h"
#include "engine/progress.h"
#include "engine/render_texture.h"

using namespace engine;

// Runs a Director on a CapturingRenderer, so each test can set up a node, call drawScene and read
// the resulting vertices back from the shared r. The tests count on r->calls holding just the last
// frame: drawScene starts it afresh, while drawing into a render texture outside a frame needs it
// cleared by hand. Progress timers, sprites and render textures are checked by the outline, area,
// texture coordinates or texture of those calls. The other services are null ones, and TearDown
// lets go of the scene before the director.
struct DrawFixture : ::testing::Test {
    std::shared_ptr<enginetest::CapturingRenderer> r = std::make_shared<enginetest::CapturingRenderer>();
    std::unique_ptr<Director> director;
    Ref<Scene> scene;
    void SetUp() override {
        Services s;
        s.renderer = r;
        director = std::make_unique<Director>(withNullServices(s));
        scene = Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override { scene = nullptr; director.reset(); }
    Ref<ProgressTimer> timer() {
        Image img;
        img.width = 100;
        img.height = 50;
        img.rgba.assign(100 * 50 * 4, 255);
        auto p = ProgressTimer::create(Sprite::createWithTexture(director->textures().add("bar", img)));
        // With the anchor at the lower left corner and no position set, the captured bounds read
        // directly as picture coordinates, 0 to 100 across and 0 to 50 up.
        p->setAnchorPoint({0, 0});
        scene->addChild(p);
        return p;
    }
};

TEST_F(DrawFixture, BarsGrowFromTheMidpointAlongTheirAxes) {
    // An axis with rate 1 shrinks to the percentage and one with rate 0 keeps its full length; the
    // midpoint shares out the space left over. At 25 percent with midpoint x 1 the width is 25 and
    // the left edge 1 * (100 - 25) = 75.
    struct Case { Vec2 mid, rate; float pct; Rect box; } cases[] = {
        {{0, 0.5f}, {1, 0}, 50, {0, 0, 50, 50}},        // left to right
        {{1, 0.5f}, {1, 0}, 25, {75, 0, 25, 50}},       // right to left
        {{0.5f, 0}, {0, 1}, 40, {0, 0, 100, 20}},       // bottom up
        {{0.5f, 0.5f}, {1, 1}, 50, {25, 12.5f, 50, 25}}, // from the centre out
        {{0, 0}, {1, 0}, 100, {0, 0, 100, 50}},
    };
    auto p = timer();
    p->setKind(ProgressTimer::Kind::Bar);
    for (auto& c : cases) {
        p->setMidpoint(c.mid);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.pct);
        director->drawScene();
        Rect b = r->bounds();
        EXPECT_NEAR(b.minX(), c.box.minX(), 1e-3) << c.pct;
        EXPECT_NEAR(b.minY(), c.box.minY(), 1e-3) << c.pct;
        EXPECT_NEAR(b.size.width, c.box.size.width, 1e-3) << c.pct;
        EXPECT_NEAR(b.size.height, c.box.size.height, 1e-3) << c.pct;
    }
    p->setPercentage(0);
    // An empty bar must submit no call at all, not a quad without area.
    director->drawScene();
    EXPECT_TRUE(r->calls.empty());
    p->setPercentage(250);
    EXPECT_EQ(p->percentage(), 100);
}

TEST_F(DrawFixture, RadialSweepCoversTheRightShare) {
    auto p = timer();
    // Draws a fresh frame on each call, so a new percentage takes effect before the area is
    // summed.
    auto area = [&] {
        director->drawScene();
        double a = 0;
        for (auto& c : r->calls)
            for (size_t i = 0; i + 5 < c.vertices.size(); i += 6) {
                auto& v = c.vertices;
                // Half the cross product of two sides, taken from the first three vertices of each
                // six; fabs makes the winding irrelevant. The triangle (50,25), (50,50), (100,50)
                // gives 625, and two of that size make up the 1250 of a quarter.
                a += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) / 2;
            }
        return a;
    };
    for (float pct : {25.0f, 50.0f, 75.0f, 100.0f}) {   // quarter turns: the area is the same share
        p->setPercentage(pct);
        EXPECT_NEAR(area(), 5000 * pct / 100, 1) << pct;
    }
    // A clockwise quarter from 12 o'clock covers the top right quadrant.
    p->setPercentage(25);
    director->drawScene();
    // The area alone can't tell one quadrant from another. The smallest corner can: it sits at the
    // picture's centre, while a sweep the other way would reach x = 0.
    Rect b = r->bounds();
    EXPECT_NEAR(b.minX(), 50, 1e-3);
    EXPECT_NEAR(b.minY(), 25, 1e-3);
}

TEST_F(DrawFixture, SpriteQuadsFollowTheNodeToWorldTransformAndFlip) {
    Image img;
    img.width = 40;
    img.height = 20;
    img.rgba.assign(40 * 20 * 4, 255);
    auto tex = director->textures().add("pic", img);
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90);
    scene->addChild(parent);
    auto s = Sprite::createWithTexture(tex);
    s->setScale(2);
    s->setFlipX(true);
    s->setOpacity(128);
    s->setColor({10, 20, 30});
    parent->addChild(s);
    director->drawScene();
    ASSERT_EQ(r->calls.size(), 1u);
    ASSERT_EQ(r->calls[0].vertices.size(), 6u);
    Rect b = r->bounds();
    // The sprite is centred on its parent at (100, 100), so a width of 40 starts at 100 - 20 = 80.
    EXPECT_NEAR(b.minX(), 80, 1e-3);    // 40 by 80 after scale 2 and a quarter turn
    EXPECT_NEAR(b.size.width, 40, 1e-3);
    EXPECT_NEAR(b.size.height, 80, 1e-3);
    const Vertex& bl = r->calls[0].vertices[0];
    EXPECT_FLOAT_EQ(bl.u, 1);           // flipped
    EXPECT_FLOAT_EQ(bl.v, 1);           // bottom of the picture
    EXPECT_EQ(bl.color.a, 128);
    // Opacity goes into alpha alone: green stays 20 and is not scaled by 128 / 255.
    EXPECT_EQ(bl.color.g, 20);
    // A texture rectangle picks its part of the texture.
    s->setFlipX(false);
    s->setTextureRect(Rect(10, 5, 20, 10));
    director->drawScene();
    // The first vertex is the lower left one: u = 10 / 40, and v = (5 + 10) / 20 because the
    // rectangle is measured from the top.
    EXPECT_FLOAT_EQ(r->calls[0].vertices[0].u, 0.25f);
    EXPECT_FLOAT_EQ(r->calls[0].vertices[0].v, 0.75f);
}

TEST_F(DrawFixture, RenderTexturesKeepWhatWasDrawnAndShowIt) {
    auto rt = RenderTexture::create(director->renderer(), 64, 32);
    Image img;
    img.width = img.height = 4;
    img.rgba.assign(64, 255);
    auto dot = Sprite::createWithTexture(director->textures().add("dot", img));
    dot->setPosition(10, 10);
    // The target has to be fetched again after drawNode, which moves on to another texture; a
    // pointer kept from before names the old picture.
    Texture* before = static_cast<Texture*>(rt->backendTarget());
    rt->drawNode(dot);
    // Drawn into the other target: first what was there, then the dot.
    ASSERT_EQ(r->calls.size(), 2u);
    EXPECT_EQ(r->calls[0].texture, before);
    r->calls.clear();
    Texture* after = static_cast<Texture*>(rt->backendTarget());
    EXPECT_NE(before, after);
    EXPECT_EQ(rt->sprite()->texture(), after);
    scene->addChild(rt);
    director->drawScene();
    // The dot was never added to the scene, so its pixels can reach the screen only through the
    // render texture's single quad.
    ASSERT_EQ(r->calls.size(), 1u);
    EXPECT_EQ(r->calls[0].texture, after);
}
