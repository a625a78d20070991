#include "promotion/SeedCopy.h"

#include "platform/Runtime.h"
#include "promotion/GlobalAff.h"
#include "startup/GlobalVarContainer.h"

namespace fs = std::filesystem;

namespace {

// Walks the seed tree: folders are created, every file is written whole (atomically) over whatever is there.
void copyTree(platform::Storage& storage, const fs::path& from, const fs::path& to) {
    storage.createDirectories(to);
    for (const auto& name : storage.list(from)) {
        const fs::path src = from / name;
        if (storage.isDirectory(src)) {
            copyTree(storage, src, to / name);
        } else if (auto bytes = storage.readBytes(src)) {
            storage.writeBytes(to / name, *bytes);
        }
    }
}

} // namespace

bool CopyPromotionSeed() {
    auto& storage = platform::runtime().storage();
    const fs::path dest = storage.storageDir() / GlobalAff::PromotionLib;
    bool copied = false;
    if (!storage.exists(dest)) {
        const fs::path seed = storage.appDir() / GlobalVarContainer::AppDirectoryPromotionDir;
        if (storage.isDirectory(seed)) {
            copyTree(storage, seed, dest);
            copied = true;
        }
    }
    GlobalVarContainer::GotPromotionLib = true;
    return copied;
}
