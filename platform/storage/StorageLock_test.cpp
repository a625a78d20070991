#include "platform/storage/StorageLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::StorageLock;

// One holder at a time, in this process or another, until the holder lets go (or its process ends).
TEST(StorageLock, OneHolderPerStorageFolder) {
    const fs::path dir = fs::temp_directory_path() / ("glimmer-lock-" + std::to_string(getpid()));
    const fs::path other = dir.string() + "-other";
    {
        StorageLock first(dir);
        ASSERT_EQ(first.state(), StorageLock::State::Held) << first.error();
        EXPECT_EQ(StorageLock(dir).state(), StorageLock::State::Taken);
        EXPECT_EQ(StorageLock(other).state(), StorageLock::State::Held) << "another folder is another lock";
        // Another process finds it taken as well.
        const pid_t child = fork();
        if (child == 0) _exit(StorageLock(dir).state() == StorageLock::State::Taken ? 0 : 1);
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(StorageLock(dir).state(), StorageLock::State::Held) << "free again once the holder is gone";
    fs::remove_all(dir);
    fs::remove_all(other);
}
