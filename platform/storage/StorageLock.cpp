#include "platform/storage/StorageLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

StorageLock::StorageLock(const std::filesystem::path& storageDir) {
    std::error_code ec;
    std::filesystem::create_directories(storageDir, ec);
    const std::filesystem::path file = storageDir / kFileName;
    // The file stays: removing it on the way out would let a third app lock a new file while a second one still
    // waits on the old.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        state_ = errno == EWOULDBLOCK ? State::Taken : State::Unavailable;
        error_ = std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Held;
}

StorageLock::~StorageLock() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace platform
