/*
 * Serves canned HTTP behaviour on a loopback port from a background thread, one connection at a
 * time. The constructor binds and then starts the thread, whose loop accepts a connection, reads
 * the request head, records its first line under the mutex and acts according to the mode. The
 * destructor raises the stop flag, which the loop checks between short polls, and joins before
 * closing the listening socket.
 */
#include "test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace testsupport {
namespace {

int listenOnLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

void sendAll(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        // MSG_NOSIGNAL turns a client that hung up into an error return; otherwise SIGPIPE would
        // end the test process.
        ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return;
        off += size_t(n);
    }
}

}  // namespace

TestServer::TestServer(Mode mode, std::string body) : mode_(mode), body_(std::move(body)) {
    listenFd_ = listenOnLoopback(port_);
    // Started last, so port_ is already set when the thread runs and when the constructor returns.
    thread_ = std::thread([this] { run(); });
}

TestServer::~TestServer() {
    stop_ = true;
    thread_.join();
    if (listenFd_ >= 0) close(listenFd_);
}

std::string TestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> TestServer::requestLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

int TestServer::refusedPort() {
    int port = 0;
    int fd = listenOnLoopback(port);
    close(fd);
    return port;
}

void TestServer::run() {
    std::vector<int> stalled;
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms timeout bounds how long an idle loop takes to notice stop_. A listenFd_ of -1
        // is ignored by poll, so the loop then just idles.
        if (poll(&p, 1, 20) <= 0) continue;
        int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        ++connections_;
        serve(fd);
        // A stalled connection stays open until shutdown, since closing it would show the client
        // an end of stream instead of silence.
        if (mode_ == Mode::Stall) stalled.push_back(fd); else close(fd);
    }
    for (int fd : stalled) close(fd);
}

void TestServer::serve(int fd) {
    // Read the request head (until the blank line or a short wait).
    std::string head;
    char buf[2048];
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (head.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, size_t(n));
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before answering, so a client holding its answer finds its line here. Without a
        // CRLF the whole head is stored, possibly empty.
        lines_.push_back(head.substr(0, head.find("\r\n")));
    }
    auto answer = [&](const std::string& status, const std::string& body) {
        sendAll(fd, "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body);
    };
    switch (mode_) {
    case Mode::Ok: answer("200 OK", body_); break;
    case Mode::NotFound: answer("404 Not Found", "missing"); break;
    case Mode::Stall: break;
    case Mode::SlowLarge: {
        const size_t total = 1 << 20;
        sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(total) + "\r\n\r\n");
        std::string chunk(16 * 1024, 'x');
        // 64 chunks of 16 KiB with 5 ms pauses take at least 320 ms; stop_ cuts this short.
        for (size_t sent = 0; sent < total && !stop_; sent += chunk.size()) {
            sendAll(fd, chunk);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        break;
    }
    case Mode::Garbage: sendAll(fd, "\x1b[2J\x1b]0;pwned\x07 not http at all\r\n\r\n\x01\x02"); break;
    case Mode::CloseMidAnswer:
        // Promises 1000 bytes but sends 11 before run() closes the socket.
        sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nhalf an ans");
        break;
    case Mode::HostileBody: {
        // Clears the screen, retitles the terminal, rings the bell, moves the cursor home, and
        // the same as one-byte and UTF-8 C1 controls (CSI), a NUL and a DEL.
        static const char kBody[] = "\x1b[2J\x1b]0;pwned\x07\x1b[H\x9b" "31m\xc2\x9b" "0m\x00ok\x7f";
        // The explicit length keeps the embedded NUL and drops only the terminator.
        answer("200 OK", std::string(kBody, sizeof kBody - 1));
        break;
    }
    }
}

}  // namespace testsupport
