// The analytics sender against loopback servers that refuse, stall, dribble, babble or hang up,
// through the whole game on real HTTP: the game goes on, each hit's outcome is logged once, and
// the requests in flight stay bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "app/GoogleAnalytics.h"
#include "faults.h"
#include "test_server.h"

using testsupport::TestServer;

namespace {

// The curl client's running plus queued limit; more are failed at once.
constexpr int kInFlightBound = 4 + 16;

enum class Server { None, Refused, Stall, SlowLarge, Garbage, CloseMidAnswer };

struct FrameWatch {
    double slowestFrameMs = 0;
    int peakInFlight = 0;
};

// One frame, timed on the wall clock, with the in-flight count watched.
void frame(rig::Game& g, FrameWatch& run) {
    const auto start = std::chrono::steady_clock::now();
    g.frames(1);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.slowestFrameMs = std::max(run.slowestFrameMs, ms);
    run.peakInFlight = std::max(run.peakInFlight, g.director().http().inFlight());
}

void advance(rig::Game& g, FrameWatch& run, double seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5); ++i) frame(g, run);
}

// Watched frames until the screen has come in and takes touches.
bool settleOn(rig::Game& g, FrameWatch& run, const std::string& screen) {
    for (int i = 0; i < 600; ++i) {
        if (g.screenName() == screen && !g.director().inTransition()) return true;
        frame(g, run);
    }
    return false;
}

int hitsSent(const rig::Game& g) { return int(g.eventsNamed("http.request").size()); }
int hitsDone(const rig::Game& g) { return faults::countLogs(g, "POST test1 completed"); }

// Real transfers take real time: keep stepping frames until every hit sent has completed.
bool settle(rig::Game& g, FrameWatch& run, double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (std::chrono::steady_clock::now() < end) {
        frame(g, run);
        if (hitsDone(g) == hitsSent(g) && g.director().http().inFlight() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

std::optional<TestServer::Mode> modeOf(Server s) {
    switch (s) {
    case Server::Stall: return TestServer::Mode::Stall;
    case Server::SlowLarge: return TestServer::Mode::SlowLarge;
    case Server::Garbage: return TestServer::Mode::Garbage;
    case Server::CloseMidAnswer: return TestServer::Mode::CloseMidAnswer;
    default: return std::nullopt;
    }
}

struct Endpoint {
    std::unique_ptr<TestServer> server;
    std::string url;
};

Endpoint endpointFor(Server s) {
    Endpoint e;
    if (s == Server::Refused) e.url = "http://127.0.0.1:" + std::to_string(TestServer::refusedPort());
    if (auto mode = modeOf(s)) {
        e.server = std::make_unique<TestServer>(*mode);
        e.url = e.server->url();
    }
    return e;
}

rig::Options realHttpTo(const std::string& url) {
    rig::Options o;
    o.realHttp = true;
    o.analyticsEndpoint = url;
    return o;
}

}  // namespace

TEST(NetworkFaults, TheGameGoesOnAndEachHitIsLoggedOnce) {
    const struct {
        const char* name;
        Server server;
    } cases[] = {
        {"refused", Server::Refused},       {"stall", Server::Stall},
        {"slow large", Server::SlowLarge},  {"garbage", Server::Garbage},
        {"close mid-answer", Server::CloseMidAnswer}, {"no endpoint", Server::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Endpoint endpoint = endpointFor(c.server);
        testing::internal::CaptureStdout();
        FrameWatch run;
        {
            rig::Game g(realHttpTo(endpoint.url));
            // The title's hit is already out with the default timeouts; the later ones give up sooner.
            g.director().http().setTimeouts(1, 2);
            advance(g, run, 1);
            g.tap(faults::kPlayX, faults::kPlayY);
            EXPECT_TRUE(settleOn(g, run, "LevelScreen"));
            advance(g, run, 2.5);
            g.tap(faults::kBackX, faults::kBackY);
            EXPECT_TRUE(settleOn(g, run, "HelloWorld"));
            advance(g, run, 0.5);
            EXPECT_GE(g.now(), 6.0);

            if (c.server == Server::None) {
                EXPECT_EQ(hitsSent(g), 0);
                EXPECT_EQ(faults::countLogs(g, "no endpoint set, hit for HelloWorld not sent"), 2);
                EXPECT_EQ(faults::countLogs(g, "no endpoint set, hit for LevelScreen not sent"), 1);
            } else {
                ASSERT_TRUE(settle(g, run, 30)) << hitsDone(g) << " of " << hitsSent(g) << " hits completed";
                EXPECT_EQ(hitsSent(g), 3);
                EXPECT_EQ(faults::countLogs(g, "response failed"), 3);
                int reasons = 0;
                for (const auto& line : g.logs())
                    if (line.rfind("error buffer: ", 0) == 0 && line.size() > 14) ++reasons;
                EXPECT_EQ(reasons, 3) << "every failure names its reason";
            }
            for (const auto& line : g.logs()) EXPECT_FALSE(faults::hasTerminalControl(line)) << line;
            EXPECT_LE(run.peakInFlight, kInFlightBound);
            // The game still answers taps once the network has settled.
            g.tap(faults::kPlayX, faults::kPlayY);
            EXPECT_TRUE(settleOn(g, run, "LevelScreen"));
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(faults::hasTerminalControl(out)) << GoogleAnalytics::printable(out.data(), out.size());
        if (HasFailure()) std::fputs(out.c_str(), stdout);   // the failures were captured too
        std::printf("[network] %-16s slowest frame %.2f ms, peak in flight %d\n", c.name, run.slowestFrameMs,
                    run.peakInFlight);
    }
}

// Screens changing as fast as a child can make them, against a server that never answers:
// the client holds at most its bound and fails the rest at once, each logged once.
TEST(NetworkFaults, QuickScreenChangesAgainstAStallingServerStayBounded) {
    TestServer server(TestServer::Mode::Stall);
    FrameWatch run;
    {
        rig::Game g(realHttpTo(server.url()));
        g.director().http().setTimeouts(1, 60);
        advance(g, run, 0.5);
        for (int i = 0; i < 30; ++i) {
            g.tap(faults::kPlayX, faults::kPlayY);
            ASSERT_TRUE(settleOn(g, run, "LevelScreen")) << "round " << i;
            g.back();                           // straight back to the title, no fade
            advance(g, run, 0.1);
            ASSERT_EQ(g.screenName(), "HelloWorld") << "round " << i;
        }
        const int sent = hitsSent(g);
        EXPECT_EQ(sent, 61);
        EXPECT_LE(run.peakInFlight, kInFlightBound);
        EXPECT_EQ(g.director().http().inFlight(), kInFlightBound) << "the server answers none";
        EXPECT_EQ(hitsDone(g) + g.director().http().inFlight(), sent) << "each hit either waits or was logged";
        EXPECT_EQ(faults::countLogs(g, "error buffer: request queue full"), sent - kInFlightBound);
    }
    std::printf("[network] stall burst      slowest frame %.2f ms, peak in flight %d\n", run.slowestFrameMs,
                run.peakInFlight);
}
