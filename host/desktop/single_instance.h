// One game at a time per user: a lock on a file in $XDG_RUNTIME_DIR (flock, so it goes with the
// process and a crashed run cannot leave it stuck) and a datagram socket beside it through which
// a second launch asks the running one to bring its window to the front.
#pragma once
#include <string>

namespace desktop {

class SingleInstance {
public:
    enum class Role { First, Second, Unchecked };
    // `runtimeDir` "", or a folder that is not this user's own and private: no check (one log
    // line), the run goes on as if it were the first.
    explicit SingleInstance(const std::string& runtimeDir);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Role role() const { return role_; }
    // A second launch: whether the request reached the first run, and why not.
    bool raised() const { return raised_; }
    const std::string& notRaised() const { return notRaised_; }
    // The first run: true once for every request a second launch sent since the last call.
    bool raiseRequested();

private:
    Role role_ = Role::Unchecked;
    int lockFd_ = -1, socketFd_ = -1;
    bool raised_ = false;
    std::string socketPath_, notRaised_;
};

}  // namespace desktop
