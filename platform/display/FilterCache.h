#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace platform {

class Picture;

// Filter results kept between passes, by the stable id of the object they belong to and the signature of what it
// drew: an outline that did not change is not blurred again. Used by the recorder on the renderer's own thread
// only (an object with filters is never thread-safe to record).
class FilterCache {
public:
    std::shared_ptr<Picture> find(uint64_t node, uint64_t signature, int& ox, int& oy);
    void store(uint64_t node, uint64_t signature, std::shared_ptr<Picture> result, int ox, int oy);
    // Results not used by this pass go: what is no longer drawn keeps no memory.
    void endPass();
    // Results made (not found) so far.
    uint64_t made() const { return made_; }

private:
    struct Entry {
        uint64_t signature;
        std::shared_ptr<Picture> result;
        int ox, oy;
        bool used;
    };
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t made_ = 0;
};

} // namespace platform
