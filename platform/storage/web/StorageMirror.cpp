#include "platform/storage/StorageMirror.h"

// The page keeps the storage folder in the browser's origin-private file system (platform/web/js/web_storage.js).
extern "C" {
void glimmer_storage_replaced(const char* absolute, const char* relative);
void glimmer_storage_removed(const char* relative);
}

namespace platform {

void mirrorReplaced(const std::filesystem::path& storageDir, const std::filesystem::path& relative) {
    glimmer_storage_replaced((storageDir / relative).lexically_normal().c_str(), relative.c_str());
}

void mirrorRemoved(const std::filesystem::path&, const std::filesystem::path& relative) {
    glimmer_storage_removed(relative.c_str());
}

} // namespace platform
