#include "platform/storage/Storage.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

#include "platform/Runtime.h"

namespace platform {

std::optional<fs::path> safeJoin(const fs::path& base, std::string_view name) {
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return std::nullopt;
    }
    if (fs::path(std::string(name)).is_absolute()) return std::nullopt;
    return base / std::string(name);
}

Storage::Storage(fs::path storageDir, fs::path appDir) : storageDir_(std::move(storageDir)), appDir_(std::move(appDir)) {
    std::error_code ec;
    fs::create_directories(storageDir_, ec);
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

std::optional<std::string> Storage::readText(const fs::path& p) const {
    auto b = readBytes(p);
    if (!b) return std::nullopt;
    return std::string(b->begin(), b->end());
}

bool Storage::writeText(const fs::path& p, std::string_view text) {
    return writeBytes(p, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool Storage::writeBytes(const fs::path& p, std::span<const uint8_t> bytes) {
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    thread_local std::mt19937_64 rng{std::random_device{}()};
    fs::path tmp = p;
    tmp += ".tmp" + std::to_string(rng() % 1000000000ULL);
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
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
    if (!fs::is_directory(dir, ec)) return out;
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
    std::error_code ec;
    if (fs::is_directory(from, ec)) {
        fs::create_directories(to, ec);
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        return !ec;
    }
    if (!fs::is_regular_file(from, ec)) return false;
    auto bytes = readBytes(from);
    return bytes && writeBytes(to, *bytes);
}

bool Storage::rename(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

bool Storage::remove(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
    return !ec;
}

void Storage::removeInBackground(const fs::path& p, std::function<void(bool)> done) {
    Loop& loop = runtime().loop();
    loop.beginWork();
    std::thread([p, done = std::move(done), &loop]() mutable {
        std::error_code ec;
        fs::remove_all(p, ec);
        const bool ok = !ec;
        loop.post([done = std::move(done), ok]() {
            if (done) done(ok);
        });
        loop.endWork();
    }).detach();
}

} // namespace platform
