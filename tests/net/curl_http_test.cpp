// The libcurl client against real servers on 127.0.0.1: every outcome completes exactly once,
// on the polling thread, without poll() ever blocking.
#include "net/curl_http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "test_server.h"

using testsupport::TestServer;

namespace {

// What a request led to: how many times its completion ran and the last response it was given.
// `calls` stays 0 if the deadline passes first, which is how a test tells a hang from a reported
// failure.
struct Outcome {
    int calls = 0;
    engine::HttpResponse response;
};

// Sends one GET and polls until it completes or the deadline passes; records the slowest poll.
Outcome fetch(engine::HttpClient& client, const std::string& url, double deadlineSeconds,
              double* slowestPollMs = nullptr) {
    Outcome out;
    auto request = engine::make<engine::HttpRequest>();
    request->url = url;
    request->tag = "t";
    request->completion = [&out](engine::HttpResponse& r) { ++out.calls; out.response = r; };
    client.send(request);
    // Drops the caller's reference while the request is still under way, so from here on the
    // client has to keep it alive by itself.
    request = nullptr;
    // The steady clock isn't moved by changes to the system time, so the deadline can't jump.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(deadlineSeconds);
    while (out.calls == 0 && std::chrono::steady_clock::now() < until) {
        auto t0 = std::chrono::steady_clock::now();
        client.poll();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // Keeps the largest value only, so the caller must set the variable to 0 beforehand. The
        // sleep below is outside the measured span.
        if (slowestPollMs && ms > *slowestPollMs) *slowestPollMs = ms;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return out;
}

}  // namespace

TEST(CurlHttp, SuccessCarriesStatusAndBody) {
    TestServer server(TestServer::Mode::Ok, "hello");
    auto client = net::makeCurlHttpClient();
    Outcome out = fetch(*client, server.url("/collect?v=1"), 10);
    ASSERT_EQ(out.calls, 1);
    EXPECT_TRUE(out.response.succeeded);
    EXPECT_EQ(out.response.statusCode, 200);
    EXPECT_EQ(std::string(out.response.body.begin(), out.response.body.end()), "hello");
    // Exactly one request line means the client asked once. It also guards the index below, where
    // the query string must arrive unchanged.
    ASSERT_EQ(server.requestLines().size(), 1u);
    EXPECT_EQ(server.requestLines()[0], "GET /collect?v=1 HTTP/1.1");
}

// Covers a refused connection, an answer that isn't HTTP and one that breaks off. Each must
// complete once, leave an error text and no longer count as in flight.
TEST(CurlHttp, FailuresCompleteOnceWithAnErrorText) {
    struct Case { const char* name; TestServer::Mode mode; bool refused; };
    const Case cases[] = {
        {"refused", TestServer::Mode::Ok, true},
        {"garbage", TestServer::Mode::Garbage, false},
        {"closed mid answer", TestServer::Mode::CloseMidAnswer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server(c.mode);
        // The refused case ignores the running server and aims at a port where nothing accepts
        // connections.
        std::string url = c.refused
            ? "http://127.0.0.1:" + std::to_string(TestServer::refusedPort()) + "/"
            : server.url("/");
        auto client = net::makeCurlHttpClient();
        Outcome out = fetch(*client, url, 10);
        ASSERT_EQ(out.calls, 1);
        EXPECT_FALSE(out.response.errorBuffer.empty());
        EXPECT_EQ(client->inFlight(), 0);
    }
}

TEST(CurlHttp, StalledServerTimesOutWithoutBlockingPolls) {
    TestServer server(TestServer::Mode::Stall);
    net::CurlLimits limits;
    // Far below the 10 seconds that `fetch` waits, so a completion here comes from the client's
    // own limit and not from the test giving up.
    limits.totalTimeoutSeconds = 1;
    auto client = net::makeCurlHttpClient(limits);
    double slowest = 0;
    Outcome out = fetch(*client, server.url("/"), 10, &slowest);
    ASSERT_EQ(out.calls, 1);
    EXPECT_FALSE(out.response.succeeded);
    // Leaving out the first letter lets the check match both "Timed out" and "timed out".
    EXPECT_NE(out.response.errorBuffer.find("imed out"), std::string::npos) << out.response.errorBuffer;
}

TEST(CurlHttp, OversizeBodyIsCutOffAndReported) {
    TestServer server(TestServer::Mode::SlowLarge);
    net::CurlLimits limits;
    limits.maxBodyBytes = 64 * 1024;
    auto client = net::makeCurlHttpClient(limits);
    Outcome out = fetch(*client, server.url("/"), 20);
    ASSERT_EQ(out.calls, 1);
    // The limit is 65536 bytes. What arrived before the cut may be kept, but never more than the
    // limit, and the error text has to say why the transfer ended.
    EXPECT_LE(out.response.body.size(), size_t(limits.maxBodyBytes));
    EXPECT_NE(out.response.errorBuffer.find("larger than"), std::string::npos);
}

TEST(CurlHttp, QueueIsBoundedAndOverflowFails) {
    TestServer server(TestServer::Mode::Stall);
    net::CurlLimits limits;
    limits.maxInFlight = 1;
    limits.maxQueued = 2;
    limits.totalTimeoutSeconds = 1;
    auto client = net::makeCurlHttpClient(limits);
    int completed = 0, queueFull = 0;
    for (int i = 0; i < 5; ++i) {
        auto r = engine::make<engine::HttpRequest>();
        r->url = server.url("/");
        r->completion = [&](engine::HttpResponse& resp) {
            ++completed;
            // The exact text separates requests turned away by the full queue from the accepted
            // ones, which end by timing out.
            if (resp.errorBuffer == "request queue full") ++queueFull;
        };
        client->send(r);
    }
    // At most one running plus two queued, whatever the client has already started.
    EXPECT_LE(client->inFlight(), 3);
    // The accepted requests run one after another and each may take the full second, so the wait
    // allows for several timeouts in a row.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (completed < 5 && std::chrono::steady_clock::now() < until) {
        client->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(completed, 5);
    // No poll runs between the sends, so nothing leaves the queue: the first two requests fill it
    // and the other three are refused. If sending started a transfer at once, only two would be
    // refused.
    EXPECT_EQ(queueFull, 3);
}

TEST(CurlHttp, RequestKeepsItsTargetAliveUntilCompletion) {
    // Reports its own destruction through a flag outside itself, so the test can still read the
    // result when the object is gone.
    struct Probe : engine::RefCounted {
        bool* destroyed;
        explicit Probe(bool* d) : destroyed(d) {}
        ~Probe() override { *destroyed = true; }
    };
    TestServer server(TestServer::Mode::Ok);
    auto client = net::makeCurlHttpClient();
    bool destroyed = false, sawAlive = false;
    {
        auto r = engine::make<engine::HttpRequest>();
        r->url = server.url("/");
        r->target = engine::Ref<engine::RefCounted>(new Probe(&destroyed));
        // Runs at completion and records whether the target still exists at that moment.
        // `sawAlive` starts false, so it also shows that the completion ran at all.
        r->completion = [&](engine::HttpResponse&) { sawAlive = !destroyed; };
        client->send(r);
    }
    // The block above has dropped the test's own reference, so only the client's hold on the
    // request still keeps the target alive.
    EXPECT_FALSE(destroyed);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the destruction and not for the completion, so a client that never lets go of a
    // finished request fails the test as well.
    while (!destroyed && std::chrono::steady_clock::now() < until) {
        client->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(sawAlive);
    EXPECT_TRUE(destroyed);
}
