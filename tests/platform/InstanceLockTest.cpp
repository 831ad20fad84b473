/*
 * Exercises the single-instance lock: where its file lives, that only one holder at a time gets
 * it, within a process and across processes, how it refuses unusable paths, and that its
 * descriptor is not inherited by started programs. Constructing TInstanceLock tries to take the
 * lock, and destroying the object lets it go. InstanceLockHeld only asks and must not create the
 * file.
 */
#include "platform/InstanceLock.h"
#include "ScopedEnv.h"
#include "support/TestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(InstanceLock, LivesInTheRuntimeFolderOrFallsBackToTmpWithTheUserId) {
    {
        TScopedEnv env("XDG_RUNTIME_DIR", "/run/user/1234");
        EXPECT_EQ(InstanceLockPath(kInstanceLockName), "/run/user/1234/POMULAREMI-BRIX.lock");
    }
    // The fallback puts the user id into the name, so different users get different lock files in
    // /tmp.
    std::string fallback = "/tmp/POMULAREMI-BRIX-" + std::to_string(getuid()) + ".lock";
    // An unset, empty or relative runtime folder is not used.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        TScopedEnv env("XDG_RUNTIME_DIR", unusable);
        EXPECT_EQ(InstanceLockPath(kInstanceLockName), fallback);
    }
}

TEST(InstanceLock, OneHolderAtATimeInsideOneProcess) {
    TTempDir dir;
    std::string file = dir.file("lock");
    EXPECT_FALSE(InstanceLockHeld(file));
    EXPECT_FALSE(std::filesystem::exists(file)) << "asking created the file";
    {
        TInstanceLock first(file);
        EXPECT_EQ(first.State(), TLockState::Taken);
        EXPECT_TRUE(InstanceLockHeld(file));
        // The second holder in the same process is refused, so the lock is not taken twice by one
        // process.
        TInstanceLock second(file);
        EXPECT_EQ(second.State(), TLockState::HeldElsewhere);
    }
    EXPECT_FALSE(InstanceLockHeld(file));
    TInstanceLock again(file);
    EXPECT_TRUE(again.Taken());
}

TEST(InstanceLock, HeldByAnotherProcessUntilItDies) {
    TTempDir dir;
    std::string file = dir.file("lock");
    TLockHolderProcess child(file);
    ASSERT_TRUE(child.taken());
    EXPECT_TRUE(InstanceLockHeld(file));
    {
        TInstanceLock mine(file);
        EXPECT_EQ(mine.State(), TLockState::HeldElsewhere);
    }
    // Killed without cleaning up: the kernel lets go of the lock.
    child.Kill();
    EXPECT_FALSE(InstanceLockHeld(file));
    TInstanceLock mine(file);
    EXPECT_TRUE(mine.Taken());
}

TEST(InstanceLock, UnavailableWhenTheFileCannotBeMade) {
    TTempDir dir;
    TInstanceLock lock(dir.file("missing/lock"));
    EXPECT_EQ(lock.State(), TLockState::Unavailable);
    // For failures from the system, Why holds the system's error text.
    EXPECT_EQ(lock.Why(), "No such file or directory");
    // A link in place of the lock file is not followed.
    std::filesystem::create_symlink(dir.file("elsewhere"), dir.file("link"));
    TInstanceLock linked(dir.file("link"));
    EXPECT_EQ(linked.State(), TLockState::Unavailable);
    EXPECT_EQ(linked.Why(), "a symbolic link");
    // The link's target was not created by opening through the link.
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere")));
    std::filesystem::create_directories(dir.file("folder"));
    TInstanceLock folder(dir.file("folder"));
    EXPECT_EQ(folder.Why(), "Is a directory");
    // A FIFO is not waited on.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    TInstanceLock fifo(dir.file("fifo"));
    EXPECT_EQ(fifo.State(), TLockState::Unavailable);
    EXPECT_EQ(fifo.Why(), "not a regular file");
    // Asking about the FIFO also returns instead of blocking on it.
    EXPECT_FALSE(InstanceLockHeld(dir.file("fifo")));

    TInstanceLock taken(dir.file("lock"));
    // A lock that was taken leaves Why empty.
    EXPECT_EQ(taken.Why(), "");
}

// Programs the holder starts (the updater's text viewer) must not inherit
// the lock and keep it after the holder ends.
TEST(InstanceLock, TheDescriptorIsClosedOnExec) {
    TTempDir dir;
    std::string file = dir.file("lock");
    TInstanceLock lock(file);
    ASSERT_TRUE(lock.Taken());
    int found = 0;
    // Scans this process's open descriptors for the one pointing at the lock file.
    DIR* d = opendir("/proc/self/fd");
    ASSERT_NE(d, nullptr);
    while (dirent* e = readdir(d)) {
        std::error_code ec;
        auto target = std::filesystem::read_symlink(std::string("/proc/self/fd/") + e->d_name, ec);
        if (ec || target != file)
            continue;
        ++found;
        EXPECT_TRUE(fcntl(std::stoi(e->d_name), F_GETFD) & FD_CLOEXEC);
    }
    closedir(d);
    // Exactly one descriptor must refer to the lock file.
    EXPECT_EQ(found, 1);
}

} // namespace
