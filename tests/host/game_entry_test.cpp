// The whole game through the native entry points (the scenario rig): the no-border fit of the
// 480 by 320 window onto the safe rectangle of frames of every shape, and the lifecycle reaching the application.
#include <gtest/gtest.h>

#include "rig.h"

namespace {

struct FitCase { const char* what; int w, h; };
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.what << " " << c.w << "x" << c.h; }

class NoBorderFit : public ::testing::TestWithParam<FitCase> {};

// Within the frame's safe rectangle (all of a frame of a safe aspect), never a border.
TEST_P(NoBorderFit, CoversTheSafeRectangleCentredAndCropsTheLongerAxis) {
    const FitCase c = GetParam();
    const engine::FrameRect r = engine::safeFrame(c.w, c.h);
    rig::Options o;
    o.frameWidth = c.w;
    o.frameHeight = c.h;
    rig::Game game(o);
    engine::Director& d = game.director();
    EXPECT_EQ(d.windowSize(), engine::Size(480, 320));

    engine::Vec2 centre = rig::referenceToView(d, 512, 384);
    EXPECT_NEAR(centre.x, c.w / 2.0, 0.01);
    EXPECT_NEAR(centre.y, c.h / 2.0, 0.01);
    // The window's lower left and upper right corners, in frame pixels (origin top-left).
    engine::Vec2 lowerLeft = rig::referenceToView(d, 0, 0), upperRight = rig::referenceToView(d, 1024, 768);
    double scale = std::max(r.width / 480.0, r.height / 320.0);
    EXPECT_NEAR(upperRight.x - lowerLeft.x, 480 * scale, 0.01);
    EXPECT_NEAR(lowerLeft.y - upperRight.y, 320 * scale, 0.01);
    EXPECT_LE(lowerLeft.x, r.x + 0.01);
    EXPECT_GE(upperRight.x, r.x + r.width - 0.01);
    EXPECT_LE(upperRight.y, r.y + 0.01);
    EXPECT_GE(lowerLeft.y, r.y + r.height - 0.01);
    double cropX = r.x - lowerLeft.x, cropY = r.y - upperRight.y;
    if (r.width * 2 == r.height * 3) {
        EXPECT_NEAR(cropX, 0, 0.01);
        EXPECT_NEAR(cropY, 0, 0.01);
    } else if (r.width * 2 > r.height * 3) {
        EXPECT_NEAR(cropX, 0, 0.01);   // wider: top and bottom cut off
        EXPECT_GT(cropY, 1);
    } else {
        EXPECT_GT(cropX, 1);           // narrower: left and right cut off
        EXPECT_NEAR(cropY, 0, 0.01);
    }
    // And back: the frame's centre is the window's centre.
    engine::Vec2 w = d.viewToWindow({c.w / 2.0f, c.h / 2.0f});
    EXPECT_NEAR(w.x, 240, 0.01);
    EXPECT_NEAR(w.y, 160, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Frames, NoBorderFit,
                         ::testing::Values(FitCase{"threeByTwo", 960, 640}, FitCase{"threeByTwoHiDpi", 2880, 1920},
                                           FitCase{"wider", 1136, 640}, FitCase{"widest", 2400, 1080},
                                           FitCase{"narrower", 1024, 768}, FitCase{"portrait", 768, 1024}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(GameEntry, ResizedFrameIsRefitted) {
    rig::Game game;
    game.resizeFrame(1280, 720);
    engine::Vec2 lowerLeft = rig::referenceToView(game.director(), 0, 0);
    EXPECT_NEAR(lowerLeft.x, 0, 0.01);                          // 16:9: as wide as the frame
    EXPECT_NEAR(lowerLeft.y, 720 + (320 * 1280 / 480.0 - 720) / 2, 0.01);
}

TEST(GameEntry, LifecycleReachesTheApplicationAndANewContextKeepsTheScene) {
    rig::Game game;
    game.advance(1);
    ASSERT_EQ(game.screenName(), "HelloWorld");
    engine::Scene* scene = game.scene();
    engine::Node* screen = game.screen();
    std::vector<engine::Vec2> positions;
    for (auto& child : screen->children()) positions.push_back(child->position());

    game.clearEvents();
    game.background();
    EXPECT_FALSE(game.eventsNamed("music.pause").empty());
    EXPECT_FALSE(game.director().isAnimating());
    game.foreground();
    EXPECT_FALSE(game.eventsNamed("music.resume").empty());
    EXPECT_TRUE(game.director().isAnimating());

    game.recreateContext();
    game.frames(2);
    EXPECT_EQ(game.scene(), scene);
    EXPECT_EQ(game.screen(), screen);
    ASSERT_EQ(screen->children().size(), positions.size());
    for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(screen->children()[i]->position(), positions[i]) << i;
    EXPECT_TRUE(game.eventsNamed("scene.replace").empty());
}

}  // namespace
