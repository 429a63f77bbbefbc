// Broken input: missing and damaged assets, hostile particle lists, garbage in the stored
// language settings, extreme window sizes and broken replay scripts. Each is named once in the
// log (or, for a replay, in the host's exit message) and the game goes on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "screens/HelloWorld.h"
#include "faults.h"

#ifdef LH_HAVE_MIXER
#include <cstdlib>

#include "sdl_backend.h"
#endif

namespace fs = std::filesystem;

namespace {

using faults::TempDir;

// The built asset set, every file linked but `broken`, which is written with `content`.
void copyWithOneBroken(const fs::path& into, const std::string& broken, const std::string& content) {
    for (const auto& entry : fs::directory_iterator(LH_ASSET_DIR)) {
        // The broken name has to be skipped here: writing through a link to it would overwrite the
        // built asset itself.
        const std::string name = entry.path().filename().string();
        if (name != broken) fs::create_symlink(entry.path(), into / name);
    }
    // Binary mode keeps control and 0xff bytes as given, and empty content still creates a file of
    // zero length.
    std::ofstream(into / broken, std::ios::binary) << content;
}

std::string readFile(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, without an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string prefixOf(const std::string& file, size_t bytes) {
    // substr takes what there is when the file is shorter than `bytes`, so a missing asset gives
    // an empty prefix.
    return readFile(fs::path(LH_ASSET_DIR) / file).substr(0, bytes);
}

// Title, room selection, title again: every step of the way the game steps and takes taps.
void walkThroughTheGame(rig::Game& g) {
    // A failed ASSERT leaves only this helper, and the calling test goes on with its own checks.
    // The game must be on the title when this is called, and is back on it after a complete walk.
    ASSERT_EQ(g.screenName(), "HelloWorld");
    g.advance(1);
    g.tap(faults::kPlayX, faults::kPlayY);
    ASSERT_TRUE(g.settleOn("LevelScreen")) << g.screenName();
    g.tap(faults::kBackX, faults::kBackY);
    ASSERT_TRUE(g.settleOn("HelloWorld")) << g.screenName();
    g.advance(2);
}

std::string plist(const std::string& body) {
    // The body goes in unescaped, so it must be well-formed XML itself for a case meant to get
    // past the parser.
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

}  // namespace

TEST(BadInput, WithoutAnyAssetsTheTitleBuildsAndNamesWhatIsMissing) {
    TempDir empty;
    // The two folders differ: one exists but is empty, the other does not exist at all.
    for (const std::string& dir : {empty.path.string(), (empty.path / "not-there").string()}) {
        SCOPED_TRACE(dir);
        rig::Options o;
        o.assetDir = dir;
        rig::Game g(o);
        walkThroughTheGame(g);
        // The walk returns to the title and so builds it a second time; a count of 1 shows that
        // the missing picture is remembered.
        EXPECT_EQ(faults::countLogs(g, "'main_bg.png'"), 1) << "named once, also when the title is built again";
        EXPECT_EQ(faults::countLogs(g, "'Bubbles.plist'"), 1);
        // An empty string means that no node with a non-finite value was found.
        EXPECT_EQ(faults::nonFiniteNode(g.scene()), "");
    }
}

TEST(BadInput, ADamagedAssetIsNamedOnceAndTheGameGoesOn) {
    // `logged` is the text to look for. Most cases expect the loader's own complaint, but the
    // hostile plist is well-formed and only has absurd values, so any line naming the file will do
    // there.
    const struct {
        const char* what;
        std::string file, content, logged;
    } cases[] = {
        {"empty png", "main_bg.png", "", "texture: cannot load 'main_bg.png'"},
        {"png header only", "title.png", prefixOf("title.png", 40), "texture: cannot load 'title.png'"},
        {"png with garbage after the header", "play.png", prefixOf("play.png", 16) + std::string(4000, '\xff'),
         "texture: cannot load 'play.png'"},
        {"plist that is no xml", "Bubbles.plist", "\x1b[2J\x07 nonsense <<<", "particles: 'Bubbles.plist'"},
        {"plist cut in half", "Bubbles.plist", prefixOf("Bubbles.plist", 700), "particles: 'Bubbles.plist'"},
        {"hostile plist", "Bubbles.plist",
         plist("<key>capacity</key><integer>99999999999</integer><key>rate</key><real>1e38</real>"
               "<key>life</key><real>nan</real><key>duration</key><real>-inf</real>"
               "<key>sizeStart</key><real>1e30</real><key>speed</key><real>inf</real>"
               "<key>texture</key><string>../../../../etc/passwd</string>"),
         "Bubbles.plist"},
        {"plist nested without end", "Bubbles.plist",
         "<plist><dict>" + std::string(100000, '<') + "<dict><key>", "particles: 'Bubbles.plist'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the game, so the folder is removed only after the game using it has been
        // destroyed.
        TempDir dir;
        copyWithOneBroken(dir.path, c.file, c.content);
        rig::Options o;
        o.assetDir = dir.path.string();
        rig::Game g(o);
        walkThroughTheGame(g);
        // At least one line, not exactly one, because a plist with several absurd values may be
        // mentioned more than once.
        EXPECT_GE(faults::countLogs(g, c.logged), 1);
        EXPECT_EQ(faults::nonFiniteNode(g.scene()), "");
        // One plist starts with an escape sequence, and no log line may repeat such bytes raw.
        for (const auto& line : g.logs()) EXPECT_FALSE(faults::hasTerminalControl(line)) << line;
    }
}

#ifdef LH_HAVE_MIXER
// The rig's audio is silent and reads no files; the real mixer (on SDL's dummy device) decodes them.
TEST(BadInput, ATruncatedOggIsNamedOnceAndStaysSilent) {
    // SDL reads this variable when it opens the audio device, so it has to be set before the mixer
    // is made.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (size_t bytes : {size_t(0), size_t(30), size_t(200)}) {
        SCOPED_TRACE(bytes);
        TempDir dir;
        copyWithOneBroken(dir.path, "Lullabrook.ogg", prefixOf("Lullabrook.ogg", bytes));
        rig::Game g;      // only for the log
        g.clearEvents();
        auto audio = sdl::makeMixerAudio({dir.path.string(), false});
        // The missing device is only reported while the audio is being made, so the check cannot
        // come earlier.
        if (g.logged("audio: no device")) GTEST_SKIP() << "no SDL audio driver here";
        // Three effect plays and one music play make four attempts at the same file. One line for
        // all of them shows that effects and music share the memory of what has failed.
        for (int i = 0; i < 3; ++i) audio->playEffect("Lullabrook.ogg");
        audio->playMusic("Lullabrook.ogg", true);
        EXPECT_EQ(faults::countLogs(g, "audio: cannot play Lullabrook.ogg"), 1);
        audio->playEffect("more button.ogg");
        // This search leaves out the file name, so a complaint about the intact sound would raise
        // the count to 2.
        EXPECT_EQ(faults::countLogs(g, "audio: cannot play"), 1) << "the intact sounds still play";
    }
}
#endif

TEST(BadInput, GarbageInTheStoredLanguageGivesTheDefaultTitle) {
    // The first case damages the flag and the others the tag, one of them both: words, numbers too
    // large for an int, a negative, trailing letters, control bytes and an empty value.
    const std::map<std::string, std::string> cases[] = {
        {{"IsSeTLanguageManually", "banana"}, {"LanguageTag", "1"}},
        {{"IsSeTLanguageManually", "1"}, {"LanguageTag", "99999999999"}},
        {{"IsSeTLanguageManually", "1"}, {"LanguageTag", "-7"}},
        {{"IsSeTLanguageManually", "1"}, {"LanguageTag", "2abc"}},
        {{"IsSeTLanguageManually", "99999999999999999999"}, {"LanguageTag", "\x1b[2J"}},
        {{"IsSeTLanguageManually", "1"}, {"LanguageTag", ""}},
    };
    for (const auto& settings : cases) {
        SCOPED_TRACE(settings.at("IsSeTLanguageManually") + " / " + settings.at("LanguageTag"));
        rig::Options o;
        o.settings = settings;
        rig::Game g(o);
        ASSERT_EQ(g.screenName(), "HelloWorld");
        ASSERT_NE(g.screenAs<HelloWorld>()->title, nullptr);
        const auto* title = dynamic_cast<const engine::Sprite*>(g.screenAs<HelloWorld>()->title);
        // The cast gives null for a title that is not a sprite, so both it and the texture are
        // checked before the name is read.
        ASSERT_TRUE(title && title->texture());
        EXPECT_EQ(title->texture()->name(), "title.png");
        walkThroughTheGame(g);
    }
}

TEST(BadInput, ExtremeFrameSizesKeepTheGameSteppingAndFinite) {
    const std::pair<int, int> sizes[] = {{1, 1}, {10000, 10}, {10, 10000}, {0, 0}, {-5, 3}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Each size is tried twice: as the frame the game starts with, and as a resize of a game
        // already running.
        for (bool atStart : {false, true}) {
            rig::Options o;
            if (atStart) o.frameWidth = w, o.frameHeight = h;
            rig::Game g(o);
            if (!atStart) g.resizeFrame(w, h);
            g.advance(1);
            // Nine taps over edges and middle send points through the fit while the frame is
            // degenerate; where they land does not matter, only that everything stays finite.
            for (float x : {0.f, 512.f, 1023.f})
                for (float y : {0.f, 230.f, 767.f}) g.tap(x, y);
            g.advance(1.5);
            EXPECT_EQ(faults::nonFiniteNode(g.scene()), "");
            EXPECT_NE(g.scene(), nullptr);
            // The walk needs its taps to hit real buttons, so a usable frame is restored first.
            g.resizeFrame(960, 640);
            g.advance(2);
            // One of the grid taps may have opened the room selection, and the walk insists on
            // starting from the title.
            if (g.screenName() == "LevelScreen") g.back();
            g.advance(0.2);
            walkThroughTheGame(g);
            EXPECT_EQ(faults::nonFiniteNode(g.scene()), "");
        }
    }
}

#ifdef LH_HOST_BINARY
TEST(BadInput, ABrokenReplayExitsNonZeroNamingItsLine) {
    const struct {
        std::string script;
        int line;
    } cases[] = {
        {"wait 1\ntap 512 230\njump 3 4\n", 3},
        {"# header\n\ntap 512\n", 3},
        {"wait 1\nwait 1\nwait 1\ndrag 1 2 3 4 five\n", 4},
        {"tap x y\n", 1},
        {"wait -1\n", 1},
        {"wait 1\nwait 1e999\n", 2},
        {"wait 1\n\x1b[2Jtap 1 1\x07\n", 2},
        {std::string("wait 0.5\ntap 1 1\n\0tap 2 2\n", 24), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        const fs::path script = dir.path / "broken.replay";
        std::ofstream(script, std::ios::binary) << c.script;
        // Both paths are quoted for the shell, which works as long as neither contains a single
        // quote. Stderr is merged into the pipe so that the exit message can be read.
        const std::string command = std::string(LH_HOST_BINARY) + " --headless --replay '" + script.string() +
                                    "' --assets '" + LH_ASSET_DIR + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
        // The output is read to its end before pclose waits for the process. The result is a wait
        // status, not an exit code, hence the two macros below.
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_NE(WEXITSTATUS(status), 0) << out;
        EXPECT_NE(out.find("broken.replay:" + std::to_string(c.line) + ":"), std::string::npos) << out;
        EXPECT_FALSE(faults::hasTerminalControl(out)) << "the message does not echo control bytes raw";
    }
}
#endif
