// Text that leaves the program: every log line and every trace string is text a terminal and a
// JSON reader take as it is, and a huge value is cut with its length noted.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/printable.h"
#include "engine/trace.h"

namespace {

TEST(Printable, EscapesControlsAndBytesThatAreNoText) {
    const struct { std::string in, out; } cases[] = {
        {"plain text", "plain text"},
        {"\x1b[2J\x07", "\\x1b[2J\\x07"},                   // C0: clear the screen, bell
        {"a\nb\tc\x7f", "a\\x0ab\\x09c\\x7f"},              // one line: newline and tab too
        {"\x9b" "31m", "\\x9b31m"},                          // C1 as one byte
        {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},                 // C1 as UTF-8
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xc0\xaf", "\\xc0\\xaf"},                          // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                 // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},        // above U+10FFFF
        {"\xe2\x82", "\\xe2\\x82"},                          // cut short
        {"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb4 \xc2\xa0", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb4 \xc2\xa0"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::printable(c.in), c.out) << c.out;
    EXPECT_EQ(engine::printable("a\nb\tc", true), "a\nb\tc");
}

TEST(Printable, LongValuesAreCutOnACharacterWithTheirLength) {
    EXPECT_EQ(engine::cut("short", 10), "short");
    EXPECT_EQ(engine::cut("abcdef", 4), "abcd... (6 bytes)");
    EXPECT_EQ(engine::cut("ab\xc3\xa9z", 3), "ab... (5 bytes)") << "not inside the two bytes of one letter";
    const std::string word(10 << 20, 'w');
    const std::string q = engine::quoted(word);
    EXPECT_LT(q.size(), 300u);
    EXPECT_NE(q.find("(10485760 bytes)"), std::string::npos);
}

TEST(Printable, EveryLogLineIsEscapedAndBoundedWhateverItsSource) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    engine::log("particles: mode %s", "\x1b[2J\x07\xc2\x9b");
    engine::logLine(std::string(10 << 20, 'x'));
    engine::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "particles: mode \\x1b[2J\\x07\\xc2\\x9b");
    EXPECT_LE(lines[1].size(), engine::kLogLineBytes + 40);
    EXPECT_NE(lines[1].find("(10485760 bytes)"), std::string::npos);
}

// A file name with a byte that is no UTF-8 made a trace line no JSON reader would take.
TEST(Printable, TraceLinesAreValidJsonWhateverTheBytes) {
    const struct { std::string in, json; } cases[] = {
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"tex\xff.png", "\"tex\\\\xff.png\""},
        {"\x1b\xc2\x85\x7f", "\"\\u001b\\u0085\\u007f\""},
        {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},
    };
    for (const auto& c : cases) {
        engine::TraceEvent e;
        e.ev = "log";
        e.fields = {{"text", c.in}};
        EXPECT_EQ(e.toJson(), "{\"t\":0.0000,\"ev\":\"log\",\"text\":" + c.json + "}") << c.json;
    }
}

}  // namespace
