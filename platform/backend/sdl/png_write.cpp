// PNG files from engine images, for screenshots. The picture is encoded in memory by libpng's
// simplified writer and then written beside the path and renamed over it: libpng's own file
// writer removes its output when a write fails, and the path is not ours to remove (an earlier
// screenshot, a link to the terminal, a device node when run as root).
#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/log.h"
#include "sdl_backend.h"

namespace sdl {
namespace {

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

// Into what exists and is no regular file (a pipe, a terminal, a device): written as it is,
// never created, truncated or removed.
bool writeInto(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return why = std::strerror(errno), false;
    bool ok = writeAll(fd, bytes);
    if (!ok) why = std::strerror(errno);
    ::close(fd);
    return ok;
}

// A regular file or none: a new file beside it, renamed over it once whole. Only that new file
// is ever removed.
bool replace(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    static std::atomic<unsigned> serial{0};
    const std::string temp = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return why = std::strerror(errno), false;
    bool ok = writeAll(fd, bytes);
    if (!ok) why = std::strerror(errno);
    if (::close(fd) != 0 && ok) ok = false, why = std::strerror(errno);
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, why = std::strerror(errno);
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

bool writePng(const std::string& path, const engine::Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size_t(image.width) * image.height * 4) {
        engine::log("png: nothing to write to %s", path.c_str());
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    std::vector<uint8_t> bytes;
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), image.width * 4, nullptr)) {
        bytes.resize(size);
        if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), image.width * 4, nullptr))
            bytes.clear();
    }
    if (bytes.empty()) {
        engine::log("png: cannot write %s (%s)", path.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    bytes.resize(size);
    // Through a link to a regular file, the file it names is replaced and the link kept.
    std::string target = path, why;
    struct stat st;
    bool ok;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        ok = writeInto(path, bytes, why);
    } else {
        char resolved[PATH_MAX];
        struct stat link;
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            if (::realpath(path.c_str(), resolved)) target = resolved;
            else target.clear(), why = "a link to nothing";
        }
        ok = !target.empty() && replace(target, bytes, why);
    }
    if (!ok) engine::log("png: cannot write %s (%s)", path.c_str(), why.c_str());
    return ok;
}

}  // namespace sdl
