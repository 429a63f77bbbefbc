// The node tree: draw order, tags, boxes and world conversion through anchor, scale and
// rotation, ignore-anchor containers, and the lifecycle flags.
#include "fixture.h"

#include "engine/actions.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {
// Records the order in which nodes draw.
struct Probe : Node {
    // Borrowed from the test: the vector must outlive any draw of this node, and it is only
    // appended to.
    std::vector<int>* out;
    int id;
    Probe(std::vector<int>* o, int i) : out(o), id(i) {}
    void draw(DrawContext&, const Affine&, uint8_t) override { out->push_back(id); }
};
}  // namespace

TEST_F(EngineFixture, DrawOrderIsZThenAdditionAndReorderGoesLast) {
    std::vector<int> order;
    auto parent = make<Probe>(&order, 0);
    scene->addChild(parent);
    parent->addChild(make<Probe>(&order, 1), 0);
    parent->addChild(make<Probe>(&order, 2), -1);
    parent->addChild(make<Probe>(&order, 3), 0);
    parent->addChild(make<Probe>(&order, 4), 2);
    auto five = make<Probe>(&order, 5);
    parent->addChild(five, -1);
    director->drawScene();
    // Children with negative z draw before their parent: 2 and 5 at -1 come first, then the parent
    // 0, then 1 and 3 at z 0, and 4 at z 2. Equal z keeps the order of addition.
    EXPECT_EQ(order, (std::vector<int>{2, 5, 0, 1, 3, 4}));

    order.clear();
    // The child list is in draw order by now: 2, 5, 1, 3, 4. Index 2 is therefore child 1,
    // although it was added first.
    parent->reorderChild(parent->children()[2].get(), 0);   // child 1 moves behind 3
    parent->reorderChild(five.get(), 5);
    director->drawScene();
    EXPECT_EQ(order, (std::vector<int>{2, 0, 3, 1, 4, 5}));

    // Probes append, so the previous frame's ids have to go before the next comparison.
    order.clear();
    // Index 0 is child 2, the only one left at z -1; hiding it leaves the order of the others
    // alone.
    parent->children()[0]->setVisible(false);
    director->drawScene();
    EXPECT_EQ(order, (std::vector<int>{0, 3, 1, 4, 5}));
}

TEST_F(EngineFixture, TagsFindAndRemove) {
    auto a = Node::create(), b = Node::create();
    scene->addChild(a, 0, 7);
    scene->addChild(b, 0, 7);
    EXPECT_EQ(scene->childByTag(7), a.get());
    // Tags need not be unique: lookup and removal take the first match, so b stays in the scene
    // and is found next.
    scene->removeChildByTag(7);
    EXPECT_EQ(scene->childByTag(7), b.get());
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(scene->childByTag(99), nullptr);
}

// The node is 40 by 20 at (100, 50). Scaled by (2, 0.5) about its middle it becomes 80 by 10,
// starting at (100 - 40, 50 - 5) = (60, 45). Turned 90 degrees about its bottom left corner, the
// 40 wide side points down, so the box spans y from 10 to 50.
TEST(NodeGeometry, BoundingBoxThroughAnchorScaleRotation) {
    struct Case { Vec2 anchor; float sx, sy, rot; Rect box; } cases[] = {
        {{0, 0}, 1, 1, 0, {100, 50, 40, 20}},
        {{0.5f, 0.5f}, 1, 1, 0, {80, 40, 40, 20}},
        {{0.5f, 0.5f}, 2, 0.5f, 0, {60, 45, 80, 10}},
        {{0.5f, 0.5f}, 1, 1, 90, {90, 30, 20, 40}},
        {{0, 0}, 1, 1, 90, {100, 10, 20, 40}},        // clockwise: the box hangs below
        {{0.5f, 0.5f}, 0, 0, 0, {100, 50, 0, 0}},     // collapsed onto its point
    };
    for (auto& c : cases) {
        auto n = Node::create();
        n->setContentSize({40, 20});
        n->setPosition(100, 50);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        Rect b = n->boundingBox();
        EXPECT_NEAR(b.minX(), c.box.minX(), 1e-3) << c.rot << " " << c.sx;
        EXPECT_NEAR(b.minY(), c.box.minY(), 1e-3) << c.rot << " " << c.sx;
        EXPECT_NEAR(b.size.width, c.box.size.width, 1e-3);
        EXPECT_NEAR(b.size.height, c.box.size.height, 1e-3);
    }
}

TEST(NodeGeometry, WorldConversionThroughScaledRotatedParents) {
    auto outer = Node::create();
    outer->setPosition(200, 100);
    outer->setScale(2);
    auto inner = Node::create();
    inner->setRotation(90);
    inner->setPosition(10, 0);
    outer->addChild(inner);
    auto leaf = Node::create();
    leaf->setPosition(5, 0);
    inner->addChild(leaf);
    // (5, 0) in inner rotated clockwise 90 -> (0, -5); plus (10, 0); scaled 2; moved.
    Vec2 w = leaf->toWorld({0, 0});
    EXPECT_NEAR(w.x, 220, 1e-3);
    EXPECT_NEAR(w.y, 90, 1e-3);
    // The way back has to undo the scale and both offsets as well as the rotation.
    Vec2 back = leaf->toNode(w);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // Changing a parent is seen by the child's conversions at once.
    outer->setPosition(0, 0);
    // Inner's point (10, -5) doubled gives x = 20 once outer sits at 0; a transform cached from
    // before the move would still answer 220.
    EXPECT_NEAR(leaf->toWorld({0, 0}).x, 20, 1e-3);
}

TEST_F(EngineFixture, LayersAndScenesPlaceTheirOriginButScaleAboutTheCentre) {
    auto layer = Layer::create();
    EXPECT_EQ(layer->contentSize(), Size(480, 320));
    EXPECT_TRUE(layer->ignoresAnchorForPosition());
    layer->setPosition(10, 20);
    EXPECT_NEAR(layer->toWorld({0, 0}).x, 10, 1e-4);
    EXPECT_NEAR(layer->toWorld({0, 0}).y, 20, 1e-4);
    // The scale pivots on the centre (240, 160), which therefore stays at (240 + 10, 160 + 20) =
    // (250, 180), while the corner that was at (10, 20) moves inwards.
    layer->setScale(0.5f);
    Vec2 centre = layer->toWorld({240, 160});
    EXPECT_NEAR(centre.x, 250, 1e-3);
    EXPECT_NEAR(centre.y, 180, 1e-3);
    EXPECT_EQ(scene->contentSize(), Size(480, 320));
}

TEST_F(EngineFixture, RunningFollowsTheTree) {
    auto a = Node::create(), b = Node::create();
    a->addChild(b);
    // Having a parent is not enough: b runs only once its topmost ancestor is in the running
    // scene, and it stops when that ancestor leaves, although a still holds it.
    EXPECT_FALSE(b->isRunning());
    scene->addChild(a);
    EXPECT_TRUE(b->isRunning());
    a->removeFromParent();
    EXPECT_FALSE(b->isRunning());
}
