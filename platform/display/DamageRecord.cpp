/*
 * Finds which parts of a frame must be painted again by comparing what each object draws now with
 * what it drew in the last frame. Each scan reads the shared record and fills its own DamageScan
 * from one chunk of the step list. Once the scans are done, update() joins their findings in list
 * order, adds the places of vanished objects and makes this frame the one the next scans compare
 * with. Ids are looked up in hash tables whose old entries expire by pass number.
 */
#include "platform/display/DamageRecord.h"

#include <algorithm>
#include <bit>

#include "platform/display/Invariant.h"

namespace platform {

void DamageScan::reset(size_t bands) {
    spans.assign(bands, PixelRect{});
    cost.assign(bands, 0.0);
    steps.resize(bands);
    // Cleared one by one, not assigned anew, so each band's list keeps its memory for the next
    // frame.
    for (auto& s : steps) s.clear();
    drawn.clear();
    known = 0;
    inPlace = 0;
}

void markBands(std::vector<PixelRect>& spans, const PixelRect& r, int bandRows) {
    if (r.empty()) return;
    const int last = static_cast<int>(spans.size()) - 1;
    // y1 is exclusive, so the last row is y1 - 1: with bands of 64 rows, rows 60 to 129 touch
    // bands 0 to 2. The limits keep a rectangle that reaches past the frame within the bands there
    // are.
    for (int band = std::max(0, r.y0 / bandRows); band <= std::min(last, (r.y1 - 1) / bandRows); ++band) {
        PixelRect& span = spans[static_cast<size_t>(band)];
        // Only columns are kept exact: columns 10 to 20 and 50 to 60 in one band give a single
        // span of 10 to 60, the gap included.
        span = span.united({r.x0, band * bandRows, r.x1, (band + 1) * bandRows});
    }
}

namespace {
// The mask works as a remainder only because sizeFor() makes each table's size a power of two.
size_t slotOf(uint64_t node, size_t mask) { return static_cast<size_t>((node * 0x9E3779B97F4A7C15ULL) >> 20) & mask; }
} // namespace

template <class Slot>
const Slot* DamageRecord::find(const std::vector<Slot>& table, uint64_t pass, uint64_t node) {
    if (table.empty()) return nullptr;
    const size_t mask = table.size() - 1;
    for (size_t i = slotOf(node, mask);; i = (i + 1) & mask) {
        const Slot& s = table[i];
        // place() takes the first slot of another pass and nothing is removed within a pass, so
        // the entry can't lie further on. Tables at most half full make sure the probe meets such
        // a slot.
        if (s.pass != pass) return nullptr;
        if (s.node == node) return &s;
    }
}

// The table must have been sized first. When `fresh` is set, the slot's other fields still hold an
// older pass's values and the caller must fill them.
template <class Slot>
Slot& DamageRecord::place(std::vector<Slot>& table, uint64_t pass, uint64_t node, bool& fresh) {
    const size_t mask = table.size() - 1;
    for (size_t i = slotOf(node, mask);; i = (i + 1) & mask) {
        Slot& s = table[i];
        if (s.pass != pass) {
            s.node = node;
            s.pass = pass;
            fresh = true;
            return s;
        }
        if (s.node == node) {
            fresh = false;
            return s;
        }
    }
}

// The cursor only moves forward, so a scan must ask with rising `first`. An object whose steps
// begin elsewhere than last time, as after one inserted before it, is found through the index.
const DamageScan::Drawn* DamageRecord::lastDrawn(uint64_t node, uint32_t first, size_t& cursor, bool& inPlace) const {
    const auto& last = drawn_[last_];
    while (cursor < last.size() && last[cursor].first < first) ++cursor;
    inPlace = cursor < last.size() && last[cursor].first == first && last[cursor].node == node;
    if (inPlace) return &last[cursor];
    const Index* at = find(index_, indexPass_, node);
    return at ? &last[at->at] : nullptr;
}

void DamageRecord::scan(const DrawList& list, size_t from, size_t to, DamageScan& out) const {
    // An object's steps follow each other in the list; together they make its signature and its place.
    const auto& ops = list.ops;
    const auto& last = drawn_[last_];
    // A chunk may begin anywhere in the list, so its cursor starts at the first entry at or after
    // `from`. This needs the record sorted by `first`.
    size_t cursor = static_cast<size_t>(
        std::lower_bound(last.begin(), last.end(), from, [](const DamageScan::Drawn& d, size_t f) { return d.first < f; }) -
        last.begin());
    const int lastBand = static_cast<int>(out.cost.size()) - 1;
    for (size_t i = from; i < to;) {
        const uint64_t node = ops[i].node;
        uint64_t signature = 0;
        PixelRect bounds;
        size_t j = i;
        for (; j < to && ops[j].node == node; ++j) {
            const PixelRect& b = ops[j].bounds;
            signature = mixSignature(signature, ops[j].signature);
            bounds = bounds.united(b);
            for (int band = std::max(0, b.y0 / bandRows_); band <= std::min(lastBand, (b.y1 - 1) / bandRows_); ++band) {
                // Only the rows within this band count: a step 10 wide on rows 60 to 130, with
                // bands of 64 rows, costs 40, 640 and 20 in bands 0, 1 and 2.
                const int rows = std::min(b.y1, (band + 1) * bandRows_) - std::max(b.y0, band * bandRows_);
                out.cost[static_cast<size_t>(band)] += static_cast<double>(b.width()) * rows;
                out.steps[static_cast<size_t>(band)].push_back(static_cast<int>(j));
            }
        }
        bool inPlace = false;
        const DamageScan::Drawn* was = lastDrawn(node, static_cast<uint32_t>(i), cursor, inPlace);
        if (!was) {
            markBands(out.spans, bounds, bandRows_); // new here
        } else {
            ++out.known;
            if (inPlace) ++out.inPlace;
            if (was->signature != signature || was->bounds != bounds) {
                markBands(out.spans, was->bounds, bandRows_); // where it was
                markBands(out.spans, bounds, bandRows_);      // and where it is
            }
        }
        // Unchanged objects are stored too, as this becomes the whole record for the next frame.
        out.drawn.push_back({node, bounds, signature, static_cast<uint32_t>(i), was != nullptr});
        i = j;
    }
}

const RecordedSubtree* DamageRecord::recorded(uint64_t node) const {
    const Recorded* s = find(recorded_[last_], pass_, node);
    return s ? &s->subtree : nullptr;
}

namespace {
// A table for `entries` entries, at most half full; one that is large enough stays as it is.
template <class Slot>
void sizeFor(std::vector<Slot>& table, size_t entries) {
    // For 200 entries the size is 512. A new slot's pass is 0, which no live table uses, so it
    // counts as free.
    if (table.size() < 2 * entries || table.empty()) table.assign(std::bit_ceil(std::max<size_t>(256, 2 * entries)), Slot{});
}
} // namespace

// Reads the first `used` scans, which must be in list order to keep the joined record sorted.
// Their own spans are not added here.
void DamageRecord::update(const std::vector<DamageScan>& scans, size_t used, const std::vector<RecordedSubtree>& subtrees,
                          std::vector<PixelRect>& spans) {
    size_t objects = 0, known = 0, inPlace = 0;
    for (size_t k = 0; k < used; ++k) {
        objects += scans[k].drawn.size();
        known += scans[k].known;
        inPlace += scans[k].inPlace;
    }
    const uint64_t pass = pass_ + 1;
    const auto& last = drawn_[last_];
    auto& now = drawn_[1 - last_];
    now.clear();
    now.reserve(objects);
    for (size_t k = 0; k < used; ++k) now.insert(now.end(), scans[k].drawn.begin(), scans[k].drawn.end());
    // Every object where the last frame had it, and no other: the same objects in the same order, so the index
    // still tells each one's place. Else it is made again, and what the last frame drew and this one does not
    // leaves its place to draw again.
    if (inPlace != objects || objects != last.size()) {
        ++indexPass_;
        sizeFor(index_, objects);
        for (size_t k = 0; k < now.size(); ++k) {
            bool fresh = false;
            Index& s = place(index_, indexPass_, now[k].node, fresh);
            if (fresh) {
                s.at = static_cast<uint32_t>(k);
                continue;
            }
            // Steps of one object apart from each other: not as the recorder records them. Drawn again whole,
            // kept as one entry.
            GLIMMER_INVARIANT(false, "an object's steps lie in one run of the list, so no object lies in two chunks");
            auto& first = now[s.at];
            // Each run of the object counted as known. Counting it once keeps the test below from
            // missing a vanished object.
            if (now[k].known) --known;
            markBands(spans, now[k].bounds, bandRows_);
            markBands(spans, first.bounds, bandRows_);
            first.bounds = first.bounds.united(now[k].bounds);
            first.signature = mixSignature(first.signature, now[k].signature);
            now[k].node = 0;
        }
        // If as many objects were known as the last frame had entries, none vanished and the walk
        // is spared.
        if (known < last.size())
            for (const auto& d : last)
                if (d.node != 0 && !find(index_, indexPass_, d.node)) markBands(spans, d.bounds, bandRows_);
    }
    auto& recorded = recorded_[1 - last_];
    sizeFor(recorded, subtrees.size());
    for (const auto& r : subtrees) {
        bool fresh = false;
        Recorded& s = place(recorded, pass, r.node, fresh);
        GLIMMER_INVARIANT(fresh, "an object is recorded once a frame");
        s.subtree = r;
    }
    // Moved on last, since everything above still needs the previous frame's record; from here
    // recorded() finds the new table's entries.
    pass_ = pass;
    last_ = 1 - last_;
}

} // namespace platform
