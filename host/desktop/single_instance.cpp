/*
 * Decides at construction whether this process is the first run or a later one, and lets a later
 * one signal the first. The file lock settles the role; the datagram socket only carries the
 * signal, so a socket that fails leaves the role as it is. A second run sends its datagram and
 * keeps no socket, while the first polls through raiseRequested.
 */
#include "single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/log.h"

namespace desktop {
namespace {

// The size test leaves room for the terminating zero, which the copy of size() + 1 bytes brings
// along.
bool address(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& runtimeDir) {
    if (runtimeDir.empty()) {
        engine::log("host: no XDG_RUNTIME_DIR, a second launch is not noticed");
        return;
    }
    std::string lockPath = runtimeDir + "/little-hooves.lock";
    socketPath_ = runtimeDir + "/little-hooves.sock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        engine::log("host: cannot open %s (%s), a second launch is not noticed", lockPath.c_str(), std::strerror(errno));
        return;
    }
    sockaddr_un addr;
    bool addressable = address(socketPath_, addr);
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        role_ = Role::Second;
        int s = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (s >= 0 && addressable) {
            static const char kRaise[] = "raise";
            ::sendto(s, kRaise, sizeof kRaise - 1, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        }
        if (s >= 0) ::close(s);
        return;
    }
    role_ = Role::First;
    // Holding the lock makes the socket ours: one a crashed run left behind is stale.
    ::unlink(socketPath_.c_str());
    socketFd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socketFd_ >= 0 && (!addressable || ::bind(socketFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)) {
        engine::log("host: cannot listen on %s, a second launch cannot raise this window", socketPath_.c_str());
        ::close(socketFd_);
        socketFd_ = -1;
    }
}

// The socket file goes before the lock: were the lock released first, a new run could bind its own
// socket there and lose it to this unlink. A second run has no socketFd_, so it leaves the first's
// file alone.
SingleInstance::~SingleInstance() {
    if (socketFd_ >= 0) {
        ::close(socketFd_);
        ::unlink(socketPath_.c_str());
    }
    if (lockFd_ >= 0) ::close(lockFd_);   // releases the lock
}

// Drains the queue without blocking and ignores the contents, so three waiting requests give one
// true.
bool SingleInstance::raiseRequested() {
    if (socketFd_ < 0) return false;
    bool any = false;
    char buf[16];
    while (::recv(socketFd_, buf, sizeof buf, MSG_DONTWAIT) >= 0) any = true;
    return any;
}

}  // namespace desktop
