// Checked reads: the file is opened without blocking, its kind and size taken from the open
// descriptor (so a swap behind the check changes nothing), and only then read.
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {
std::string verdict(const struct stat& st, size_t maxBytes) {
    if (S_ISDIR(st.st_mode)) return "a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (st.st_size < 0 || uintmax_t(st.st_size) > maxBytes)
        return std::to_string(st.st_size) + " bytes, over the " + std::to_string(maxBytes) + " allowed";
    return "";
}
}  // namespace

std::string checkReadableFile(const std::string& path, size_t maxBytes) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    return verdict(st, maxBytes);
}

bool readBoundedFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why) {
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    why = verdict(st, maxBytes);
    if (!why.empty()) {
        ::close(fd);
        return false;
    }
    std::string data(size_t(st.st_size), '\0');
    size_t got = 0;
    while (got < data.size()) {
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;   // shrank while read: keep what is there
        got += size_t(n);
    }
    ::close(fd);
    data.resize(got);
    out = std::move(data);
    return true;
}

}  // namespace engine
