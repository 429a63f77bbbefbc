// One game per user: the second launch is told so and raises the first; the lock goes with the
// process that held it, so neither a finished nor a crashed run leaves it stuck.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "single_instance.h"

namespace {

namespace fs = std::filesystem;
using Role = desktop::SingleInstance::Role;

fs::path freshDir(const char* name) {
    fs::path d = fs::path(::testing::TempDir()) / (std::string(name) + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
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

TEST(SingleInstance, NoRuntimeFolderMeansNoCheck) {
    EXPECT_EQ(desktop::SingleInstance("").role(), Role::Unchecked);
    EXPECT_EQ(desktop::SingleInstance("/no/such/folder").role(), Role::Unchecked);
}

}  // namespace
