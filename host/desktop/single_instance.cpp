#include "single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// Why `dir` cannot be trusted with the lock and the socket, or "": it must be a folder (not a
// link to one) of this user's that nobody else can open, as a runtime folder is made.
std::string untrusted(const std::string& dir) {
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "is not a folder";
    if (st.st_uid != ::geteuid()) return "belongs to another user";
    if (st.st_mode & 077) {
        char mode[64];
        std::snprintf(mode, sizeof mode, "can be opened by other users (mode %04o)", unsigned(st.st_mode & 07777));
        return mode;
    }
    return "";
}

}  // namespace

SingleInstance::SingleInstance(const std::string& runtimeDir) {
    if (runtimeDir.empty()) {
        engine::log("host: no XDG_RUNTIME_DIR, a second launch is not noticed");
        return;
    }
    if (std::string why = untrusted(runtimeDir); !why.empty()) {
        engine::log("host: runtime folder %s: %s, a second launch is not noticed", runtimeDir.c_str(), why.c_str());
        return;
    }
    std::string lockPath = runtimeDir + "/little-hooves.lock";
    socketPath_ = runtimeDir + "/little-hooves.sock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat st {};
    if (lockFd_ >= 0 && (::fstat(lockFd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
        ::close(lockFd_);
        lockFd_ = -1;
        errno = EPERM;
    }
    if (lockFd_ < 0) {
        engine::log("host: cannot open %s (%s), a second launch is not noticed", lockPath.c_str(), std::strerror(errno));
        return;
    }
    ::fchmod(lockFd_, 0600);
    sockaddr_un addr;
    bool addressable = address(socketPath_, addr);
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        role_ = Role::Second;
        int s = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (s >= 0 && addressable) {
            static const char kRaise[] = "raise";
            raised_ = ::sendto(s, kRaise, sizeof kRaise - 1, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&addr),
                               sizeof addr) >= 0;
            if (!raised_) notRaised_ = std::strerror(errno);
        } else {
            notRaised_ = addressable ? std::strerror(errno) : "the socket's path is too long";
        }
        if (s >= 0) ::close(s);
        return;
    }
    role_ = Role::First;
    // Holding the lock makes a socket there ours: one a crashed run left behind is stale. Any
    // other file is someone else's business and stays.
    struct stat old {};
    if (::lstat(socketPath_.c_str(), &old) == 0 && !S_ISSOCK(old.st_mode)) {
        engine::log("host: %s is no socket, left alone; a second launch cannot raise this window", socketPath_.c_str());
        return;
    }
    ::unlink(socketPath_.c_str());
    socketFd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The socket file takes its mode from the umask: only this user may ask for a raise.
    mode_t mask = ::umask(0177);
    bool bound = socketFd_ >= 0 && addressable && ::bind(socketFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::umask(mask);
    if (!bound) {
        engine::log("host: cannot listen on %s, a second launch cannot raise this window", socketPath_.c_str());
        if (socketFd_ >= 0) ::close(socketFd_);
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
