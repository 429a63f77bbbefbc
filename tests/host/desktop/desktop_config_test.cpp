// The desktop host's inputs besides scripts: the stored settings file and flags.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "cli.h"
#include "engine/log.h"
#include "preferences.h"
#include "settings_file.h"

namespace {

// Tests the desktop host's settings file and command line against the real file system and
// environment. The settings tests write a file, load or save it through the desktop functions,
// then check the returned values, the bytes on disk and the log lines. Those lines arrive through
// the one log sink, which each test sets and clears again before the vector behind it goes away.
// The flag tests pass argument lists through parse and look at the options, or at the exit code
// and message. The last test runs the same sizes through the flag and the stored preference, so
// that the two cannot drift apart.
TEST(DesktopSettings, FileUnderXdgConfigHomeAndOneLineWhenMissing) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("lh-settings-" + std::to_string(::getpid()));
    // The folder has to exist first, because opening an ofstream creates a file but not its parent
    // folders.
    fs::create_directories(dir / "little-hooves");
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    EXPECT_EQ(desktop::settingsPath(), (dir / "little-hooves/settings.ini").string());

    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(desktop::loadSettings(desktop::settingsPath()).empty());
    EXPECT_EQ(lines.size(), 1u);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadSettings opens it.
    std::ofstream(desktop::settingsPath()) << "LanguageTag=6\n";
    EXPECT_EQ(desktop::loadSettings(desktop::settingsPath()).at("LanguageTag"), "6");
    std::ofstream(desktop::settingsPath()) << "junk\n";
    EXPECT_TRUE(desktop::loadSettings(desktop::settingsPath()).empty());
    // One line for the missing file and one for the junk: the good load in between logged nothing.
    EXPECT_EQ(lines.size(), 2u);
    // A folder where the file should be is said, not taken for a missing file.
    fs::remove(desktop::settingsPath());
    fs::create_directory(desktop::settingsPath());
    EXPECT_TRUE(desktop::loadSettings(desktop::settingsPath()).empty());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines.back().find("a folder"), std::string::npos) << lines.back();
    // The sink refers to the local lines, so it must be gone before this function returns.
    engine::setLogSink(nullptr);
    fs::remove_all(dir);
}

namespace fs = std::filesystem;

// A folder of its own for a case, removed after it.
struct Folder {
    fs::path dir;
    // The process id and a running number make each folder's name distinct. Whatever an earlier
    // run left under that name is removed first, so a test starts with an empty folder.
    explicit Folder(const char* name) {
        static int n = 0;
        dir = fs::temp_directory_path() / ("lh-" + std::string(name) + "-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(n++));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
};

// Collects log lines for as long as it lives. The sink holds this object's address, so the object
// must stay where it was built. The destructor clears the sink rather than putting an earlier one
// back, so two of these should not overlap.
struct Logged {
    std::vector<std::string> lines;
    Logged() { engine::setLogSink([this](const std::string& l) { lines.push_back(l); }); }
    ~Logged() { engine::setLogSink(nullptr); }
    std::string all() const {
        std::string s;
        for (auto& l : lines) s += l + "\n";
        return s;
    }
};

// Reads the whole file in binary, so comparisons see its exact bytes. A file that cannot be opened
// gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A link planted where the temporary file goes is never followed, whatever name it guesses.
TEST(DesktopSettings, TheTemporaryFileFollowsNoPlantedLink) {
    Folder f("tmp-link");
    fs::path settings = f.dir / "settings.ini", victim = f.dir / "victim";
    std::ofstream(victim) << "precious\n";
    const std::vector<std::string> guesses = {".tmp", ".tmp." + std::to_string(::getpid()), ".tmp.0", ".new", "~"};
    // Each guess is added to the settings path, as in settings.ini.tmp, and linked to the victim.
    // A save that opened such a name for writing would go through the link and replace the
    // victim's text.
    for (const std::string& guess : guesses)
        fs::create_symlink(victim, settings.string() + guess);
    ASSERT_TRUE(desktop::saveSettings(settings.string(), {{"Lock", "1"}}));
    EXPECT_EQ(slurp(victim), "precious\n");
    EXPECT_NE(slurp(settings).find("Lock=1\n"), std::string::npos);
    // symlink_status looks at the entry itself, so a link moved into place as settings.ini would
    // fail here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(settings)));
    int files = 0;
    // Counts the entries that are not links, which leaves the five planted ones out.
    for (auto& e : fs::directory_iterator(f.dir)) files += !fs::is_symlink(e.symlink_status());
    EXPECT_EQ(files, 2) << "the settings and the victim, no temporary file left";
}

// A file that was refused is kept as it is: what could not be read is not thrown away.
TEST(DesktopSettings, ARefusedFileIsNeverOverwritten) {
    Folder f("refused");
    fs::path settings = f.dir / "settings.ini";
    // Two good settings come first, then a line of 71680 # characters, so there is something to
    // lose if the file is replaced.
    std::string big = "LanguageTag=4\nIsSeTLanguageManually=1\n" + std::string(70 << 10, '#') + "\n";
    std::ofstream(settings) << big;
    Logged log;
    // The object remembers that its load was refused, and it is this memory that makes the later
    // saves return false.
    desktop::SettingsFile file(settings.string());
    EXPECT_TRUE(file.load().empty());
    EXPECT_FALSE(file.save({{"Lock", "1"}}));
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not both large
    // texts.
    EXPECT_TRUE(slurp(settings) == big) << "the refused file was overwritten";
    // The first line comes from the refused load, the second from the first refused save.
    ASSERT_EQ(log.lines.size(), 2u) << log.all();
    EXPECT_NE(log.lines[1].find("not overwritten"), std::string::npos) << log.all();
    EXPECT_FALSE(file.save({{"Lock", "0"}}));
    EXPECT_EQ(log.lines.size(), 2u) << "said once: " << log.all();

    // A file that was missing or read is written as usual.
    fs::remove(settings);
    // A new object is needed, since the old one still remembers the refusal.
    desktop::SettingsFile fresh(settings.string());
    fresh.load();
    EXPECT_TRUE(fresh.save({{"Lock", "1"}}));
}

// Each failure says what went wrong, and a missing home puts no file in the current folder.
TEST(DesktopSettings, MessagesSayWhyAndNoHomeMeansNoFile) {
    Folder f("messages");
    // A link to itself can never be resolved, which gives the first error below. The regular file,
    // used as if it were a folder, gives the second.
    fs::create_symlink(f.dir / "loop", f.dir / "loop");
    std::ofstream(f.dir / "plain") << "x";
    struct Case { fs::path path; const char* why; };
    const Case unreadable[] = {
        {f.dir / "loop", "Too many levels of symbolic links"},
        {f.dir / "plain/little-hooves/settings.ini", "Not a directory"},
    };
    for (const auto& [path, why] : unreadable) {
        Logged log;
        EXPECT_TRUE(desktop::loadSettings(path.string()).empty());
        ASSERT_EQ(log.lines.size(), 1u) << log.all();
        // The wording for a missing file must not appear: these paths failed for another reason,
        // and the log has to say which.
        EXPECT_EQ(log.lines[0].find("settings: no "), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(why), std::string::npos) << log.lines[0];
    }
    {
        Logged log;
        EXPECT_FALSE(desktop::saveSettings((f.dir / "plain/little-hooves/settings.ini").string(), {{"Lock", "1"}}));
        ASSERT_EQ(log.lines.size(), 1u) << log.all();
        EXPECT_NE(log.lines[0].find("cannot write"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("Not a directory"), std::string::npos) << log.lines[0];
    }

    const char* home = std::getenv("HOME");
    // Copied because the pointer from getenv may no longer be valid once the variable is unset.
    // Later home serves only to tell whether there was a value.
    const std::string savedHome = home ? home : "";
    const fs::path savedCwd = fs::current_path();
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    // From inside the test folder, a relative settings path would create little-hooves here, where
    // the check below can see it.
    fs::current_path(f.dir);
    {
        Logged log;
        desktop::SettingsFile file(desktop::settingsPath());
        EXPECT_TRUE(file.load().empty());
        EXPECT_FALSE(file.save({{"Lock", "1"}}));
        // The load and the failed save share a single message.
        EXPECT_EQ(log.lines.size(), 1u) << log.all();
        EXPECT_NE(log.all().find("in memory"), std::string::npos) << log.all();
    }
    EXPECT_FALSE(fs::exists(f.dir / "little-hooves"));
    // Goes back before f is destroyed, so the folder being removed is not the current one.
    fs::current_path(savedCwd);
    if (home) ::setenv("HOME", savedHome.c_str(), 1);
}

// Puts a program name in front, as in argv, so the tests list only the flags.
desktop::CliResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "little-hooves");
    return desktop::parseCommandLine(args);
}

TEST(DesktopFlags, ValuesAndRefusals) {
    // --headless is accepted here together with --seconds and --screenshot; on its own it is among
    // the refusals below.
    auto ok = parse({"--headless", "--seconds", "2.5", "--size", "1136x640", "--mute", "--language", "ru_RU",
                     "--analytics-endpoint", "http://127.0.0.1:9/collect", "--screenshot", "a.png"});
    ASSERT_FALSE(ok.exit) << ok.err;
    EXPECT_TRUE(ok.options.headless);
    EXPECT_DOUBLE_EQ(ok.options.seconds, 2.5);
    EXPECT_EQ(ok.options.width, 1136);
    EXPECT_EQ(ok.options.height, 640);
    EXPECT_EQ(ok.options.analyticsEndpoint.value_or(""), "http://127.0.0.1:9/collect");
    // The endpoint is optional, so a flag that was not given can be told from one with an empty
    // value.
    EXPECT_FALSE(parse({}).options.analyticsEndpoint.has_value());
    // These sit right on the limits: sides of 320 and 8192, and shapes of exactly 1:4 either way.
    // Just past them, 2000x499 is refused because 4 * 499 is 1996, less than 2000.
    for (const char* edge : {"320x320", "320x1280", "8192x2048", "2048x8192", "8192x8192"})
        EXPECT_FALSE(parse({"--size", edge}).exit) << edge;

    // Each refusal is one message naming what was wrong.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--size", "big"}, "big"},
        {{"--size", "10x10"}, "10x10"},
        {{"--size", "800x600x2"}, "800x600x2"},
        // Sizes no display has: a side out of 320..8192, or thinner than 1:4.
        {{"--size", "16x16384"}, "16x16384"},
        {{"--size", "319x640"}, "319x640"},
        {{"--size", "8193x4096"}, "8193x4096"},
        {{"--size", "2000x499"}, "2000x499"},
        {{"--size", "400x1601"}, "400x1601"},
        {{"--seconds", "soon"}, "soon"},
        {{"--seconds", "-1"}, "seconds"},
        {{"--language", "klingon!"}, "klingon!"},
        {{"--replay", "/no/such/script"}, "/no/such/script"},
        {{"--fullscreen", "--windowed"}, "windowed"},
        {{"--headless"}, "--headless"},
    };
    for (const auto& [args, mention] : bad) {
        auto r = parse(args);
        EXPECT_TRUE(r.exit) << mention;
        EXPECT_EQ(r.exitCode, 1) << mention;
        EXPECT_NE(r.err.find(mention), std::string::npos) << mention << " -> " << r.err;
    }
    // Help also ends the program, but as a success: code 0, with the text in out instead of err.
    auto help = parse({"--help"});
    EXPECT_TRUE(help.exit);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--replay"), std::string::npos);
}

// A size is a size wherever it is written: the flag and the settings file take the same ones.
TEST(DesktopFlags, OneSizeRuleForTheFlagAndTheSettingsFile) {
    // The ten-digit numbers catch wrapping to 32 bits: 4294968576 is 2^32 + 1280 and 4294967616 is
    // 2^32 + 320, so cut short the pair would pass as 1280x320.
    const std::pair<const char*, bool> sizes[] = {
        {"1280x800", true}, {"320x320", true}, {"320x1280", true}, {"8192x2048", true}, {"8192x8192", true},
        {"16384x16384", false}, {"4294967616x300", false}, {"4294968576x4294967616", false}, {"300x1200", false},
        {"8193x4096", false}, {"2000x499", false}, {"1280x800x2", false}, {"1280x", false}, {"-640x480", false},
        {"640 x 480", false}, {"0x0", false}, {"", false},
    };
    for (auto [size, good] : sizes) {
        auto flag = parse({"--size", size});
        EXPECT_EQ(!flag.exit, good) << "--size " << size << ": " << flag.err;
        std::vector<std::string> problems;
        auto p = hostcommon::readPreferences({{"WindowSize", size}}, problems);
        EXPECT_EQ(problems.empty(), good) << "WindowSize=" << size;
        // A refused size must also leave the width unset, not just report a problem.
        EXPECT_EQ(p.windowWidth > 0, good) << "WindowSize=" << size;
    }
}

}  // namespace
