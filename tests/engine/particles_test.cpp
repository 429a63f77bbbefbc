// The particle property-list reader on good and hostile input, and the emitter itself.
#include "fixture.h"

#include <cmath>

#include "engine/particles.h"
#include "png_helpers.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {
// Wraps bare key and value pairs into a complete document, so a case states only the keys it is
// about.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}
// Leaves out sizeEnd, colorEnd and turnRate on purpose, for the checks on defaults, and ends with
// an unknown key that the reader must skip without complaint.
const std::string kGood =
    "<key>capacity</key><integer>50</integer><key>duration</key><real>-1</real>"
    "<key>rate</key><real>20</real><key>mode</key><string>gravity</string>"
    "<key>life</key><real>1.5</real><key>angle</key><real>90</real><key>speed</key><real>100</real>"
    "<key>gravityY</key><real>-50</real><key>sizeStart</key><integer>8</integer>"
    "<key>colorStart</key><string>1 0.5 0 1</string><key>additive</key><true/>"
    "<key>texture</key><string>fx.png</string><key>somethingNew</key><string>ignored</string>";
}  // namespace

TEST(ParticleParse, ReadsTheKeysAndDefaults) {
    ParticleConfig c;
    std::string err;
    ASSERT_TRUE(ParticleSystem::parse(plist(kGood), c, err)) << err;
    EXPECT_TRUE(err.empty());
    EXPECT_EQ(c.capacity, 50);
    EXPECT_FLOAT_EQ(c.rate, 20);
    EXPECT_FALSE(c.radial);
    EXPECT_FLOAT_EQ(c.life, 1.5f);
    EXPECT_FLOAT_EQ(c.gravityY, -50);
    EXPECT_FLOAT_EQ(c.sizeStart, 8);
    EXPECT_FLOAT_EQ(c.colorStart[1], 0.5f);
    EXPECT_TRUE(c.additive);
    EXPECT_EQ(c.texture, "fx.png");
    // Missing keys: zero, opaque white colours, the start size kept, forever.
    EXPECT_FLOAT_EQ(c.sizeEnd, -1);
    EXPECT_FLOAT_EQ(c.colorEnd[3], 1);
    EXPECT_FLOAT_EQ(c.turnRate, 0);
    ASSERT_TRUE(ParticleSystem::parse(plist("<key>mode</key><string>radial</string>"), c, err));
    EXPECT_TRUE(c.radial);
    EXPECT_FLOAT_EQ(c.duration, -1);
}

TEST(ParticleParse, EmbeddedTextureIsBase64OfGzipOfPng) {
    // Built from the inside out: a 4x2 opaque red PNG, then gzip, then base64. The reader has to
    // undo the layers in the opposite order.
    std::string data = enginetest::base64(enginetest::gzip(enginetest::pngBytes(4, 2, 255, 0, 0, 255)));
    ParticleConfig c;
    std::string err;
    ASSERT_TRUE(ParticleSystem::parse(plist("<key>textureData</key><string>" + data + "</string>"), c, err)) << err;
    ASSERT_TRUE(c.hasEmbeddedTexture);
    EXPECT_EQ(c.embeddedTexture.width, 4);
    EXPECT_EQ(c.embeddedTexture.height, 2);
    EXPECT_EQ(c.embeddedTexture.rgba[0], 255);
}

TEST(ParticleParse, RejectsMalformedAndHostileInput) {
    // The three bad textures each get one layer further: this is valid base64 but not gzip, the
    // next unpacks but is no PNG, and the last is a real PNG of a refused size.
    std::string notGzip = enginetest::base64({1, 2, 3, 4, 5, 6, 7, 8});
    std::string gzipNotPng = enginetest::base64(enginetest::gzip({'h', 'e', 'l', 'l', 'o'}));
    const char* cases[][2] = {
        {"not xml", "<plist><dict><key>rate"},
        {"no dict", "<?xml version=\"1.0\"?><plist></plist>"},
        {"NaN", "<key>rate</key><real>nan</real>"},
        {"infinity", "<key>life</key><real>inf</real>"},
        {"string for number", "<key>speed</key><string>fast</string>"},
        {"trailing junk", "<key>speed</key><real>12abc</real>"},
        {"number for string", "<key>mode</key><real>1</real>"},
        {"unknown mode", "<key>mode</key><string>spiral</string>"},
        {"bad colour", "<key>colorStart</key><string>1 0 0</string>"},
        {"bad bool", "<key>additive</key><string>yes</string>"},
        {"key without value", "<key>rate</key>"},
        {"bad base64", "<key>textureData</key><string>@@@@</string>"},
    };
    for (auto& c : cases) {
        // Rows that begin with <key> are fragments and get the wrapper; the first two rows are
        // about the document itself and go in as they stand. Asking rfind to search at position 0
        // makes it a test for a prefix.
        std::string text = c[1][0] == '<' && std::string(c[1]).rfind("<key>", 0) == 0 ? plist(c[1]) : c[1];
        ParticleConfig cfg;
        std::string err;
        EXPECT_FALSE(ParticleSystem::parse(text, cfg, err)) << c[0];
        // A refusal must come with a reason, since that text is all a caller has to report.
        EXPECT_FALSE(err.empty()) << c[0];
    }
    // A tiny file that unpacks into a picture far too large to be a particle.
    std::string hugePicture = enginetest::base64(enginetest::gzip(enginetest::pngBytes(2048, 1, 0, 0, 0, 0)));
    for (auto& data : {notGzip, gzipNotPng, hugePicture}) {
        ParticleConfig cfg;
        std::string err;
        EXPECT_FALSE(ParticleSystem::parse(plist("<key>textureData</key><string>" + data + "</string>"), cfg, err));
    }
    ParticleConfig cfg;
    std::string err;
    EXPECT_FALSE(ParticleSystem::parse(std::string(5u << 20, ' '), cfg, err));   // oversize
}

TEST(ParticleParse, ClampsOutOfRangeNumbersAndSaysSo) {
    ParticleConfig c;
    std::string err;
    // Out-of-range numbers do not fail the parse. It returns true with the value pulled to the
    // nearest limit and leaves a warning in err, so a non-empty err alone does not mean failure.
    ASSERT_TRUE(ParticleSystem::parse(plist("<key>capacity</key><integer>100000000</integer>"
                                            "<key>life</key><real>-4</real>"), c, err));
    EXPECT_EQ(c.capacity, ParticleConfig::kMaxCapacity);
    EXPECT_FLOAT_EQ(c.life, 0);
    EXPECT_NE(err.find("capacity"), std::string::npos);
}

TEST_F(EngineFixture, ABrokenFileIsLoggedOnceWithItsNameAndGivesAnEmptySystem) {
    std::string tmpl = ::testing::TempDir() + "lh_particles_XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer, and the
    // returned pointer is valid only as long as tmpl.
    char* dir = mkdtemp(tmpl.data());
    ASSERT_TRUE(dir);
    std::string path = std::string(dir) + "/broken.plist";
    enginetest::writeFile(path, {'<', 'x'});
    // Drops what setup may have logged, so that the count of one below belongs to this create
    // call.
    logLines.clear();
    auto ps = ParticleSystem::create(director->context(), path);
    // A broken file still yields a system, one that never emits, so the caller can add it to a
    // scene without a special case.
    ASSERT_TRUE(ps);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("broken.plist"), std::string::npos);
    scene->addChild(ps);
    frames(30);
    EXPECT_EQ(ps->particleCount(), 0);
    auto missing = ParticleSystem::create(director->context(), "nothing-here.plist");
    EXPECT_NE(logLines.back().find("nothing-here.plist"), std::string::npos);
    // The file goes first because rmdir removes only an empty directory.
    std::remove(path.c_str());
    rmdir(dir);
}

TEST_F(EngineFixture, EmitsAtItsRateUpToCapacityAndStops) {
    ParticleConfig c;
    std::string err;
    ASSERT_TRUE(ParticleSystem::parse(plist(kGood), c, err));
    auto ps = ParticleSystem::createWithConfig(c, "good", &director->context());
    scene->addChild(ps);
    frames(30);   // 20 per second, living 1.5 s
    // Half a second at 20 per second gives 10, and none has reached its 1.5 s of life yet.
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_TRUE(ps->isAdditive());
    frames(120);
    // 20 per second times 1.5 s is 30, below the capacity of 50, so here life is what limits the
    // count. The slack of one covers a birth and a death falling on neighbouring frames.
    EXPECT_NEAR(ps->particleCount(), 30, 1);   // steady state: rate times life
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    // Stopping ends emission but lets living particles finish: 100 frames are 1.67 s, longer than
    // the 1.5 s the youngest has left.
    frames(100);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->resetSystem();
    // Emission starts afresh after the reset: 6 frames are 0.1 s, which at 20 per second makes 2.
    frames(6);
    EXPECT_EQ(ps->particleCount(), 2);

    // A finite duration ends the emission by itself.
    c.duration = 0.25f;
    c.rate = 100;
    auto burst = ParticleSystem::createWithConfig(c, "burst", &director->context());
    scene->addChild(burst);
    frames(60);
    EXPECT_FALSE(burst->isActive());
    // 0.25 s at 100 per second is 25, under the capacity of 50. All are still there after one
    // second because they live 1.5 s.
    EXPECT_EQ(burst->particleCount(), 25);
    director->drawScene();
}

TEST_F(EngineFixture, ParticlesStayWhereTheyWereEmittedWhenTheEmitterMoves) {
    ParticleConfig c;
    // One slot and one emission per frame: the first frame fills the slot, and the long life keeps
    // it filled, so nothing is emitted from the second position.
    c.capacity = 1;
    c.rate = 60;
    c.life = 10;
    auto ps = ParticleSystem::createWithConfig(c, "still", &director->context());
    ps->setPosition(100, 100);
    scene->addChild(ps);
    frames(1);
    ps->setPosition(300, 100);
    frames(1);
    ASSERT_EQ(ps->particleCount(), 1);
    // Positions are given in the emitter's own space. To stay at 100 in the world after the
    // emitter moved 200 to the right, the particle has to read 200 further left there.
    Vec2 world = ps->toWorld(ps->particlePositions()[0]);
    EXPECT_NEAR(world.x, 100, 1e-3);
    EXPECT_NEAR(world.y, 100, 1e-3);
}

TEST_F(EngineFixture, GravityAndRadialModesMoveParticles) {
    // Expected places after one second: gravity of -10 gives -10 / 2 = -5; speed 30 at 90 degrees
    // gives 30 straight up; a turn of 90 degrees per second at a constant radius of 10 is a
    // quarter turn, ending at (0, 10).
    struct Case { const char* mode; ParticleConfig cfg; Vec2 at; } cases[3];
    cases[0].mode = "gravity falls";
    cases[0].cfg.gravityY = -10;
    cases[0].at = {0, -5};
    cases[1].mode = "gravity flies along its angle";
    cases[1].cfg.angle = 90;
    cases[1].cfg.speed = 30;
    cases[1].at = {0, 30};
    cases[2].mode = "radial turns";
    cases[2].cfg.radial = true;
    cases[2].cfg.radiusStart = cases[2].cfg.radiusEnd = 10;
    cases[2].cfg.turnRate = 90;
    cases[2].at = {0, 10};
    for (auto& c : cases) {
        // A single particle, emitted in the first frame and living well past the second simulated,
        // so index 0 is the same one throughout.
        c.cfg.capacity = 1;
        c.cfg.rate = 60;
        c.cfg.life = 5;
        auto ps = ParticleSystem::createWithConfig(c.cfg, c.mode, &director->context());
        scene->addChild(ps);
        frames(60);
        ASSERT_EQ(ps->particleCount(), 1) << c.mode;
        Vec2 p = ps->particlePositions()[0];
        EXPECT_NEAR(p.x, c.at.x, 0.2f) << c.mode;
        // Gravity summed frame by frame need not land exactly on -5, hence the slack. It is still
        // less than the 0.5 units the second case covers in one frame, so a lost frame would show.
        EXPECT_NEAR(p.y, c.at.y, 0.2f) << c.mode;
        ps->removeFromParent();
    }
}
