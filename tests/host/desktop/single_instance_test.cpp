// One game per user: the second launch is told so and raises the first; the lock goes with the
// process that held it, so neither a finished nor a crashed run leaves it stuck.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"

#include "single_instance.h"

namespace {

namespace fs = std::filesystem;
using Role = desktop::SingleInstance::Role;

fs::path freshDir(const char* name) {
    fs::path d = fs::path(::testing::TempDir()) / (std::string(name) + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    fs::permissions(d, fs::perms::owner_all, fs::perm_options::replace);   // as a runtime folder is
    return d;
}

TEST(SingleInstance, SecondLaunchRaisesTheFirstAndTheLockDiesWithItsHolder) {
    fs::path dir = freshDir("lh-instance-");
    {
        desktop::SingleInstance first(dir.string());
        ASSERT_EQ(first.role(), Role::First);
        EXPECT_FALSE(first.raiseRequested());
        desktop::SingleInstance second(dir.string());
        EXPECT_EQ(second.role(), Role::Second);
        EXPECT_TRUE(first.raiseRequested());
        EXPECT_FALSE(first.raiseRequested()) << "one request, one raise";
    }
    EXPECT_EQ(desktop::SingleInstance(dir.string()).role(), Role::First) << "a finished run lets go";

    // A run killed while holding the lock leaves its files behind, not the lock.
    pid_t child = ::fork();
    if (child == 0) {
        desktop::SingleInstance held(dir.string());
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(fs::exists(dir / "little-hooves.sock"));
    desktop::SingleInstance after(dir.string());
    EXPECT_EQ(after.role(), Role::First);
    desktop::SingleInstance again(dir.string());
    EXPECT_TRUE(after.raiseRequested()) << "the stale socket was replaced";
    fs::remove_all(dir);
}

struct Logged {
    std::vector<std::string> lines;
    Logged() { engine::setLogSink([this](const std::string& l) { lines.push_back(l); }); }
    ~Logged() { engine::setLogSink(nullptr); }
};

// A runtime folder that is not the user's own and private is not trusted with the check.
TEST(SingleInstance, AFolderOthersCanWriteOrOwnIsNotUsed) {
    struct Case { const char* name; fs::perms mode; bool otherOwner; };
    const Case cases[] = {
        {"group-writable", fs::perms::owner_all | fs::perms::group_all, false},
        {"world-readable", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec, false},
        {"someone else's", fs::perms::owner_all, true},
    };
    for (const Case& c : cases) {
        if (c.otherOwner && ::geteuid() != 0) continue;   // only root can hand a folder over
        fs::path dir = freshDir("lh-untrusted-");
        fs::permissions(dir, c.mode, fs::perm_options::replace);
        if (c.otherOwner) ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
        Logged log;
        desktop::SingleInstance s(dir.string());
        EXPECT_EQ(s.role(), Role::Unchecked) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_NE(log.lines[0].find(dir.string()), std::string::npos) << log.lines[0];
        EXPECT_FALSE(fs::exists(dir / "little-hooves.lock")) << c.name;
        fs::remove_all(dir);
    }
    // A link in place of the folder is not followed either.
    fs::path real = freshDir("lh-real-"), link = fs::path(::testing::TempDir()) / ("lh-link-" + std::to_string(::getpid()));
    fs::remove(link);
    fs::create_directory_symlink(real, link);
    EXPECT_EQ(desktop::SingleInstance(link.string()).role(), Role::Unchecked);
    fs::remove(link);
    fs::remove_all(real);
}

// Inside a good folder nothing planted is followed or deleted, the files are private whatever
// the umask, and a second launch says whether it reached the first.
TEST(SingleInstance, FilesArePrivateAndNothingPlantedIsFollowedOrDeleted) {
    fs::path dir = freshDir("lh-planted-");
    std::ofstream(dir / "victim") << "precious";
    fs::create_symlink(dir / "victim", dir / "little-hooves.lock");
    {
        Logged log;
        desktop::SingleInstance s(dir.string());
        EXPECT_EQ(s.role(), Role::Unchecked);
        EXPECT_EQ(log.lines.size(), 1u);
    }
    EXPECT_EQ(fs::file_size(dir / "victim"), 8u);
    fs::remove(dir / "little-hooves.lock");

    mode_t old = ::umask(0);
    {
        desktop::SingleInstance first(dir.string());
        ASSERT_EQ(first.role(), Role::First);
        for (const char* name : {"little-hooves.lock", "little-hooves.sock"}) {
            struct stat st {};
            ASSERT_EQ(::lstat((dir / name).c_str(), &st), 0) << name;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        }
        desktop::SingleInstance second(dir.string());
        EXPECT_EQ(second.role(), Role::Second);
        EXPECT_TRUE(second.raised());
    }
    ::umask(old);

    // A regular file where the socket goes is left alone, and nobody claims a raise through it.
    std::ofstream(dir / "little-hooves.sock") << "not a socket";
    {
        Logged log;
        desktop::SingleInstance first(dir.string());
        EXPECT_EQ(first.role(), Role::First);
        EXPECT_EQ(log.lines.size(), 1u);
        desktop::SingleInstance second(dir.string());
        EXPECT_EQ(second.role(), Role::Second);
        EXPECT_FALSE(second.raised());
        EXPECT_FALSE(first.raiseRequested());
    }
    EXPECT_EQ(fs::file_size(dir / "little-hooves.sock"), 12u);
    fs::remove_all(dir);
}

TEST(SingleInstance, NoRuntimeFolderMeansNoCheck) {
    EXPECT_EQ(desktop::SingleInstance("").role(), Role::Unchecked);
    EXPECT_EQ(desktop::SingleInstance("/no/such/folder").role(), Role::Unchecked);
}

}  // namespace
