#include "promotion/SeedCopy.h"

#include "platform/Runtime.h"
#include "promotion/GlobalAff.h"
#include "core/GlobalVarContainer.h"

namespace fs = std::filesystem;


bool CopyPromotionSeed() {
    auto& storage = platform::runtime().storage();
    const fs::path dest = storage.storageDir() / GlobalAff::PromotionLib;
    bool copied = false;
    if (!storage.exists(dest)) {
        const fs::path seed = storage.appDir() / GlobalVarContainer::AppDirectoryPromotionDir;
        if (storage.isDirectory(seed)) {
            // Copied beside it and moved in with one rename, so a crash never leaves a half tree that later
            // starts would take as complete.
            fs::path partial = dest;
            partial += ".partial";
            storage.remove(partial);
            copied = storage.copy(seed, partial) && storage.rename(partial, dest);
            if (!copied) storage.remove(partial);
        }
    }
    GlobalVarContainer::GotPromotionLib = true;
    return copied;
}
