// The stored settings' text and locale names, as every host reads them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "settings.h"

namespace {

TEST(DesktopSettings, KeyValueLinesGarbageAndByteOrderMark) {
    auto good = hostcommon::parseSettings("# language\n[settings]\n IsSeTLanguageManually = 1 \r\n;x\nLanguageTag=4\n");
    EXPECT_TRUE(good.problems.empty());
    EXPECT_EQ(good.values.at("IsSeTLanguageManually"), "1");
    EXPECT_EQ(good.values.at("LanguageTag"), "4");

    // A line that cannot be used is named and skipped; the good lines around it still count, and
    // a byte order mark does not swallow the first key.
    struct Case { const char* text; std::map<std::string, std::string> values; std::vector<std::string> problems; };
    const Case cases[] = {
        {"LanguageTag=4\nthis is not a setting\n", {{"LanguageTag", "4"}}, {"line 2"}},
        {"=4\nLanguageTag=2\n", {{"LanguageTag", "2"}}, {"line 1"}},
        {"\x89PNG\r\n\x1a\n", {}, {"line 1", "line 2"}},
        {"\xEF\xBB\xBFLanguageTag=6\nIsSeTLanguageManually=1\n", {{"LanguageTag", "6"}, {"IsSeTLanguageManually", "1"}}, {}},
        {"\xEF\xBB\xBF", {}, {}},
        // The first of a repeated key counts; every repeat is named.
        {"LoudnessCap=50\nLoudnessCap=75\nLoudnessCap=abc\n", {{"LoudnessCap", "50"}}, {"line 2", "line 3"}},
        {"LoudnessCap=abc\n LoudnessCap = 50\n", {{"LoudnessCap", "abc"}}, {"line 2"}},
    };
    for (const Case& c : cases) {
        auto p = hostcommon::parseSettings(c.text);
        EXPECT_EQ(p.values, c.values) << c.text;
        ASSERT_EQ(p.problems.size(), c.problems.size()) << c.text;
        for (size_t i = 0; i < c.problems.size(); ++i)
            EXPECT_EQ(p.problems[i].rfind(c.problems[i] + " ", 0), 0u) << p.problems[i];
    }
}

TEST(DesktopSettings, LanguageCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU.UTF-8", "ru"}, {"pt-BR", "pt"}, {"JA", "ja"}, {"de", "de"}, {"es.UTF-8", "es"},
        {"sr@latin", "sr"}, {"C", ""}, {"POSIX", ""}, {"", ""}, {"e", ""}, {"english", ""}, {"1en", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(hostcommon::languageCode(in), out) << in;
}

}  // namespace
