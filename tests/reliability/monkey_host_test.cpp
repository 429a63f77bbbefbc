// The desktop host's --monkey flag: the summary, the exit status, a seed is a run, and a flag
// combination that cannot work is refused with one message.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#ifndef LH_DESKTOP_EXE
#error "LH_DESKTOP_EXE must name the built program"
#endif

namespace {

// The exit status with both output streams; code is -1 when the status std::system hands back is
// not that of a normal exit.
struct Result { int code; std::string out, err; };

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Blocks until the program ends, then reads back the two files the shell redirected into. The
// process id in their names keeps test processes running side by side apart; a later run in the
// same process overwrites them.
Result run(const std::string& args) {
    const std::string base = ::testing::TempDir() + "/lh_monkey_" + std::to_string(::getpid());
    const std::string cmd = LH_DESKTOP_EXE " " + args + " >" + base + ".out 2>" + base + ".err";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(base + ".out"), slurp(base + ".err")};
}

// Gives the first line that contains key, without its newline, or an empty string when none does.
std::string lineWith(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(key) != std::string::npos) return line;
    return "";
}

TEST(MonkeyHost, TheSummaryAndTheSeed) {
    const Result a = run("--headless --monkey 3 --seconds 8");
    ASSERT_EQ(a.code, 0) << a.out << a.err;
    EXPECT_NE(lineWith(a.out, "screens visited").find("HelloWorld"), std::string::npos) << a.out;
    for (const char* figure : {"events", "peak nodes", "peak memory", "invariant violations 0"})
        EXPECT_NE(a.out.find(figure), std::string::npos) << figure << "\n" << a.out;

    const Result again = run("--headless --monkey 3 --seconds 8");
    const Result other = run("--headless --monkey 4 --seconds 8");
    // If no digest were printed, both sides would be empty and this would pass; the comparison
    // with seed 4 below then fails, since it needs two different lines.
    EXPECT_EQ(lineWith(a.out, "digest"), lineWith(again.out, "digest"));
    EXPECT_NE(lineWith(a.out, "digest"), lineWith(other.out, "digest"));
}

// In turn: no --headless, no --seconds, a seed that is no number, and --toddler without --monkey,
// where the message must still name --monkey.
TEST(MonkeyHost, ItNeedsHeadlessTimeAndNoScript) {
    for (const char* args : {"--monkey 3 --seconds 8", "--headless --monkey 3", "--headless --monkey x --seconds 8",
                             "--headless --toddler --seconds 8"}) {
        const Result r = run(args);
        EXPECT_NE(r.code, 0) << args;
        EXPECT_NE(r.err.find("--monkey"), std::string::npos) << args << ": " << r.err;
    }
}

}  // namespace
