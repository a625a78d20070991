#include "platform/display/DamageRecord.h"

#include <algorithm>
#include <bit>

#include "platform/display/Invariant.h"

namespace platform {

void DamageScan::reset(size_t bands) {
    spans.assign(bands, PixelRect{});
    cost.assign(bands, 0.0);
    steps.resize(bands);
    for (auto& s : steps) s.clear();
    drawn.clear();
    known = 0;
}

void markBands(std::vector<PixelRect>& spans, const PixelRect& r, int bandRows) {
    if (r.empty()) return;
    const int last = static_cast<int>(spans.size()) - 1;
    for (int band = std::max(0, r.y0 / bandRows); band <= std::min(last, (r.y1 - 1) / bandRows); ++band) {
        PixelRect& span = spans[static_cast<size_t>(band)];
        span = span.united({r.x0, band * bandRows, r.x1, (band + 1) * bandRows});
    }
}

namespace {
size_t slotOf(uint64_t node, size_t mask) { return static_cast<size_t>((node * 0x9E3779B97F4A7C15ULL) >> 20) & mask; }
} // namespace

template <class Slot>
const Slot* DamageRecord::find(const std::vector<Slot>& table, uint64_t pass, uint64_t node) {
    if (table.empty()) return nullptr;
    const size_t mask = table.size() - 1;
    for (size_t i = slotOf(node, mask);; i = (i + 1) & mask) {
        const Slot& s = table[i];
        if (s.pass != pass) return nullptr;
        if (s.node == node) return &s;
    }
}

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

void DamageRecord::scan(const DrawList& list, size_t from, size_t to, DamageScan& out) const {
    // An object's steps follow each other in the list; together they make its signature and its place.
    const auto& ops = list.ops;
    const auto& last = drawn_[last_];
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
                const int rows = std::min(b.y1, (band + 1) * bandRows_) - std::max(b.y0, band * bandRows_);
                out.cost[static_cast<size_t>(band)] += static_cast<double>(b.width()) * rows;
                out.steps[static_cast<size_t>(band)].push_back(static_cast<int>(j));
            }
        }
        i = j;
        const Drawn* was = find(last, pass_, node);
        if (!was) {
            markBands(out.spans, bounds, bandRows_); // new here
        } else {
            ++out.known;
            if (was->signature != signature || was->bounds != bounds) {
                markBands(out.spans, was->bounds, bandRows_); // where it was
                markBands(out.spans, bounds, bandRows_);      // and where it is
            }
        }
        out.drawn.push_back({node, bounds, signature, was != nullptr});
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
    if (table.size() < 2 * entries || table.empty()) table.assign(std::bit_ceil(std::max<size_t>(256, 2 * entries)), Slot{});
}
} // namespace

void DamageRecord::update(const std::vector<DamageScan>& scans, size_t used, const std::vector<RecordedSubtree>& subtrees,
                          std::vector<PixelRect>& spans) {
    size_t objects = 0, known = 0;
    for (size_t k = 0; k < used; ++k) {
        objects += scans[k].drawn.size();
        known += scans[k].known;
    }
    const uint64_t pass = pass_ + 1;
    auto& now = drawn_[1 - last_];
    const auto& last = drawn_[last_];
    sizeFor(now, objects);
    size_t count = 0;
    for (size_t k = 0; k < used; ++k)
        for (const auto& d : scans[k].drawn) {
            bool fresh = false;
            Drawn& s = place(now, pass, d.node, fresh);
            if (fresh) {
                s.bounds = d.bounds;
                s.signature = d.signature;
                ++count;
                continue;
            }
            // Steps of one object apart from each other: not as the recorder records them.
            GLIMMER_INVARIANT(false, "an object's steps lie in one run of the list, so no object lies in two chunks");
            if (d.known) --known;
            markBands(spans, d.bounds, bandRows_);
            markBands(spans, s.bounds, bandRows_);
            if (const Drawn* was = find(last, pass_, d.node)) markBands(spans, was->bounds, bandRows_);
            s.bounds = s.bounds.united(d.bounds);
            s.signature = mixSignature(s.signature, d.signature);
        }
    auto& recorded = recorded_[1 - last_];
    sizeFor(recorded, subtrees.size());
    for (const auto& r : subtrees) {
        bool fresh = false;
        Recorded& s = place(recorded, pass, r.node, fresh);
        GLIMMER_INVARIANT(fresh, "an object is recorded once a frame");
        s.subtree = r;
    }
    // What was drawn last time and is no longer leaves its place to draw again.
    if (known < count_)
        for (const auto& s : last)
            if (s.pass == pass_ && !find(now, pass, s.node)) markBands(spans, s.bounds, bandRows_);
    pass_ = pass;
    last_ = 1 - last_;
    count_ = count;
}

} // namespace platform
