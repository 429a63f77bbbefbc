// Usage analytics: the hit URL of every screen, the answer handling, the sender's lifetime, and
// real HTTP servers on 127.0.0.1 that answer, refuse or stall.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/GoogleAnalytics.h"
#include "screens/HelloWorld.h"
#include "screen_helpers.h"
#include "test_server.h"

namespace {

// The test.invalid-style host is not contacted here: Game keeps its recording fake unless realHttp
// is set, so the address only has to show up unchanged at the front of the recorded URL.
const std::string kEndpoint = "http://collector.test";

// Builds the path and query that follow the endpoint. Only cd varies, with the screen name; sr is
// the literal 480x320 whatever the frame, and cid is the app name and tracking id joined without a
// separator. The order of the parameters matters because the tests compare whole strings.
std::string expectedQuery(const std::string& screen) {
    const std::string app = LH_ANALYTICS_APP_NAME, tid = LH_ANALYTICS_TRACKING_ID, aid = LH_ANALYTICS_APP_ID,
                      version = LH_VERSION;
    return "/collect?v=1&ul=en-us&t=appview&sr=480x320&an=" + app + "&a=448166238&tid=" + tid + "&aid=" + aid +
           "&cid=" + app + tid + "&_u=.sB&av=" + version + "&_v=ma1b3&cd=" + screen + "&qt=2500&z=185";
}

// With real left false the hit goes to the recording fake and waits for answerRequest or
// failRequest. With true it goes through libcurl, and those calls and pendingRequests see nothing.
rig::Options withEndpoint(const std::string& endpoint, bool real = false) {
    rig::Options o;
    o.analyticsEndpoint = endpoint;
    o.realHttp = real;
    return o;
}

// Reads the trace in the order the requests were made, so a clearEvents before the call removes
// the earlier hits from the result.
std::vector<std::string> requestedUrls(rig::Game& g) {
    std::vector<std::string> urls;
    for (const auto& e : g.eventsNamed("http.request")) urls.push_back(e.text("url"));
    return urls;
}

// Real transfers take real time: step frames until the log shows the text or a deadline passes.
bool waitForLog(rig::Game& g, const std::string& text, double seconds = 10) {
    // The deadline is wall-clock time, because simulated time runs at its own pace: each pass
    // steps 1/60 s of the game but sleeps only about 2 ms.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        g.frames(1);
        if (g.logged(text)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Reached only when the deadline passes, so a transfer that never ends fails the caller's
    // check instead of hanging the test run.
    return false;
}

}  // namespace

TEST(Analytics, EveryScreenNameGivesTheExactHit) {
    rig::Game g(withEndpoint(kEndpoint));
    for (const char* name : {"HelloWorld", "LevelScreen", "BathView", "BedView", "CareView", "DressUpView",
                             "FoodView", "TreatmentView"}) {
        // Drops the hit the title sent while the game booted, and on later passes the previous
        // name's hit; otherwise the count of exactly one would fail.
        g.clearEvents();
        auto sender = GoogleAnalytics::create();
        g.screen()->addChild(sender);
        sender->call_google_analytics(name);
        const auto requests = g.eventsNamed("http.request");
        ASSERT_EQ(requests.size(), 1u) << name;
        EXPECT_EQ(requests[0].text("url"), kEndpoint + expectedQuery(name));
        EXPECT_EQ(requests[0].text("method"), "GET");
        EXPECT_EQ(requests[0].text("tag"), "POST test1");
    }
}

TEST(Analytics, EachSetUpSendsOneHitAndTheResolutionIsAlways480x320) {
    for (auto frame : {std::pair{960, 640}, std::pair{2048, 1536}}) {
        rig::Options o = withEndpoint(kEndpoint + "/");
        o.frameWidth = frame.first;
        o.frameHeight = frame.second;
        rig::Game g(o);
        g.openRoomSelection(1);
        g.tap(774, 577);                 // back to the title
        g.advance(1.1);
        EXPECT_EQ(requestedUrls(g), (std::vector<std::string>{kEndpoint + expectedQuery("HelloWorld"),
                                                              kEndpoint + expectedQuery("LevelScreen"),
                                                              kEndpoint + expectedQuery("HelloWorld")}));
    }
}

// Default options leave the endpoint empty. The skipped hit must still leave exactly one log line
// that holds both "not sent" and the screen name.
TEST(Analytics, WithoutAnEndpointNothingIsSent) {
    rig::Game g;
    g.advance(0.5);
    EXPECT_TRUE(g.eventsNamed("http.request").empty());
    int lines = 0;
    for (const auto& line : g.logs())
        if (line.find("not sent") != std::string::npos && line.find("HelloWorld") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST(Analytics, TheAnswerIsLoggedLineByLine) {
    // The three rows separate a good answer, an HTTP error and a failed transfer. A 404 is a
    // completed transfer, so it logs neither the thanks nor "response failed"; code 0 stands for
    // no HTTP answer at all.
    const struct {
        long code;
        bool fails;
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    } cases[] = {
        {200, false,
         {"POST test1 completed", "response code: 200", "response code: HTTP Status Code: 200, tag = POST test1",
          "Success. Thank You"},
         {"response failed"}},
        {404, false, {"response code: 404", "response code: HTTP Status Code: 404, tag = POST test1"},
         {"Success. Thank You", "response failed"}},
        {0, true, {"POST test1 completed", "response code: 0", "response failed", "error buffer: Couldn't connect to server"},
         {"Success. Thank You"}},
    };
    for (const auto& c : cases) {
        rig::Game g(withEndpoint(kEndpoint));
        // The title sends its hit during boot, so one request is already waiting before any frame
        // is stepped by the test.
        ASSERT_EQ(g.pendingRequests(), 1);
        if (c.fails)
            ASSERT_TRUE(g.failRequest("Couldn't connect to server"));
        else
            ASSERT_TRUE(g.answerRequest(c.code, "ok"));
        // Capture has to start before the frame, since the completion runs inside it and writes
        // the body to stdout rather than to the log.
        testing::internal::CaptureStdout();
        g.frames(1);
        const std::string out = testing::internal::GetCapturedStdout();
        for (const auto& line : c.lines) EXPECT_TRUE(g.logged(line)) << c.code << ": " << line;
        for (const auto& line : c.absent) EXPECT_FALSE(g.logged(line)) << c.code << ": " << line;
        // The body is dumped for the 404 as well as the 200; only the failed transfer, which has
        // no body, prints nothing.
        EXPECT_EQ(out, c.fails ? "" : "Http Test, dump data: ok\n") << c.code;
    }
}

TEST(Analytics, TheDumpEscapesTerminalControlBytes) {
    rig::Game g(withEndpoint(kEndpoint));
    // The explicit length of 12 counts every byte, control bytes included. In the result ESC, BEL,
    // DEL and 0x01 become visible \x sequences, newline and tab pass through, and the last newline
    // is the dump's own line end.
    ASSERT_TRUE(g.answerRequest(200, std::string("a\x1b[2Jb\x07\n\tc\x7f\x01", 12)));
    testing::internal::CaptureStdout();
    g.frames(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Http Test, dump data: a\\x1b[2Jb\\x07\n\tc\\x7f\\x01\n");
    // The first two bytes are one UTF-8 letter, which makes five bytes in all; bytes above 0x7f
    // must not be escaped or accented text would be broken.
    EXPECT_EQ(GoogleAnalytics::printable("\xc3\xa9 ok", 5), "\xc3\xa9 ok") << "text bytes pass unchanged";
}

TEST(Analytics, TheSenderOutlivesItsScreenUntilTheAnswerCame) {
    rig::Game g(withEndpoint(kEndpoint));
    g.advance(0.5);
    g.tap(512, 230);
    g.advance(1.1);
    ASSERT_EQ(g.screenName(), "LevelScreen");
    ASSERT_EQ(g.pendingRequests(), 2) << "the title's hit is still out";
    // Requests are answered oldest first, so this answer belongs to the title's sender, whose
    // screen has already been replaced. Both completions then run in the single frame below.
    ASSERT_TRUE(g.answerRequest(200, "ok"));
    ASSERT_TRUE(g.answerRequest(200, "ok"));
    testing::internal::CaptureStdout();
    g.frames(1);
    testing::internal::GetCapturedStdout();
    int thanks = 0;
    // Adds one for each line that matches exactly. A total of 1 would mean the title's sender was
    // gone before its answer arrived.
    for (const auto& line : g.logs()) thanks += line == "Success. Thank You";
    EXPECT_EQ(thanks, 2);
}

TEST(AnalyticsOverHttp, ARealServerReceivesTheHit) {
    testsupport::TestServer server(testsupport::TestServer::Mode::Ok, "ok");
    rig::Game g(withEndpoint(server.url(), true));
    testing::internal::CaptureStdout();
    const bool done = waitForLog(g, "Success. Thank You");
    // The capture ends before the assertion, because a failing ASSERT returns from the test at
    // once and would leave stdout captured.
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done);
    const auto lines = server.requestLines();
    ASSERT_EQ(lines.size(), 1u);
    // A request line carries only the path and query, so the expected text starts without the
    // endpoint.
    EXPECT_EQ(lines[0], "GET " + expectedQuery("HelloWorld") + " HTTP/1.1");
    EXPECT_TRUE(g.logged("response code: 200"));
}

TEST(AnalyticsOverHttp, ARefusedConnectionIsOnlyLogged) {
    rig::Game g(withEndpoint("http://127.0.0.1:" + std::to_string(testsupport::TestServer::refusedPort()), true));
    ASSERT_TRUE(waitForLog(g, "response failed"));
    // Only the prefix is checked, as the error text after it comes from libcurl and can differ
    // between systems.
    EXPECT_TRUE(g.logged("error buffer: "));
    EXPECT_FALSE(g.logged("Success. Thank You"));
    EXPECT_EQ(g.screenName(), "HelloWorld");
    g.tap(512, 230);
    g.advance(1.1);
    EXPECT_EQ(g.screenName(), "LevelScreen");
}

TEST(AnalyticsOverHttp, AStallingServerHoldsNothingUp) {
    testsupport::TestServer server(testsupport::TestServer::Mode::Stall);
    // Declared after the server and therefore destroyed before it, while the hit is still open;
    // shutting the game down must cope with an unfinished transfer.
    rig::Game g(withEndpoint(server.url(), true));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until the server has seen the connection. Without this the final check, that nothing
    // completed, would also pass if no hit had been sent.
    while (server.connections() < 1 && std::chrono::steady_clock::now() < end) {
        g.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(server.connections(), 1);
    // The hit hangs; the game goes on.
    g.advance(0.5);
    g.tap(512, 230);
    g.advance(1.1);
    EXPECT_EQ(g.screenName(), "LevelScreen");
    EXPECT_FALSE(g.logged("POST test1 completed"));
}
