#include "platform/storage/Storage.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <unistd.h>

#include "platform/loop/Loop.h"
#include "platform/storage/DeletionQueue.h"

namespace platform {

std::optional<fs::path> safeJoin(const fs::path& base, std::string_view name) {
    if (name.empty() || name == "." || name == "..") return std::nullopt;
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

Storage::~Storage() = default;

bool Storage::throughLink(const fs::path& p, bool withLast) const {
    std::error_code ec;
    const fs::path base = fs::absolute(storageDir_, ec).lexically_normal();
    if (ec) return false;
    const fs::path rel = fs::absolute(p, ec).lexically_normal().lexically_relative(base);
    if (ec || rel.empty() || *rel.begin() == "..") return false;
    fs::path at = base;
    for (auto it = rel.begin(); it != rel.end(); ++it) {
        if (it->empty() || *it == ".") continue;
        if (!withLast && std::next(it) == rel.end()) break;
        at /= *it;
        if (fs::is_symlink(fs::symlink_status(at, ec))) return true;
    }
    return false;
}

std::optional<std::vector<uint8_t>> Storage::readBytes(const fs::path& p) const {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return out;
}

std::optional<std::vector<uint8_t>> Storage::readBytes(const fs::path& p, size_t maxBytes) const {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    // Read in pieces up to one byte past the cap: the size the file system tells may change while it is read.
    std::vector<uint8_t> out;
    char buf[64 * 1024];
    while (in) {
        in.read(buf, sizeof buf);
        const auto got = static_cast<size_t>(in.gcount());
        if (out.size() + got > maxBytes) return std::nullopt;
        out.insert(out.end(), buf, buf + got);
    }
    if (in.bad()) return std::nullopt;
    return out;
}

std::optional<std::string> Storage::readText(const fs::path& p) const {
    auto b = readBytes(p);
    if (!b) return std::nullopt;
    return std::string(b->begin(), b->end());
}

bool Storage::writeText(const fs::path& p, std::string_view text) {
    return writeBytes(p, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool Storage::writeBytes(const fs::path& p, std::span<const uint8_t> bytes) { return replaceFile(p, bytes, true); }

bool Storage::replaceFile(const fs::path& p, std::span<const uint8_t> bytes, bool sync) {
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    thread_local std::mt19937_64 rng{std::random_device{}()};
    fs::path tmp = p;
    tmp += ".tmp" + std::to_string(1 + rng() % 999999999ULL); // the naming isTemporaryName() knows
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fflush(f) == 0) && ok;
    if (sync) ok = (fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (ok) {
        fs::rename(tmp, p, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(tmp, ec);
    return ok;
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

bool Storage::createDirectories(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

bool Storage::copy(const fs::path& from, const fs::path& to) {
    if (throughLink(from, true) || throughLink(to, false)) return false;
    std::error_code ec;
    const fs::path base = fs::absolute(storageDir_, ec).lexically_normal();
    const fs::path rel = fs::absolute(from, ec).lexically_normal().lexically_relative(base);
    const bool inStorageDir = !rel.empty() && *rel.begin() != "..";
    return copyEntry(from, to, !inStorageDir);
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
        if (!fs::is_directory(dst) && !fs::create_directories(to, ec)) return false;
        bool ok = true;
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
            ok = copyEntry(it->path(), to / it->path().filename(), followSource) && ok;
        }
        return ok && !ec;
    }
    if (!fs::is_regular_file(src)) return false;
    // Each file replaced whole, as every write; not flushed to the disk one by one, which would make copying a
    // tree of pictures slow (the trees copied are put in place whole by a rename of their own).
    auto bytes = readBytes(from);
    return bytes && replaceFile(to, *bytes, false);
}

bool Storage::rename(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

bool Storage::remove(const fs::path& p) {
    // Deleting through a linked folder would reach outside the storage directory. remove_all itself takes a link as
    // a link and never descends into one.
    if (throughLink(p, false)) return false;
    std::error_code ec;
    fs::remove_all(p, ec);
    return !ec;
}

void Storage::removeInBackground(const fs::path& p, std::function<void(bool)> done) {
    deletions_->push(appLoop(), [this, p] { return remove(p); }, std::move(done));
}

bool Storage::isTemporaryName(std::string_view name) {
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
        std::error_code fileEc;
        if (it->is_symlink(fileEc) || !it->is_regular_file(fileEc)) continue;
        if (!isTemporaryName(it->path().filename().string())) continue;
        if (fs::remove(it->path(), fileEc)) ++removed;
    }
    return removed;
}

} // namespace platform
