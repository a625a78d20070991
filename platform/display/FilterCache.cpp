/*
 * Holds one filter result per node: a caller tries `find`, hands a fresh result to `store` on a
 * miss, and ends the pass with `endPass`.
 */
#include "platform/display/FilterCache.h"

#include "platform/raster/Picture.h"

namespace platform {

std::shared_ptr<Picture> FilterCache::find(uint64_t node, uint64_t signature, int& ox, int& oy) {
    auto it = entries_.find(node);
    if (it == entries_.end() || it->second.signature != signature) return nullptr;
    it->second.used = true;
    ox = it->second.ox;
    oy = it->second.oy;
    return it->second.result;
}

void FilterCache::store(uint64_t node, uint64_t signature, std::shared_ptr<Picture> result, int ox, int oy) {
    ++made_;
    entries_[node] = Entry{signature, std::move(result), ox, oy, true};
}

void FilterCache::endPass() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Survivors lose their mark, so each must be found or stored again to outlast the next
        // pass.
        if (!it->second.used) it = entries_.erase(it);
        else (it++)->second.used = false;
    }
}

} // namespace platform
