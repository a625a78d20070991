#pragma once
#include <filesystem>
#include <string>

namespace platform {

// Holds a storage folder for one app at a time: an exclusive lock (flock) on a lock file in it, for as long as the
// object lives. The kernel drops the lock when the process ends however it ends, so a crash never leaves the folder
// locked.
class StorageLock {
public:
    static constexpr const char* kFileName = "glimmer.lock";
    enum class State {
        Held,       // this app has the folder
        Taken,      // another app holds it
        Unavailable // no lock file could be made (a read-only folder, say); nobody can hold it
    };

    explicit StorageLock(const std::filesystem::path& storageDir);
    ~StorageLock();
    StorageLock(const StorageLock&) = delete;
    StorageLock& operator=(const StorageLock&) = delete;

    State state() const { return state_; }
    // Why the lock is not held, for a message.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string error_;
};

} // namespace platform
