// Inputs that are small on disk or legal on the command line but would cost gigabytes or
// minutes, or put infinite positions into the scene: every one is refused with one line naming
// it, and the game goes on. Faults whose harm is memory or time run under a cap (capped.h), so
// a regression fails in seconds.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "../engine/png_helpers.h"
#include "rooms/Rooms.h"
#include "capped.h"
#include "engine/log.h"
#include "faults.h"
#include "ogg_patch.h"
#include "settings_file.h"

#ifdef LH_HAVE_MIXER
#include "sdl_backend.h"
#endif

namespace fs = std::filesystem;

namespace {

using faults::TempDir;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The built asset set linked into `into`, but the names in `except`.
void linkAssets(const fs::path& into, const std::set<std::string>& except) {
    for (const auto& entry : fs::directory_iterator(LH_ASSET_DIR))
        if (!except.count(entry.path().filename().string()))
            fs::create_symlink(entry.path(), into / entry.path().filename());
}

// What a file can be besides a file.
enum class Special { Fifo, DevZero, Folder, Huge };
void makeSpecial(const fs::path& at, Special kind) {
    switch (kind) {
    case Special::Fifo: ::mkfifo(at.c_str(), 0600); break;
    case Special::DevZero: fs::create_symlink("/dev/zero", at); break;
    case Special::Folder: fs::create_directory(at); break;
    case Special::Huge:
        // Sparse: the size is claimed, no disk is spent.
        std::ofstream(at, std::ios::binary).put('x');
        fs::resize_file(at, 1ull << 32);
        break;
    }
}
const char* nameOf(Special kind) {
    switch (kind) {
    case Special::Fifo: return "a FIFO";
    case Special::DevZero: return "a link to /dev/zero";
    case Special::Folder: return "a folder";
    case Special::Huge: return "a 4 GB file";
    }
    return "?";
}

// A real voice line longer than the budget allows: silence, made with sox (a build tool of the
// asset set), "" when it cannot be made. (Patching the last page's length does not do: the
// decoder counts the packets.)
std::string longSilence(const fs::path& dir, int seconds) {
    const fs::path file = dir / "long.ogg";
    const std::string command = "sox -n -r 8000 -c 1 -C -1 '" + file.string() + "' trim 0 " + std::to_string(seconds) +
                                " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "";
    return readFile(file);
}

}  // namespace

// ---- Replays ------------------------------------------------------------------------------

#ifdef LH_HOST_BINARY
// A 48 KB script of zero-second drags of 10,000 moves each once expanded to 20 million steps
// (gigabytes); files that are no files filled memory or waited for ever.
TEST(Budgets, AReplayBeyondItsBudgetIsRefusedNamingTheLine) {
    TempDir dir;
    std::string drags;
    for (int i = 0; i < 2000; ++i) drags += "drag 0 0 1 1 0 10000\n";
    std::ofstream(dir.path / "drags.replay") << drags;
    std::string word(3 << 20, 'w');   // one 3 MB word
    std::ofstream(dir.path / "word.replay") << "wait 1\n" << word << " 1 2\n";
    const struct {
        std::string file, message;
    } cases[] = {
        {"drags.replay", "drags.replay:100: the script makes more than 1000000 steps"},
        {"word.replay", "(3145728 bytes)"},
        {"/dev/zero", "cannot read replay \"/dev/zero\" (not a regular file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = c.file[0] == '/' ? c.file : (dir.path / c.file).string();
        auto r = faults::runHostCapped(LH_HOST_BINARY, {"--headless", "--replay", path, "--assets", LH_ASSET_DIR}, 300, 30);
        ASSERT_TRUE(r.exited) << "memory " << r.overMemory << ", time " << r.overTime << ", peak " << r.peakKb << " kB";
        EXPECT_EQ(r.code, 1) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output.substr(0, 2000);
        EXPECT_LT(r.output.size(), 2000u) << "one short message";
    }
    for (Special kind : {Special::Fifo, Special::DevZero, Special::Folder, Special::Huge}) {
        SCOPED_TRACE(nameOf(kind));
        const fs::path path = dir.path / "special.replay";
        fs::remove_all(path);
        makeSpecial(path, kind);
        auto r = faults::runHostCapped(LH_HOST_BINARY, {"--headless", "--replay", path.string()}, 300, 30);
        ASSERT_TRUE(r.exited) << "memory " << r.overMemory << ", time " << r.overTime;
        EXPECT_NE(r.code, 0) << r.output;
        EXPECT_NE(r.output.find("special.replay"), std::string::npos) << r.output;
        EXPECT_LE(std::count(r.output.begin(), r.output.end(), '\n'), 2) << "one message (and where to find help)";
    }
}

// Values echoed from the command line reach the terminal as text.
TEST(Budgets, FlagValuesAreEchoedWithoutControlBytes) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--seconds", "1", "--language", "\x1b[2J\x07\xc2\x9b"},
          std::vector<std::string>{"--headless", "--seconds", "1", "--assets", "/no/\x1b]0;owned\x07"}}) {
        auto r = faults::runHostCapped(LH_HOST_BINARY, args, 300, 30);
        ASSERT_TRUE(r.exited);
        EXPECT_NE(r.code, 0);
        EXPECT_FALSE(faults::hasTerminalControl(r.output)) << r.output;
        EXPECT_EQ(r.output.find("\xc2\x9b"), std::string::npos) << r.output;
    }
}
#endif

// ---- Points -------------------------------------------------------------------------------

// A touch at infinity (or so far off that the scene's arithmetic overflows) moved every face
// part of the bed room, and left a node at infinity in every room.
TEST(Budgets, TouchesAtPointsThatAreNotFiniteNeverReachTheScene) {
    const float bad[][2] = {{INFINITY, 300}, {300, -INFINITY}, {NAN, NAN}, {FLT_MAX, FLT_MAX},
                            {-FLT_MAX, 200}, {3.4e38f, 3.4e38f}, {1e30f, 1e30f}};
    for (int page = 0;; ++page) {
        rig::Game g;
        if (page > 0 && !createRoomScene(page)) break;   // past the last room
        if (page > 0) g.openRoom(page);
        g.advance(2);
        SCOPED_TRACE(g.screenName());
        // Fingers that begin on whatever lies on a grid over the frame (a tool, a toy, a face)
        // and move out to the point, and taps there.
        std::string broken;
        for (const auto& p : bad) {
            g.tap(p[0], p[1]);
            for (float x = 100; x < 1024; x += 200)
                for (float y = 100; y < 768; y += 150) {
                    g.down(x, y, 1);
                    g.frames(2);
                    g.move(p[0], p[1], 1);
                    g.frames(2);
                    if (broken.empty()) broken = faults::nonFiniteNode(g.scene());
                    g.up(p[0], p[1], 1);
                }
            g.advance(0.3);
        }
        g.advance(3);
        EXPECT_EQ(broken, "") << "while a finger was out there";
        EXPECT_EQ(faults::nonFiniteNode(g.scene()), "");
        EXPECT_EQ(faults::countLogs(g, "such points are ignored"), 1);
        EXPECT_EQ(g.director().touches().activeTouchCount(), 0) << "every touch that began has ended";
    }
}

// ---- Files that are no files --------------------------------------------------------------

TEST(Budgets, AnAssetThatIsNoRegularFileIsNamedOnceAndTheGameGoesOn) {
    for (Special kind : {Special::Fifo, Special::DevZero, Special::Folder, Special::Huge}) {
        for (const std::string name : {"main_bg.png", "Bubbles.plist"}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + " as " + name);
            TempDir dir;
            linkAssets(dir.path, {name});
            makeSpecial(dir.path / name, kind);
            // A FIFO held start-up for good; /dev/zero read until memory ran out.
            auto r = faults::runCapped(400, 30, [&]() -> std::string {
                rig::Options o;
                o.assetDir = dir.path.string();
                rig::Game g(o);
                g.advance(1);
                g.tap(faults::kPlayX, faults::kPlayY);
                g.advance(1.5);
                if (g.screenName() != "LevelScreen") return "the play button did not lead on";
                if (faults::countLogs(g, "'" + name + "'") != 1) return "not named once";
                return "";
            });
            EXPECT_TRUE(r.clean()) << "memory " << r.overMemory << ", time " << r.overTime;
            EXPECT_EQ(r.code, 0) << r.output;
        }
    }
}

// Each picture keeps to 4096 pixels a side, but a room of such pictures decoded 6 GB: the
// pictures in memory have a total budget, and those past it are drawn as placeholders with one
// line each.
TEST(Budgets, PicturesPastTheTotalBudgetAreRefusedAndTheRoomsStillOpen) {
    TempDir dir;
    std::set<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(LH_ASSET_DIR))
        if (entry.path().extension() == ".png") pictures.insert(entry.path().filename().string());
    linkAssets(dir.path, pictures);
    // One 4096-square picture (64 MiB decoded, a few KB on disk) under every name.
    const fs::path huge = dir.path / "huge.data";
    enginetest::writeFile(huge.string(), enginetest::pngBytes(4096, 4096, 120, 200, 90, 255));
    for (const auto& name : pictures) fs::create_hard_link(huge, dir.path / name);
    auto r = faults::runCapped(900, 60, [&]() -> std::string {
        rig::Options o;
        o.assetDir = dir.path.string();
        rig::Game g(o);
        g.advance(1);
        for (int page : {1, 2}) {
            g.openRoom(page);
            g.advance(2);
        }
        const std::string refused = "would take the pictures in memory past the";
        if (faults::countLogs(g, refused) == 0) return "nothing refused";
        std::set<std::string> named;
        for (const auto& line : g.logs())
            if (line.find(refused) != std::string::npos && !named.insert(line).second) return "named twice: " + line;
        return "";
    });
    EXPECT_TRUE(r.clean()) << "memory " << r.overMemory << ", time " << r.overTime << ", peak " << r.peakKb << " kB";
    EXPECT_EQ(r.code, 0) << r.output.substr(0, 2000);
}

TEST(Budgets, ASettingsFileThatIsNoRegularFileGivesTheDefaultsWithALine) {
    for (Special kind : {Special::Fifo, Special::DevZero, Special::Folder, Special::Huge}) {
        SCOPED_TRACE(nameOf(kind));
        TempDir dir;
        const fs::path path = dir.path / "settings.ini";
        makeSpecial(path, kind);
        auto r = faults::runCapped(200, 10, [&]() -> std::string {
            std::vector<std::string> lines;
            engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
            auto values = desktop::loadSettings(path.string());
            engine::setLogSink(nullptr);
            if (!values.empty()) return "values from no file";
            if (lines.size() != 1 || lines[0].find("settings: cannot read") != 0) return "no one line naming it";
            return "";
        });
        EXPECT_TRUE(r.clean()) << "memory " << r.overMemory << ", time " << r.overTime;
        EXPECT_EQ(r.code, 0) << r.output;
    }
}

// ---- Sounds -------------------------------------------------------------------------------

#ifdef LH_HAVE_MIXER
// The mixer decodes a whole effect and resamples it to the device's rate on its first play: a
// header claiming 1 Hz cost 23 GB, an hour-long line 1.2 GB, three hours whose last page
// claimed one second 3.9 GB. Each is refused before the mixer decodes it, muted or not (a
// silent run names what a device would refuse).
TEST(Budgets, AnEffectBeyondTheSoundBudgetIsRefusedBeforeTheMixerDecodesIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string ogg = readFile(fs::path(LH_ASSET_DIR) / "more button.ogg");
    TempDir scratch;
    const std::string seventySeconds = longSilence(scratch.path, 70);
    ASSERT_FALSE(seventySeconds.empty()) << "sox made no sound";
    const struct {
        const char* what;
        std::string bytes, reason;
        Special special = Special::Fifo;
    } cases[] = {
        {"a header claiming 1 Hz", oggClaiming(ogg, 1, 1), "claims 1 Hz"},
        {"a header claiming 40 channels", oggClaiming(ogg, 22050, 40), "claims 40 channels"},
        {"70 seconds long", seventySeconds, "lasts 70 s, over the 60 s allowed"},
        {"3 hours whose last page claims 1 s", oggRepeated(readFile(fs::path(LH_ASSET_DIR) / "ball.ogg"), 3 * 3600, 22050),
         "goes on past the 60 s allowed"},
        {"no sound at all", std::string(5000, 'x'), "not an Ogg Vorbis or WAV sound"},
        {"a FIFO", "", "not a regular file", Special::Fifo},
        {"a link to /dev/zero", "", "not a regular file", Special::DevZero},
        {"a 4 GB file", "", "over the", Special::Huge},
    };
    for (bool mute : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mute ? ", muted" : ""));
            TempDir dir;
            linkAssets(dir.path, {"more button.ogg"});
            if (!c.bytes.empty()) std::ofstream(dir.path / "more button.ogg", std::ios::binary) << c.bytes;
            else makeSpecial(dir.path / "more button.ogg", c.special);
            auto r = faults::runCapped(300, 20, [&]() -> std::string {
                std::vector<std::string> lines;
                engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
                sdl::AudioOptions options;
                options.assetDir = dir.path.string();
                options.mute = mute;
                options.clock = [] { return 0.0; };   // a silent run times effects by their length
                auto audio = sdl::makeMixerAudio(options);
                for (const auto& l : lines)
                    if (l.find("audio: no device") != std::string::npos) return "";   // nothing to show here
                for (int i = 0; i < 3; ++i) audio->playEffect("more button.ogg");
                audio->playEffect("play button.ogg");
                audio.reset();
                engine::setLogSink(nullptr);
                std::string named;
                int count = 0;
                for (const auto& l : lines)
                    if (l.find("audio: cannot play") != std::string::npos) ++count, named = l;
                if (count != 1) return "expected one line, got " + std::to_string(count);
                if (named.find("more button.ogg") == std::string::npos || named.find(c.reason) == std::string::npos)
                    return "the line misses the file or the reason: " + named;
                return "";
            });
            EXPECT_TRUE(r.clean()) << "memory " << r.overMemory << ", time " << r.overTime << ", peak " << r.peakKb
                                   << " kB";
            EXPECT_EQ(r.code, 0) << r.output;
        }
    }
}

#ifdef LH_HOST_BINARY
// The headless host is silent but times each effect by its file's length: a FIFO held it.
TEST(Budgets, AnEffectThatIsNoRegularFileDoesNotHoldTheHeadlessHost) {
    for (Special kind : {Special::Fifo, Special::DevZero, Special::Huge}) {
        SCOPED_TRACE(nameOf(kind));
        TempDir dir;
        linkAssets(dir.path, {"Lullabrook.ogg"});   // the title's sound one second in
        makeSpecial(dir.path / "Lullabrook.ogg", kind);
        auto r = faults::runHostCapped(LH_HOST_BINARY, {"--headless", "--seconds", "2", "--assets", dir.path.string()},
                                       300, 30);
        ASSERT_TRUE(r.exited) << "memory " << r.overMemory << ", time " << r.overTime;
        EXPECT_EQ(r.code, 0) << r.output;
        size_t named = 0;
        for (size_t at = 0; (at = r.output.find("audio: cannot play Lullabrook.ogg", at)) != std::string::npos; ++at)
            ++named;
        EXPECT_EQ(named, 1u) << r.output;
    }
}
#endif

TEST(Budgets, EveryShippedSoundKeepsToTheBudget) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    {
        sdl::AudioOptions options;
        options.assetDir = LH_ASSET_DIR;
        options.mute = true;
        auto audio = sdl::makeMixerAudio(options);
        for (const auto& entry : fs::directory_iterator(LH_ASSET_DIR))
            if (entry.path().extension() == ".ogg") audio->playEffect(entry.path().filename().string());
    }
    engine::setLogSink(nullptr);
    for (const auto& l : lines) EXPECT_EQ(l.find("audio: cannot play"), std::string::npos) << l;
}
#endif
