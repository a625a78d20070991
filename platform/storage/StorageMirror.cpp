/*
 * Both hooks are empty, so reporting a storage change here costs nothing.
 */
#include "platform/storage/StorageMirror.h"

namespace platform {

void mirrorReplaced(const std::filesystem::path&, const std::filesystem::path&) {}
void mirrorRemoved(const std::filesystem::path&, const std::filesystem::path&) {}

} // namespace platform
