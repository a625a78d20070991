#include "platform/storage/Storage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/loop/Loop.h"
#include "platform/storage/DeletionQueue.h"
#include "platform/storage/StorageMirror.h"

namespace platform {

std::optional<fs::path> safeJoin(const fs::path& base, std::string_view name) {
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // A backslash is an ordinary character in a Linux file name and is refused all the same. "..x"
    // passes, since ".." climbs only as a whole name.
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return std::nullopt;
    }
    if (fs::path(std::string(name)).is_absolute()) return std::nullopt;
    return base / std::string(name);
}

Storage::Storage(fs::path storageDir, fs::path appDir)
    : storageDir_(std::move(storageDir)), appDir_(std::move(appDir)), deletions_(std::make_unique<DeletionQueue>()) {
    std::error_code ec;
    fs::create_directories(storageDir_, ec);
}

// Defined here because unique_ptr needs the full DeletionQueue to destroy it. The queue is the
// last member, so it goes first and its remaining jobs can still use storageDir_.
Storage::~Storage() = default;

namespace {

// The way from the storage folder down to `p` when `p` lies below it (the folder itself gives "."); absent for a
// path elsewhere.
std::optional<fs::path> below(const fs::path& storageDir, const fs::path& p) {
    std::error_code ec;
    const fs::path base = fs::absolute(storageDir, ec).lexically_normal();
    if (ec) return std::nullopt;
    const fs::path rel = fs::absolute(p, ec).lexically_normal().lexically_relative(base);
    if (ec || rel.empty() || *rel.begin() == "..") return std::nullopt;
    return rel;
}

// Carries a change inside the storage folder to where the folder is kept between runs (nothing natively).
void mirrorChange(const fs::path& storageDir, const fs::path& p, bool replaced) {
    const auto rel = below(storageDir, p);
    if (!rel) return;
    if (replaced) mirrorReplaced(storageDir, *rel);
    else mirrorRemoved(storageDir, *rel);
}

// A file descriptor closed with the object.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Opens the folder `dir`: from the descriptor `at` down the names of `rel`, each opened without following a link
// and made when `create` and missing. Invalid when one is a link, not a folder, or cannot be opened.
Fd walkDown(Fd at, const fs::path& rel, bool create) {
    for (const auto& part : rel) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            errno = EACCES; // never up: the way stays inside
            return Fd();
        }
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(at.get(), part.c_str(), flags);
        if (next < 0 && errno == ENOENT && create) {
            if (::mkdirat(at.get(), part.c_str(), 0777) != 0 && errno != EEXIST) return Fd();
            next = ::openat(at.get(), part.c_str(), flags);
        }
        if (next < 0) return Fd();
        at = Fd(next);
    }
    return at;
}

// The folder `dir` opened for the *at calls. Below `storageDir` it is reached name by name from the storage folder
// without following a link (the storage folder itself may be one); elsewhere (the pictures folder) as the system
// finds it.
Fd openFolder(const fs::path& storageDir, const fs::path& dir, bool create) {
    const auto rel = below(storageDir, dir);
    std::error_code ec;
    const fs::path top = (rel ? fs::absolute(storageDir, ec) : fs::absolute(dir, ec)).lexically_normal();
    if (create) fs::create_directories(top, ec);
    Fd root(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root || !rel) return root;
    return walkDown(std::move(root), *rel, create);
}

} // namespace

bool Storage::inStorageDir(const fs::path& p) const { return below(storageDir_, p).has_value(); }

bool Storage::throughLink(const fs::path& p, bool withLast) const {
    const auto rel = below(storageDir_, p);
    if (!rel) return false;
    std::error_code ec;
    fs::path at = fs::absolute(storageDir_, ec).lexically_normal();
    for (auto it = rel->begin(); it != rel->end(); ++it) {
        if (it->empty() || *it == ".") continue;
        if (!withLast && std::next(it) == rel->end()) break;
        at /= *it;
        if (fs::is_symlink(fs::symlink_status(at, ec))) return true;
    }
    return false;
}

std::optional<std::vector<uint8_t>> Storage::readBytes(const fs::path& p, uint64_t maxBytes, ReadFailure* why) const {
    auto fail = [why](ReadFailure f) -> std::optional<std::vector<uint8_t>> {
        if (why) *why = f;
        return std::nullopt;
    };
    if (why) *why = ReadFailure::None;
    // Not blocking: a pipe in the file's place is refused below instead of waiting for a writer.
    Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return fail(errno == ENOENT || errno == ENOTDIR ? ReadFailure::Missing : ReadFailure::Unreadable);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return fail(ReadFailure::Unreadable);
    if (uint64_t(st.st_size) > maxBytes) return fail(ReadFailure::TooLarge);
    std::vector<uint8_t> out(size_t(st.st_size));
    size_t got = 0;
    // A file that grows while it is read still stops one byte past the cap.
    while (true) {
        if (got == out.size()) {
            if (out.size() > maxBytes) return fail(ReadFailure::TooLarge);
            out.resize(std::min<uint64_t>(maxBytes + 1, std::max<size_t>(out.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(ReadFailure::Unreadable);
        if (n == 0) break;
        got += size_t(n);
    }
    if (got > maxBytes) return fail(ReadFailure::TooLarge);
    out.resize(got);
    return out;
}

std::optional<std::string> Storage::readText(const fs::path& p, uint64_t maxBytes, ReadFailure* why) const {
    auto b = readBytes(p, maxBytes, why);
    if (!b) return std::nullopt;
    return std::string(b->begin(), b->end());
}

bool Storage::writeText(const fs::path& p, std::string_view text) {
    return writeBytes(p, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool Storage::writeBytes(const fs::path& p, std::span<const uint8_t> bytes) {
    return replaceFile(p, [bytes](int fd) { return writeAll(fd, bytes); }, true);
}

bool Storage::replaceFile(const fs::path& p, const std::function<bool(int)>& fill, bool sync) {
    const std::string leaf = p.filename().string();
    errno = 0;
    Fd dir = leaf.empty() || leaf == "." || leaf == ".." ? Fd() : openFolder(storageDir_, p.parent_path(), true);
    if (!dir) {
        reportWrite(p, false, errno ? errno : EINVAL);
        return false;
    }
    thread_local std::mt19937_64 rng{std::random_device{}()};
    const std::string tmp = leaf + ".tmp" + std::to_string(1 + rng() % 999999999ULL); // the naming isTemporaryName() knows
    Fd f(::openat(dir.get(), tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!f) {
        reportWrite(p, false, errno);
        return false;
    }
    bool ok = fill(f.get());
    int error = ok ? 0 : (errno ? errno : EIO);
    if (ok && sync && ::fsync(f.get()) != 0) ok = false, error = errno;
    if (::close(f.release()) != 0 && ok) ok = false, error = errno;
    // The rename replaces a link in the file's place, never what it points to.
    if (ok && ::renameat(dir.get(), tmp.c_str(), dir.get(), leaf.c_str()) != 0) ok = false, error = errno;
    if (!ok) {
        ::unlinkat(dir.get(), tmp.c_str(), 0);
    } else if (sync) {
        // The rename lives in the folder: until the folder is on the disk, a power loss can bring the old file back.
        ::fsync(dir.get());
    }
    if (ok) mirrorChange(storageDir_, p, true);
    reportWrite(p, ok, error);
    return ok;
}

void Storage::reportWrite(const fs::path& p, bool ok, int error) {
    // Writes outside the storage folder (a saved picture) are reported by whoever asked for them.
    if (!inStorageDir(p)) return;
    std::lock_guard<std::mutex> lock(failingMutex_);
    if (ok) {
        failing_.erase(p);
        return;
    }
    if (!failing_.insert(p).second) return;
    const std::string reason = error == ELOOP || error == ENOTDIR ? "a symbolic link or a file is in the way" : std::strerror(error);
    std::fprintf(stderr, "glimmer: cannot write %s: %s\n", p.c_str(), reason.c_str());
}

bool Storage::exists(const fs::path& p) const {
    std::error_code ec;
    return fs::exists(p, ec);
}

bool Storage::isDirectory(const fs::path& p) const {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

std::vector<std::string> Storage::list(const fs::path& dir) const {
    std::vector<std::string> out;
    std::error_code ec;
    if (throughLink(dir, true) || !fs::is_directory(dir, ec)) return out;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        out.push_back(it->path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool Storage::createDirectories(const fs::path& dir) { return bool(openFolder(storageDir_, dir, true)); }

bool Storage::copy(const fs::path& from, const fs::path& to) {
    if (throughLink(from, true) || throughLink(to, false)) return false;
    return copyEntry(from, to, !inStorageDir(from));
}

bool Storage::copyEntry(const fs::path& from, const fs::path& to, bool followSource) {
    std::error_code ec;
    const fs::file_status src = followSource ? fs::status(from, ec) : fs::symlink_status(from, ec);
    if (ec) return false;
    fs::file_status dst = fs::symlink_status(to, ec);
    // A link in the way is replaced, never written through; so is a file where a link goes.
    if (fs::is_symlink(dst) || (fs::is_symlink(src) && fs::exists(dst))) {
        if (fs::is_directory(dst) || !fs::remove(to, ec)) return false;
        dst = fs::file_status(fs::file_type::not_found);
    }
    if (fs::is_symlink(src)) {
        fs::copy_symlink(from, to, ec);
        return !ec;
    }
    if (fs::is_directory(src)) {
        if (!fs::is_directory(dst) && !createDirectories(to)) return false;
        bool ok = true;
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
            ok = copyEntry(it->path(), to / it->path().filename(), followSource) && ok;
        }
        return ok && !ec;
    }
    if (!fs::is_regular_file(src)) return false;
    // Each file replaced whole, as every write, and streamed, so a large one never lies in memory whole; not
    // flushed to the disk one by one, which would make copying a tree of pictures slow (the trees copied are put in
    // place whole by a rename of their own).
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followSource ? 0 : O_NOFOLLOW)));
    struct stat st {};
    if (!in || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return replaceFile(
        to,
        [&in](int out) {
            std::vector<uint8_t> buffer(256 * 1024);
            while (true) {
                const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return false;
                if (n == 0) return true;
                if (!writeAll(out, std::span<const uint8_t>(buffer.data(), size_t(n)))) return false;
            }
        },
        false);
}

bool Storage::rename(const fs::path& from, const fs::path& to) {
    const std::string a = from.filename().string(), b = to.filename().string();
    if (a.empty() || b.empty()) return false;
    // Both folders are reached as writes reach theirs, so nothing is moved into or out of a linked folder.
    Fd fromDir = openFolder(storageDir_, from.parent_path(), false);
    Fd toDir = fromDir ? openFolder(storageDir_, to.parent_path(), false) : Fd();
    if (!toDir || ::renameat(fromDir.get(), a.c_str(), toDir.get(), b.c_str()) != 0) return false;
    ::fsync(toDir.get());
    if (from.parent_path() != to.parent_path()) ::fsync(fromDir.get());
    mirrorChange(storageDir_, to, true);
    mirrorChange(storageDir_, from, false);
    return true;
}

bool Storage::remove(const fs::path& p) {
    // Deleting through a linked folder would reach outside the storage directory. remove_all itself takes a link as
    // a link and never descends into one.
    if (throughLink(p, false)) return false;
    std::error_code ec;
    fs::remove_all(p, ec);
    if (!ec) mirrorChange(storageDir_, p, false);
    return !ec;
}

void Storage::removeInBackground(const fs::path& p, std::function<void(bool)> done) {
    // The link check in remove() is made when the job runs, not when it is queued.
    deletions_->push(appLoop(), [this, p] { return remove(p); }, std::move(done));
}

bool Storage::isTemporaryName(std::string_view name) {
    // The last ".tmp" counts and must be followed by digits to the end: "a.txt.tmp7" fits, while
    // "a.tmp.png", "notes.tmp" and ".tmp5", which has no name before the dot, do not.
    const size_t dot = name.rfind(".tmp");
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view digits = name.substr(dot + 4);
    return !digits.empty() && digits.size() <= 20 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Storage::removeStaleTemporaryFiles() {
    int removed = 0;
    std::error_code ec;
    // The walk does not follow links, so nothing outside the storage directory is looked at.
    fs::recursive_directory_iterator it(storageDir_, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // A separate error code, so that a failure on one entry does not end the walk.
        std::error_code fileEc;
        if (it->is_symlink(fileEc) || !it->is_regular_file(fileEc)) continue;
        if (!isTemporaryName(it->path().filename().string())) continue;
        if (fs::remove(it->path(), fileEc)) ++removed;
    }
    return removed;
}

} // namespace platform
