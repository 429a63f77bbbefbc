// Frames at the edges of what a display offers: the title's fade at the thinnest and largest
// frames `--size` accepts, through the desktop host under an address-space cap. Off-screen
// pictures were once sized by the frame's longer fit (two 12288 by 8192 targets for a
// 2048 by 8192 frame, far over the cap); now they stay within the frame's own pixels and a
// 4096 side, so the fade and its screenshot fit in a few hundred megabytes. The large square
// frames also draw a fade's targets scaled, which SDL's software rasterizer must survive.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

#ifdef LH_HOST_BINARY
struct Outcome {
    int status = -1;
    std::string out;
};

// capKb 0: no cap.
Outcome runCapped(const std::string& args, long capKb) {
    const std::string cap = capKb > 0 ? "ulimit -v " + std::to_string(capKb) + "; " : "";
    const std::string command = cap + "exec " + LH_HOST_BINARY + " " + args + " --assets '" + LH_ASSET_DIR + "' 2>&1";
    Outcome r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
    r.status = pclose(pipe);
    return r;
}

TEST(FrameBudget, TheFadeAtExtremeFramesFitsUnderAMemoryCap) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory cannot live under an address-space cap";
#endif
    char pattern[] = "/tmp/lh-frame-budget-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    const fs::path script = dir / "fade.replay", shot = dir / "mid.png";
    // Into room selection; the screenshot is taken halfway through the fade.
    std::ofstream(script) << "wait 1\ntap 512 260\nwait 0.5\nscreenshot " << shot.string() << "\nwait 1\n";
    for (const char* size : {"2048x8192", "8192x2048", "320x1280", "4096x4096", "8192x8192"}) {
        SCOPED_TRACE(size);
        fs::remove(shot);
        Outcome r = runCapped(std::string("--headless --mute --size ") + size + " --replay " + script.string(),
                              768 * 1024);
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
        EXPECT_TRUE(fs::exists(shot)) << r.out;
        EXPECT_EQ(r.out.find("render: cannot"), std::string::npos) << r.out;
    }
    fs::remove_all(dir);
}

TEST(FrameBudget, SizesNoDisplayHasAreRefusedBeforeAnyFrame) {
    for (const char* size : {"16x16384", "16384x16", "8193x8193", "4000x900"}) {
        SCOPED_TRACE(size);
        Outcome r = runCapped(std::string("--headless --mute --seconds 1 --size ") + size, 0);
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
        EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.out;
        EXPECT_NE(r.out.find(std::string("--size needs WIDTHxHEIGHT")), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(size), std::string::npos) << r.out;
    }
}
#endif

}  // namespace
