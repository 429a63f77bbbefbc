// Screenshots are written beside their path and renamed over it, so a write that fails leaves
// what was there: libpng's own writer removed its output on error, whatever that path was (a
// device node when run as root, a link to the terminal, yesterday's screenshot).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/texture.h"
#include "sdl_backend.h"

namespace fs = std::filesystem;

namespace {

engine::Image picture(int w, int h) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    // Noise, so the PNG is about as large as the pixels and a small file limit stops it.
    uint32_t x = 12345;
    for (auto& b : img.rgba) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    return img;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// writePng in a child whose files may grow to `limit` bytes (a full disk); its answer.
bool writeInChild(const fs::path& path, const engine::Image& img, rlim_t limit) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        ::_exit(sdl::writePng(path.string(), img) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Dir {
    fs::path path = fs::path(::testing::TempDir()) / ("lh_png_" + std::to_string(::getpid()));
    Dir() { fs::remove_all(path); fs::create_directories(path); }
    ~Dir() { fs::remove_all(path); }
    size_t entries() const { return size_t(std::distance(fs::directory_iterator(path), fs::directory_iterator())); }
};

TEST(PngWrite, AFailedWriteLeavesThePathAsItWas) {
    const auto big = picture(200, 200);   // 160 kB of noise
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::function<void(const fs::path&)> check;
    } cases[] = {
        {"an earlier screenshot",
         [](const fs::path& p) { std::ofstream(p) << "earlier"; },
         [](const fs::path& p) { EXPECT_EQ(readAll(p), "earlier"); }},
        {"a link to a device that is full",
         [](const fs::path& p) { fs::create_symlink("/dev/full", p); },
         [](const fs::path& p) {
             EXPECT_TRUE(fs::is_symlink(p));
             EXPECT_TRUE(fs::is_character_file("/dev/full"));
         }},
        {"nothing", [](const fs::path&) {}, [](const fs::path& p) { EXPECT_FALSE(fs::exists(fs::symlink_status(p))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dir dir;
        const fs::path target = dir.path / "shot.png";
        c.make(target);
        const size_t before = dir.entries();
        EXPECT_FALSE(writeInChild(target, big, 4096));
        c.check(target);
        EXPECT_EQ(dir.entries(), before) << "nothing left beside it";
    }
}

TEST(PngWrite, WritesThroughLinksAndIntoWhatIsNoFile) {
    const auto img = picture(3, 2);
    Dir dir;
    // A regular file through a link: replaced, the link kept.
    const fs::path real = dir.path / "real.png", link = dir.path / "link.png";
    std::ofstream(real) << "earlier";
    fs::create_symlink(real, link);
    ASSERT_TRUE(sdl::writePng(link.string(), img));
    EXPECT_TRUE(fs::is_symlink(link));
    engine::Image back;
    ASSERT_TRUE(engine::decodePngFile(real.string(), back));
    EXPECT_EQ(back.rgba, img.rgba);
    // A pipe (a link to /proc/self/fd/N, or a FIFO): the bytes go into it and it stays.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const fs::path pipeLink = dir.path / "pipe.png";
    fs::create_symlink("/proc/self/fd/" + std::to_string(fds[1]), pipeLink);
    ASSERT_TRUE(sdl::writePng(pipeLink.string(), img));
    ::close(fds[1]);
    std::string bytes;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) bytes.append(buf, size_t(n));
    ::close(fds[0]);
    EXPECT_EQ(bytes.compare(1, 3, "PNG"), 0);
    EXPECT_TRUE(fs::is_symlink(pipeLink));
    // A new file and an old one: written whole, nothing else left in the folder.
    const fs::path fresh = dir.path / "fresh.png";
    ASSERT_TRUE(sdl::writePng(fresh.string(), img));
    ASSERT_TRUE(sdl::writePng(fresh.string(), picture(5, 5)));
    ASSERT_TRUE(engine::decodePngFile(fresh.string(), back));
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(dir.entries(), 4u);
}

}  // namespace
