// Rectangles are closed and affine maps compose and invert.
#include <gtest/gtest.h>

#include "engine/geometry.h"

using namespace engine;

// Pins down the arithmetic of rectangles and affine maps without a director or scene. Overlap is
// asked in both directions, since it must not depend on which box is the receiver, and touching
// edges count as meeting.
TEST(Rect, EdgesCount) {
    struct Case { Rect a, b; bool meet; } cases[] = {
        {{0, 0, 10, 10}, {10, 10, 5, 5}, true},     // corners touch
        {{0, 0, 10, 10}, {10.01f, 0, 5, 5}, false},
        {{5, 5, 0, 0}, {0, 0, 10, 10}, true},        // a zero-size box inside
        {{10, 10, 0, 0}, {0, 0, 10, 10}, true},      // a zero-size box on the edge
        {{11, 10, 0, 0}, {0, 0, 10, 10}, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.a.intersects(c.b), c.meet);
        EXPECT_EQ(c.b.intersects(c.a), c.meet);
    }
    EXPECT_TRUE(Rect(0, 0, 10, 10).contains({10, 0}));
    EXPECT_FALSE(Rect(0, 0, 10, 10).contains({10.5f, 0}));
}

TEST(Affine, ThenAppliesInnerFirstAndInverseUndoes) {
    // Scaling (1, 1) gives (2, 3), and moving gives (7, 2). The opposite order would give (12, 0),
    // so the expected point fixes the order.
    Affine scale{2, 0, 0, 3, 0, 0};
    Affine move = Affine::translation(5, -1);
    Vec2 p = scale.then(move).apply({1, 1});
    EXPECT_FLOAT_EQ(p.x, 7);
    EXPECT_FLOAT_EQ(p.y, 2);
    Affine m{0.6f, -0.8f, 0.8f, 0.6f, 10, 20};
    Vec2 back = m.inverse().apply(m.apply({3, 4}));
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, 4, 1e-4);
    // With a zero determinant there is no true inverse; the result only has to stay finite, so no
    // NaN spreads into later conversions.
    Affine collapsed{0, 0, 0, 0, 5, 5};
    Vec2 q = collapsed.inverse().apply({1, 1});
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}
