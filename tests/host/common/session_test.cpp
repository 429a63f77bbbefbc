// The session start both hosts share: log lines reach the host and the trace on the host's
// clock and stop when the session ends; replay steps leave for the page as valid JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "session.h"

namespace {

using hostcommon::ReplayStep;

TEST(HostSession, LogLinesGoToTheHostAndIntoTheTraceUntilTheSessionEnds) {
    std::vector<std::string> out;
    std::vector<engine::TraceEvent> trace;
    double clock = 2.5;
    {
        hostcommon::Session session([&] { return clock; });
        session.traceTo([&](const engine::TraceEvent& e) { trace.push_back(e); });
        session.logTo([&](const std::string& line) { out.push_back(line); });
        engine::log("settings: %s", "saved");
    }
    engine::log("after the session");   // to standard error: the session's sink is gone

    EXPECT_EQ(out, std::vector<std::string>{"settings: saved"});
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].ev, "log");
    EXPECT_EQ(trace[0].text("text"), "settings: saved");
    EXPECT_DOUBLE_EQ(trace[0].t, 2.5);
}

TEST(HostSession, StepJsonNamesEveryKindAndEscapesTheFile) {
    // The page reads the kinds by name: they must follow ReplayStep::Kind's order.
    const std::pair<ReplayStep::Kind, const char*> kinds[] = {
        {ReplayStep::Kind::Down, "down"},           {ReplayStep::Kind::Move, "move"},
        {ReplayStep::Kind::Up, "up"},               {ReplayStep::Kind::Cancel, "cancel"},
        {ReplayStep::Kind::Back, "back"},           {ReplayStep::Kind::Background, "background"},
        {ReplayStep::Kind::Foreground, "foreground"}, {ReplayStep::Kind::Screenshot, "screenshot"},
        {ReplayStep::Kind::Quit, "quit"},           {ReplayStep::Kind::Close, "close"},
        {ReplayStep::Kind::Key, "key"},
    };
    for (auto [kind, name] : kinds) {
        ReplayStep s{kind};
        s.finger = 3;
        s.line = 12;
        s.file = "shot \"1\"\\a\n.png";
        EXPECT_EQ(hostcommon::replayStepJson(s, {480, 320.5f}),
                  std::string("{\"kind\":\"") + name +
                      "\",\"x\":480,\"y\":320.5,\"finger\":3,\"line\":12,\"file\":\"shot \\\"1\\\"\\\\a\\n.png\"}");
    }
}

TEST(HostSession, AStepPointWithoutADirectorIsTheOrigin) {
    ReplayStep s{ReplayStep::Kind::Down};
    s.x = 512;
    s.y = 384;
    engine::Vec2 v = hostcommon::replayPointInView(s);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
}

}  // namespace
