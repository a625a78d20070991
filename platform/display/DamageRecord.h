#pragma once
#include <cstdint>
#include <vector>

#include "platform/display/DrawList.h"

namespace platform {

// What one chunk of the damage scan found, written only by the thread that scans the chunk: per band of the frame,
// the columns to draw again, the cost of its steps (the pixels they cover) and the steps themselves, in order; and
// per object whose steps it holds, what the object drew this frame.
struct DamageScan {
    struct Drawn {
        uint64_t node = 0;
        PixelRect bounds;
        uint64_t signature = 0;
        uint32_t first = 0; // its first step in the frame's list
        bool known = false; // the last frame drew it too
    };
    std::vector<PixelRect> spans;
    std::vector<double> cost;
    std::vector<std::vector<int>> steps;
    std::vector<Drawn> drawn;
    size_t known = 0;
    size_t inPlace = 0; // of those, found where the last frame's steps had them
    // Readies it for a frame of `bands` bands.
    void reset(size_t bands);
};

// What the recorder recorded of one object and everything in it: the steps [first, end) of the frame's list, on the
// path (the versions of the object and its parents) `path`. Only an object whose steps may be taken again while it
// does not change has one: none of them shows a shared slot's picture, a container's fills or a filter's result, which
// change without a change of the object.
struct RecordedSubtree {
    uint64_t node = 0, path = 0;
    uint32_t first = 0, end = 0;
};

// Adds `r` to the columns to draw again of every band of `bandRows` rows that it touches.
void markBands(std::vector<PixelRect>& spans, const PixelRect& r, int bandRows);

// The one record of what the renderer drew in its last frame: per object, by its stable id, the pixels its steps
// covered and their signature, and where its subtree's steps lie in the last frame's list. The frame's damage is
// where an object drew something else than the record says, where a new one drew and where one that vanished had
// drawn; an object that did not change since has its subtree's steps taken from the last frame, not recorded again.
//
// Recording and scanning read the record only, so chunks of the tree and of the list are done on all threads at
// once; the record then takes the frame's findings on the renderer's own thread.
class DamageRecord {
public:
    explicit DamageRecord(int bandRows) : bandRows_(bandRows) {}

    // Scans the steps [from, to) of `list` (which begins and ends between two objects' steps) into `out`.
    void scan(const DrawList& list, size_t from, size_t to, DamageScan& out) const;
    // Takes what the scans found as the record of this frame, and adds to `spans` where objects the last frame
    // drew and this one does not had been.
    // `subtrees`: what the recorder recorded of this frame's objects.
    void update(const std::vector<DamageScan>& scans, size_t used, const std::vector<RecordedSubtree>& subtrees,
                std::vector<PixelRect>& spans);
    // What the last frame recorded of `node` and everything in it (none: it must be recorded).
    const RecordedSubtree* recorded(uint64_t node) const;
    // Objects that drew in the last frame.
    size_t size() const { return drawn_[last_].size(); }

private:
    // Open addressing by id. A slot holds an entry while its pass number is the table's; one with an older number
    // counts as free, so no table is ever cleared.
    template <class Slot>
    static const Slot* find(const std::vector<Slot>& table, uint64_t pass, uint64_t node);
    template <class Slot>
    static Slot& place(std::vector<Slot>& table, uint64_t pass, uint64_t node, bool& fresh);
    // What the last frame drew, found for `node` whose steps begin at `first`: where the last frame's steps had it
    // (a frame mostly draws what the last drew, in the same order: the scan walks the record beside the list,
    // reading it in order), else through the index. `cursor` follows the scan through the record.
    const DamageScan::Drawn* lastDrawn(uint64_t node, uint32_t first, size_t& cursor, bool& inPlace) const;
    int bandRows_;
    // Per frame, what each object drew, in drawing order: the last frame's, and this one's, filled by update();
    // they swap each frame. An entry whose node is 0 is none (its object's steps were merged into another's).
    std::vector<DamageScan::Drawn> drawn_[2];
    // Object id -> its place in the record of the last frame. Made again only when the objects or their order
    // change: a frame that draws the same objects in the same order (most frames, whatever they change) keeps it.
    struct Index {
        uint64_t node = 0;
        uint64_t pass = 0;
        uint32_t at = 0;
    };
    std::vector<Index> index_;
    uint64_t indexPass_ = 0;
    // The subtrees the last frame recorded, and this one's; apart from the drawn objects: the recorder asks for
    // every object it meets, and in a busy frame most (those showing a slot's picture) have none, so the misses
    // probe a small table.
    struct Recorded {
        uint64_t node = 0;
        uint64_t pass = 0;
        RecordedSubtree subtree;
    };
    std::vector<Recorded> recorded_[2];
    int last_ = 0;
    uint64_t pass_ = 0; // the last frame's
};

} // namespace platform
