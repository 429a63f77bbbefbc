// A fault whose harm is memory or time runs in a child process under a cap, so a regression
// fails in a second with a clear verdict instead of filling the machine. The cap is the address
// space (where no sanitizer reserves its shadow) and, always, the resident size watched from
// the parent; the time limit ends a child that hangs.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace faults {

struct Capped {
    bool exited = false;          // on its own, with `code`
    int code = -1;
    bool overMemory = false;      // killed at the resident cap (or died of the address cap)
    bool overTime = false;        // killed at the time limit
    long peakKb = 0;              // resident high-water mark seen
    std::string output;           // what the child wrote (its verdict, or the host's messages)
    double seconds = 0;
    bool clean() const { return exited && !overMemory && !overTime; }
};

inline long residentKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    return 0;
}

// `child` runs in the forked process with standard output and error going to the pipe; its
// return value is the exit status.
inline Capped runCappedChild(size_t megabytes, double seconds, const std::function<int()>& child) {
#if defined(__SANITIZE_ADDRESS__)
    const bool addressCap = false;
    megabytes = megabytes * 2 + 512;   // the sanitizer's own bookkeeping is resident too
#else
    const bool addressCap = true;
#endif
    Capped r;
    int out[2];
    if (::pipe(out) != 0) return r;
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        if (addressCap) {
            // The program and its libraries take a few hundred megabytes of address space.
            rlimit lim{rlim_t(megabytes + 256) << 20, rlim_t(megabytes + 256) << 20};
            ::setrlimit(RLIMIT_AS, &lim);
        }
        int code = child();
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(out[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    bool done = false;
    while (!done) {
        pollfd p{out[0], POLLIN, 0};
        ::poll(&p, 1, 10);
        char buf[4096];
        ssize_t n;
        while ((n = ::read(out[0], buf, sizeof buf)) > 0)
            if (r.output.size() < (1u << 20)) r.output.append(buf, size_t(n));
        r.peakKb = std::max(r.peakKb, residentKb(pid, "VmHWM:"));
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            done = true;
        } else if (residentKb(pid, "VmRSS:") > long(megabytes) * 1024) {
            r.overMemory = true;
            ::kill(pid, SIGKILL);
        } else if (r.seconds > seconds) {
            r.overTime = true;
            ::kill(pid, SIGKILL);
        }
    }
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) r.output.append(buf, size_t(n));
    ::close(out[0]);
    r.exited = WIFEXITED(status) && !r.overMemory && !r.overTime;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A child that ran out of address space dies of a failed allocation.
    if (!r.exited && !r.overTime && WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) r.overMemory = true;
    return r;
}

// `body` in the child: "" when all is well, otherwise what went wrong (the child's verdict).
inline Capped runCapped(size_t megabytes, double seconds, const std::function<std::string()>& body) {
    return runCappedChild(megabytes, seconds, [&] {
        std::string verdict = body();
        std::fputs(verdict.c_str(), stdout);
        return verdict.empty() ? 0 : 1;
    });
}

// The desktop host with these arguments; `prepare` runs in the child before it starts.
inline Capped runHostCapped(const std::string& binary, const std::vector<std::string>& args, size_t megabytes,
                            double seconds, const std::function<void()>& prepare = {}) {
    return runCappedChild(megabytes, seconds, [&] {
        if (prepare) prepare();
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        std::perror("execv");
        return 127;
    });
}

}  // namespace faults
