// The desktop host's inputs besides scripts: the stored settings file and flags.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "cli.h"
#include "engine/log.h"
#include "preferences.h"
#include "settings_file.h"

namespace {

TEST(DesktopSettings, FileUnderXdgConfigHomeAndOneLineWhenMissing) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lh-settings-" + std::to_string(::getpid()));
    fs::create_directories(dir / "little-hooves");
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    EXPECT_EQ(desktop::settingsPath(), (dir / "little-hooves/settings.ini").string());

    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(desktop::loadSettings(desktop::settingsPath()).empty());
    EXPECT_EQ(lines.size(), 1u);
    std::ofstream(desktop::settingsPath()) << "LanguageTag=6\n";
    EXPECT_EQ(desktop::loadSettings(desktop::settingsPath()).at("LanguageTag"), "6");
    std::ofstream(desktop::settingsPath()) << "junk\n";
    EXPECT_TRUE(desktop::loadSettings(desktop::settingsPath()).empty());
    EXPECT_EQ(lines.size(), 2u);
    // A folder where the file should be is said, not taken for a missing file.
    fs::remove(desktop::settingsPath());
    fs::create_directory(desktop::settingsPath());
    EXPECT_TRUE(desktop::loadSettings(desktop::settingsPath()).empty());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines.back().find("a folder"), std::string::npos) << lines.back();
    engine::setLogSink(nullptr);
    fs::remove_all(dir);
}

desktop::CliResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "little-hooves");
    return desktop::parseCommandLine(args);
}

TEST(DesktopFlags, ValuesAndRefusals) {
    auto ok = parse({"--headless", "--seconds", "2.5", "--size", "1136x640", "--mute", "--language", "ru_RU",
                     "--analytics-endpoint", "http://127.0.0.1:9/collect", "--screenshot", "a.png"});
    ASSERT_FALSE(ok.exit) << ok.err;
    EXPECT_TRUE(ok.options.headless);
    EXPECT_DOUBLE_EQ(ok.options.seconds, 2.5);
    EXPECT_EQ(ok.options.width, 1136);
    EXPECT_EQ(ok.options.height, 640);
    EXPECT_EQ(ok.options.analyticsEndpoint.value_or(""), "http://127.0.0.1:9/collect");
    EXPECT_FALSE(parse({}).options.analyticsEndpoint.has_value());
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
    auto help = parse({"--help"});
    EXPECT_TRUE(help.exit);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--replay"), std::string::npos);
}

// A size is a size wherever it is written: the flag and the settings file take the same ones.
TEST(DesktopFlags, OneSizeRuleForTheFlagAndTheSettingsFile) {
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
        EXPECT_EQ(p.windowWidth > 0, good) << "WindowSize=" << size;
    }
}

}  // namespace
