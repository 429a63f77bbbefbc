// Replay scripts: what a good script turns into, and that every bad line is refused with its
// line number and a message naming the problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "replay.h"

namespace {

using hostcommon::parseReplay;
using hostcommon::ReplayPlayer;
using hostcommon::ReplayStep;
using Kind = hostcommon::ReplayCommand::Kind;

// Checks the two halves of script replay: parseReplay turns text into a command list or a single
// error, and ReplayPlayer expands those commands into timed steps. The parser tests feed it
// literal or generated text and look at kinds, arguments, limits and the reported line. The player
// tests hand the parsed commands to a player, call advance with rising times and compare what its
// callback received. Delays in the frame-by-frame runs fall on whole sixtieths of a second, so
// steps are expected at exact times. finished is asked separately, because a script can still have
// time to run after its last step.
TEST(ReplayParse, ReadsEveryCommandWithCommentsAndBlankLines) {
    // The text mixes layouts on purpose: a comment after arguments, a CRLF ending, an indented
    // command and a last line without a newline.
    auto p = parseReplay(
        "# a session\n"
        "wait 1.5\n"
        "\n"
        "tap 512 384   # the play button\n"
        "down 1 2\r\n"
        "move 3 4\n"
        "up 5 6\n"
        "drag 10 20 30 40 0.5 4\n"
        "drag 10 20 30 40 1\n"
        "  back\n"
        "background\n"
        "foreground\n"
        "screenshot out dir/shot 1.png\n"
        "quit");
    ASSERT_TRUE(p.ok()) << p.error;
    // Fourteen lines less one comment and one blank leave 12 commands. The assertion stops the
    // test here on a mismatch, before the fixed indexes below could run past the end.
    ASSERT_EQ(p.commands.size(), 12u);
    EXPECT_EQ(p.commands[0].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(p.commands[0].seconds, 1.5);
    EXPECT_EQ(p.commands[1].kind, Kind::Tap);
    EXPECT_EQ(p.commands[1].line, 4);
    EXPECT_FLOAT_EQ(p.commands[1].x1, 512);
    EXPECT_EQ(p.commands[2].kind, Kind::Down);
    EXPECT_FLOAT_EQ(p.commands[2].y1, 2);
    EXPECT_EQ(p.commands[5].steps, 4);
    EXPECT_FLOAT_EQ(p.commands[5].y2, 40);
    // The second drag gives no step count, so it gets the default of 10.
    EXPECT_EQ(p.commands[6].steps, 10);
    // A file name runs to the end of its line, so its spaces survive instead of splitting it into
    // arguments.
    EXPECT_EQ(p.commands[10].file, "out dir/shot 1.png");
    EXPECT_EQ(p.commands[11].kind, Kind::Quit);
}

// Each case pairs a bad line with a fragment its message must contain, so the rest of the wording
// can change freely. A wrong argument count is answered with the command's usage, a malformed
// number with the quoted word.
TEST(ReplayParse, RefusesBadLinesNamingLineAndProblem) {
    struct Case { const char* line; const char* mention; };
    // Command names are case-sensitive, and numbers must be plain finite decimals that use up the
    // whole word. 3.4e38 still fits a float, so it gets past the number check and is refused by
    // the coordinate limit of 1000000 instead.
    const Case cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"Tap 1 2", "unknown command \"Tap\""},
        {"wait", "wait SECONDS"},
        {"wait 1 2", "wait SECONDS"},
        {"wait -1", "seconds"},
        {"wait soon", "\"soon\" is not a number"},
        {"wait nan", "\"nan\" is not a number"},
        {"wait inf", "\"inf\" is not a number"},
        {"wait 1e999", "not a number"},
        {"wait 100000", "seconds"},
        {"tap 1", "tap X Y"},
        {"tap 1 2 3", "tap X Y"},
        {"tap 1,5 2", "\"1,5\" is not a number"},
        {"tap 0x10 2", "not a number"},
        {"tap ++5 2", "not a number"},
        {"tap 1e 2", "not a number"},
        {"tap 5- 2", "not a number"},
        {"move 1", "move X Y"},
        {"up", "up X Y"},
        {"down 1 y", "\"y\" is not a number"},
        {"drag 1 2 3 4", "drag X1 Y1 X2 Y2 SECONDS [N]"},
        {"drag 1 2 3 4 1 2 3", "drag X1 Y1 X2 Y2 SECONDS [N]"},
        {"drag 1 2 3 4 1 0", "whole number"},
        {"drag 1 2 3 4 1 2.5", "whole number"},
        {"drag 1 2 3 4 1 20000", "whole number"},
        {"drag 1 2 3 4 -1", "seconds"},
        {"back now", "back"},
        {"quit 1", "quit"},
        {"screenshot", "screenshot FILE"},
        {"screenshot   # no file", "screenshot FILE"},
        {"close now", "close"},
        {"key", "key NAME"},
        {"key alt+F4 ctrl+q", "key NAME"},
        {"key alt-F4!", "key NAME"},
        {"hold 1 2", "hold X Y SECONDS"},
        {"hold 1 2 -3", "seconds"},
        // Finite as a double but not as a float, or so far off that the scene's sums overflow.
        {"tap 1e308 1", "\"1e308\" is not a number"},
        {"move 1 -1e39", "not a number"},
        {"tap 3.4e38 3.4e38", "within 1000000"},
        {"drag 0 0 2e6 0 1", "within 1000000"},
        {"down 1 2 10", "fingers are numbered 0 to 9"},
        {"up 1 2 -1", "fingers are numbered"},
        {"move 1 2 1.5", "fingers are numbered"},
        {"up 1 2 3 4", "up X Y [FINGER]"},
        {"pinch 500 400 100 300", "pinch X Y FROM TO SECONDS [N]"},
        {"pinch 500 400 100 300 -1", "pinch needs 0 to 86400 seconds"},
        {"pinch 500 400 100 300 1 0", "pinch needs a whole number"},
    };
    for (const Case& c : cases) {
        // The bad line is always line 3, after a comment and a good line.
        std::string script = "# start\nwait 1\n" + std::string(c.line) + "\ntap 1 1\n";
        auto p = parseReplay(script);
        EXPECT_FALSE(p.ok()) << c.line;
        EXPECT_EQ(p.errorLine, 3) << c.line;
        EXPECT_TRUE(p.commands.empty()) << c.line;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(p.error.rfind("line 3: ", 0), 0u) << p.error;
        EXPECT_NE(p.error.find(c.mention), std::string::npos) << c.line << " -> " << p.error;
    }
}

// The expanded steps and the screenshots of a whole script are bounded, whatever its size: the
// line that passes the budget is named. A word the size of the file is quoted cut short.
TEST(ReplayParse, RefusesScriptsBeyondTheStepBudgetNamingTheLine) {
    std::string fits;
    // A drag with N moves costs N + 2 steps, for its down and up. Here that is 10002 a line and
    // 990198 for all 99, just under the limit of 1000000.
    for (int i = 0; i < 99; ++i) fits += "drag 0 0 1 1 0 10000\n";   // 99 * 10002 steps
    EXPECT_TRUE(parseReplay(fits).ok());
    auto over = parseReplay(fits + "wait 1\ndrag 0 0 1 1 0 10000\n");
    EXPECT_EQ(over.errorLine, 101);
    EXPECT_NE(over.error.find("more than 1000000 steps"), std::string::npos) << over.error;
    std::string shots;
    for (int i = 0; i < 1000; ++i) shots += "screenshot s.png\n";
    EXPECT_TRUE(parseReplay(shots).ok());
    // Screenshots have their own limit of 1000, far below the step budget: the 1001st is refused
    // although only 1001 steps are in use.
    EXPECT_EQ(parseReplay(shots + "screenshot one too many.png\n").errorLine, 1001);
    // Every line counts, keys too.
    std::string keys = fits;
    // Fills the remaining 1000000 - 990198 = 9802 steps with one-step commands, which lands
    // exactly on the limit.
    for (int i = 0; i < 1000000 - 99 * 10002; ++i) keys += i % 2 ? "key F11\n" : "back\n";
    // An errorLine of 0 means no error, so a script that uses the budget to the last step is still
    // accepted.
    EXPECT_EQ(parseReplay(keys).errorLine, 0) << parseReplay(keys).error;
    auto keysOver = parseReplay(keys + "key F11\n");
    EXPECT_EQ(keysOver.errorLine, 99 + 1000000 - 99 * 10002 + 1) << keysOver.error;
    // And the simulated time of the whole script: waits, holds, drags and pinches together.
    const std::pair<std::string, int> longScripts[] = {
        {"wait 86400\nwait 0.001\n", 2},
        {"wait 43200\nhold 1 1 43200\ntap 1 1\ndrag 0 0 1 1 1\n", 4},
        {"pinch 1 1 1 2 86400\nwait 1\n", 2},
    };
    for (const auto& [script, line] : longScripts) {
        auto p = parseReplay(script);
        EXPECT_EQ(p.errorLine, line) << script;
        EXPECT_NE(p.error.find("more than 86400 seconds"), std::string::npos) << p.error;
    }
    EXPECT_TRUE(parseReplay("wait 43200\nhold 1 1 43200\ntap 1 1\n").ok());
    auto word = parseReplay(std::string(1 << 20, 'x') + " 1 2\n");
    EXPECT_LT(word.error.size(), 300u);
    // The message gives the full length of the word, 1 << 20 bytes, in place of its text.
    EXPECT_NE(word.error.find("(1048576 bytes)"), std::string::npos);
}

TEST(ReplayParse, FingersDefaultToZero) {
    auto p = parseReplay("down 1 2\ndown 3 4 1\nmove 5 6 9\nup 7 8 0\ncancel 1 1 1\n");
    ASSERT_TRUE(p.ok()) << p.error;
    std::vector<int> fingers;
    for (auto& c : p.commands) fingers.push_back(c.finger);
    // Without a third argument the finger is 0; an explicit 0 and the highest number, 9, are taken
    // as written.
    EXPECT_EQ(fingers, (std::vector<int>{0, 1, 9, 0, 1}));
    EXPECT_EQ(p.commands[4].kind, Kind::Cancel);
}

TEST(ReplayParse, RefusesNulBytesAndAcceptsEmptyScripts) {
    // The length of 16 is needed: built from the literal alone, the string would end at the NUL
    // and hold a good script.
    auto bad = parseReplay(std::string("wait 1\ntap 1 1\0\n", 16));
    EXPECT_EQ(bad.errorLine, 2);
    EXPECT_TRUE(parseReplay("").ok());
    EXPECT_TRUE(parseReplay("\n# only a comment\n\n").commands.empty());
}

// Expected (time, kind, x) triples of a player run at 60 frames a second.
TEST(ReplayPlayer, SpreadsDragsOverTimeAndStopsAtQuit) {
    // The drag starts at 0.5 and makes two moves in half a second, so x is 50 at 0.75 and 100 at
    // 1.0, where the up follows at once. The last wait puts back and quit at 1.25, and the tap
    // after quit must not appear.
    auto p = parseReplay("tap 1 1\nwait 0.5\ndrag 0 0 100 0 0.5 2\nwait 0.25\nback\nquit\ntap 9 9\n");
    ASSERT_TRUE(p.ok());
    ReplayPlayer player(p.commands);
    struct Seen { double t; ReplayStep::Kind kind; float x; };
    std::vector<Seen> seen;
    // The 120 frames cover two seconds, more than the script needs, so the loop ends by itself
    // even if finished stays false.
    for (int frame = 0; frame <= 120 && !player.finished(frame / 60.0); ++frame) {
        double now = frame / 60.0;
        player.advance(now, [&](const ReplayStep& s) { seen.push_back({now, s.kind, s.x}); });
    }
    using K = ReplayStep::Kind;
    const std::vector<Seen> expected = {
        {0, K::Down, 1}, {0, K::Up, 1}, {0.5, K::Down, 0}, {0.75, K::Move, 50}, {1.0, K::Move, 100},
        {1.0, K::Up, 100}, {1.25, K::Back, 0}, {1.25, K::Quit, 0},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].t, expected[i].t, 1e-9) << i;
        EXPECT_EQ(seen[i].kind, expected[i].kind) << i;
        EXPECT_FLOAT_EQ(seen[i].x, expected[i].x) << i;
    }
    // Quit ends the script at its own time, even with a tap still behind it in the list.
    EXPECT_TRUE(player.finished(1.25));
}

// A hold is a down and, its seconds later, an up at the same point; keys keep their names.
TEST(ReplayPlayer, HoldsKeysAndCloseRequests) {
    auto p = parseReplay("hold 10 750 0.5\nkey Alt+F4\nclose\nkey shift+x\n");
    ASSERT_TRUE(p.ok()) << p.error;
    ReplayPlayer player(p.commands);
    std::vector<std::pair<double, std::string>> seen;
    for (int frame = 0; frame <= 60; ++frame)
        player.advance(frame / 60.0, [&](const ReplayStep& s) {
            using K = ReplayStep::Kind;
            // A key step carries the key's name in file, the same field a screenshot uses for its
            // path. Kinds not expected here become "?" and fail the comparison.
            seen.emplace_back(frame / 60.0, s.kind == K::Down ? "down" : s.kind == K::Up ? "up"
                                            : s.kind == K::Close ? "close" : s.kind == K::Key ? "key " + s.file : "?");
        });
    const std::vector<std::pair<double, std::string>> expected = {
        {0, "down"}, {0.5, "up"}, {0.5, "key Alt+F4"}, {0.5, "close"}, {0.5, "key shift+x"}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].first, expected[i].first, 1e-9) << i;
        EXPECT_EQ(seen[i].second, expected[i].second) << i;
    }
}

// Two fingers: both down, each move of both, both up; each finger its own number.
TEST(ReplayPlayer, APinchMovesFingersZeroAndOneApart) {
    // The distance between the fingers goes from 100 to 300 around x = 500, half to each side: 450
    // and 550 at the start, 400 and 600 halfway, 350 and 650 at the end. The move after it must
    // wait until both fingers are up.
    auto p = parseReplay("pinch 500 400 100 300 1 2\nmove 9 9 1\n");
    ASSERT_TRUE(p.ok()) << p.error;
    ReplayPlayer player(p.commands);
    struct Seen { double t; ReplayStep::Kind kind; int finger; float x, y; };
    std::vector<Seen> seen;
    for (int frame = 0; frame <= 70; ++frame)
        player.advance(frame / 60.0, [&](const ReplayStep& s) { seen.push_back({frame / 60.0, s.kind, s.finger, s.x, s.y}); });
    using K = ReplayStep::Kind;
    const std::vector<Seen> expected = {
        {0, K::Down, 0, 450, 400}, {0, K::Down, 1, 550, 400},  {0.5, K::Move, 0, 400, 400}, {0.5, K::Move, 1, 600, 400},
        {1, K::Move, 0, 350, 400}, {1, K::Move, 1, 650, 400},  {1, K::Up, 0, 350, 400},     {1, K::Up, 1, 650, 400},
        {1, K::Move, 1, 9, 9},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].t, expected[i].t, 1e-9) << i;
        EXPECT_EQ(seen[i].kind, expected[i].kind) << i;
        EXPECT_EQ(seen[i].finger, expected[i].finger) << i;
        EXPECT_FLOAT_EQ(seen[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(seen[i].y, expected[i].y) << i;
    }
}

TEST(ReplayPlayer, TrailingWaitKeepsTheScriptRunning) {
    auto p = parseReplay("tap 1 1\nwait 2\n");
    ReplayPlayer player(p.commands);
    // Delivers the tap at time 0, so only the wait is left to keep the player unfinished.
    player.advance(0, [](const ReplayStep&) {});
    EXPECT_FALSE(player.finished(1.0));
    EXPECT_TRUE(player.finished(2.0));
}

}  // namespace

namespace {

// Whatever the bytes, the parser answers: commands, or one error inside the text's lines.
TEST(ReplayParse, ArbitraryBytesNeverBreakIt) {
    // A fixed seed gives the same 2000 texts on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    const std::string alphabet = "wait tap down move up drag back quit screenshot 0123456789.-e#\n\r\t x";
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 80, ' ');
        // About three bytes in four come from letters, digits and separators that scripts use, so
        // some texts get past the first word; the rest can be any byte value.
        for (char& c : text) c = rng() % 4 ? alphabet[rng() % alphabet.size()] : char(rng() % 256);
        auto p = hostcommon::parseReplay(text);
        // Text after the last newline is a line too, hence the 1. An empty text counts as one
        // line.
        int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
        if (!p.ok()) {
            EXPECT_GE(p.errorLine, 1);
            EXPECT_LE(p.errorLine, lines);
        }
    }
}

}  // namespace
