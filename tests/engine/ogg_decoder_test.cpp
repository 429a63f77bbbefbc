// The Ogg Vorbis decoder of the desktop's effects and of browsers that cannot decode it: the
// whole stream in planar floats at the file's shape; a header beyond the budget is refused
// before any of it is decoded, and a stream that goes on past the budget while it decodes,
// whatever its last page claims.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "backend/common/ogg_decoder.h"
#include "ogg_patch.h"

namespace {

std::string readAsset(const std::string& name) {
    std::ifstream in(std::string(LH_ASSET_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
std::string decode(const std::string& bytes, bool effect, engine::DecodedSound& out, engine::SoundBudget budget = {}) {
    return engine::decodeOgg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), effect, out, budget);
}

// The length is the granule positions' (what the desktop plays and times effects by), the
// samples are sound, not silence or garbage.
TEST(OggDecoder, DecodesAShippedEffectWhole) {
    const std::string ogg = readAsset("more button.ogg");
    ASSERT_FALSE(ogg.empty());
    engine::DecodedSound s;
    ASSERT_EQ(decode(ogg, true, s), "");
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.rate, 22050);
    EXPECT_EQ(s.frames, 5953u);
    ASSERT_EQ(s.samples.size(), s.frames);
    double energy = 0, peak = 0;
    for (float v : s.samples) {
        ASSERT_TRUE(std::isfinite(v));
        energy += double(v) * v;
        peak = std::max(peak, double(std::fabs(v)));
    }
    EXPECT_GT(energy / double(s.frames), 1e-5);
    EXPECT_LE(peak, 1.5);
}

TEST(OggDecoder, RefusesWhatTheBudgetDoesNotAllow) {
    const std::string ogg = readAsset("hey its a bathing time.ogg");   // 1.7 s
    ASSERT_FALSE(ogg.empty());
    // Small files of hours of silence whose last page claims one second (ball.ogg has silent
    // packets of a byte).
    const std::string ball = readAsset("ball.ogg");
    const std::string threeHours = oggRepeated(ball, 3 * 3600, 22050);
    ASSERT_LT(threeHours.size(), 16u << 20);
    engine::SoundBudget oneSecond;
    oneSecond.maxSeconds = 1;
    const struct {
        const char* what;
        std::string bytes;
        bool effect;
        engine::SoundBudget budget;
        std::string reason;   // "" when it decodes
    } cases[] = {
        {"a header claiming 1 Hz", oggClaiming(ogg, 1, 1), false, {}, "claims 1 Hz, allowed 8000 to 192000"},
        {"a header claiming 40 channels", oggClaiming(ogg, 22050, 40), true, {}, "claims 40 channels, allowed 1 to 8"},
        {"an effect longer than allowed", ogg, true, oneSecond, "lasts 1 s, over the 1 s allowed"},
        {"music as long, which has no limit", ogg, false, oneSecond, ""},
        {"3 hours whose last page claims 1 s", threeHours, true, {}, "goes on past the 60 s allowed"},
        {"music as long", threeHours, false, {}, "decodes to over the 67108864 bytes allowed"},
        {"no sound at all", std::string(5000, 'x'), true, {}, "not a readable Ogg Vorbis stream"},
        {"a cut-off header", ogg.substr(0, 40), true, {}, "not a readable Ogg Vorbis stream"},
        {"nothing", "", true, {}, "no bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::DecodedSound s;
        EXPECT_EQ(decode(c.bytes, c.effect, s, c.budget), c.reason);
        if (c.reason.empty()) EXPECT_EQ(s.samples.size(), s.frames * size_t(s.channels));
        else EXPECT_TRUE(s.samples.empty());
    }
}

// What is held is what the packets decode to: a claim of twelve days reserved 90 GB for a
// tune of seconds.
TEST(OggDecoder, TheLengthIsWhatDecodesNotWhatTheLastPageClaims) {
    const std::string ogg = readAsset("hey its a bathing time.ogg");
    ASSERT_FALSE(ogg.empty());
    engine::DecodedSound honest;
    ASSERT_EQ(decode(ogg, false, honest), "");
    for (int64_t claim : {int64_t(22050) * 86400 * 12, int64_t(100)}) {
        SCOPED_TRACE(claim);
        engine::DecodedSound s;
        ASSERT_EQ(decode(oggClaimingLength(ogg, claim), false, s), "");
        EXPECT_NEAR(double(s.frames), double(honest.frames), 2048) << "within the last block";
    }
}

}  // namespace
