// A tiny HTTP server on 127.0.0.1 for tests, one thread, one behaviour per instance: it answers,
// stalls, dribbles a large body, sends garbage, or hangs up halfway. It records request lines.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TestServer {
public:
    enum class Mode {
        Ok,              // 200 with a short body
        NotFound,        // 404
        Stall,           // accepts, reads, never answers
        SlowLarge,       // 200 with a large body sent slowly
        Garbage,         // bytes that are no HTTP, with terminal control characters
        CloseMidAnswer,  // a status line and half the headers, then closes
        HostileBody,     // a proper 200 whose body is terminal control sequences
    };
    explicit TestServer(Mode mode, std::string body = "ok");
    ~TestServer();
    int port() const { return port_; }
    std::string url(const std::string& path = "") const;
    std::vector<std::string> requestLines() const;
    int connections() const { return connections_; }

    // A port on 127.0.0.1 that nobody listens on (connections are refused).
    static int refusedPort();

private:
    void run();
    void serve(int fd);
    Mode mode_;
    std::string body_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::thread thread_;
};

}  // namespace testsupport
