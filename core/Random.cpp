/*
 * Produces the random numbers from a static table of 55 values and two indexes that walk round it.
 * RandomByNow fills the table, and every public drawing method first makes sure that a seed is in
 * place, then draws through internalSample. Each draw changes the table, so the results depend on
 * the number and order of all draws made in the process.
 */
#include "core/Random.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "platform/Runtime.h"

int32_t Random::_seedArray[56] = {};
int32_t Random::_inext = 0;
int32_t Random::_inextp = 0;
int32_t Random::_seed = 0;
bool Random::DidSeed = false;

namespace {

// Signed 32-bit arithmetic with wrap-around, done on unsigned values so that overflow is defined.
int32_t wrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t wrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// The reciprocal of MBIG: a draw of 1559595546 becomes about 0.726.
constexpr double kScale = 4.656612875245797e-10;

} // namespace

// Rewrites slots 1 to 55 and both indexes, so nothing of the earlier state survives. Slot 0 takes
// no part in the generator.
void Random::RandomByNow(int32_t seed) {
    _seed = seed;
    // |seed| in 64 bits: -2147483648 has no 32-bit absolute value.
    const int64_t absSeed = std::llabs(static_cast<int64_t>(seed));
    // The difference always fits in 32 bits, though it may be negative: for -2147483648 it is
    // -1985680250.
    int32_t mj = static_cast<int32_t>(static_cast<int64_t>(MSEED) - absSeed);
    _seedArray[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so i from 1 to 54 reaches each of the slots 1 to 54 exactly
        // once, in the order 21, 42, 8 and so on.
        const int ii = (21 * i) % 55;
        _seedArray[ii] = mk;
        mk = wrapSub(mj, mk);
        // Brings a negative difference back into range. With seed 0, slot 21 gets 1, slot 42 gets
        // 161803397, and 1 - 161803397 + MBIG puts 1985680251 into slot 8.
        if (mk < 0) mk = wrapAdd(mk, MBIG);
        mj = _seedArray[ii];
    }
    for (int round = 0; round < 4; ++round) {
        for (int k = 1; k < 56; ++k) {
            // The partner lies 31 slots ahead, wrapping from 55 to 1: slot 1 uses slot 32, and
            // slot 25 uses slot 1, which this pass has already changed. The order of the loop is
            // therefore part of the result.
            _seedArray[k] = wrapSub(_seedArray[k], _seedArray[1 + (k + 30) % 55]);
            if (_seedArray[k] < 0) _seedArray[k] = wrapAdd(_seedArray[k], MBIG);
        }
    }
    // Both indexes are advanced before use, so the first draw subtracts slot 22 from slot 1.
    _inext = 0;
    _inextp = 21;
    DidSeed = true;
}

// Does nothing once a seed is set, whether by the clock or by an explicit RandomByNow, so a chosen
// sequence is not disturbed.
void Random::seedFromClockIfNeeded() {
    if (DidSeed) return;
    int64_t now = 0;
    if (platform::hasRuntime()) {
        now = platform::runtime().clock().now();
    } else {
        // Without a runtime the system clock in milliseconds serves instead.
        now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    // The low 32 bits read as two's complement.
    RandomByNow(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(now))));
}

int32_t Random::internalSample() {
    if (++_inext >= 56) _inext = 1;
    if (++_inextp >= 56) _inextp = 1;
    int32_t v = wrapSub(_seedArray[_inext], _seedArray[_inextp]);
    if (v < 0) v = wrapAdd(v, MBIG);
    // The result replaces the value it came from, which feeds it into later draws: slot 1, written
    // by the first draw, is subtracted in the 35th.
    _seedArray[_inext] = v;
    return v;
}

double Random::sample() { return internalSample() * kScale; }

// Takes two draws, the second only for the sign. Draws of 1559595546 and 1755192844 give
// -1559595546, since the second is even; shifted and divided, that is about 0.137.
double Random::largeRangeSample() {
    int64_t v = internalSample();
    if (internalSample() % 2 == 0) v = -v;
    return (static_cast<double>(v) + 2147483646.0) / 4294967293.0;
}

double Random::nextNumber() {
    seedFromClockIfNeeded();
    return sample();
}

int32_t Random::nextInt() {
    seedFromClockIfNeeded();
    return internalSample();
}

int32_t Random::nextMax(int32_t maxValue) {
    // Checked before seeding, so a rejected call neither seeds nor draws. A maxValue of 0 is
    // accepted and still uses up one draw.
    if (maxValue < 0) throw std::invalid_argument("Argument \"maxValue\" must be positive.");
    seedFromClockIfNeeded();
    return static_cast<int32_t>(sample() * maxValue);
}

int32_t Random::nextMinMax(int32_t minValue, int32_t maxValue) {
    if (minValue > maxValue) throw std::invalid_argument("Argument \"minValue\" must be less than or equal to \"maxValue\".");
    seedFromClockIfNeeded();
    const double range = static_cast<double>(maxValue) - static_cast<double>(minValue);
    // The offset is truncated while it is still non-negative, and only then is minValue added.
    // With -50, 50 and a sample of 0.726 the offset is 72 and the result 22.
    if (range <= MBIG) return static_cast<int32_t>(static_cast<int64_t>(sample() * range) + minValue);
    // A range above MBIG has more values than one draw can tell apart, hence the two-draw sample.
    // The sum is formed in 64 bits because the offset alone can exceed 32.
    return static_cast<int32_t>(static_cast<int64_t>(largeRangeSample() * range) + minValue);
}

void Random::nextBytes(std::vector<uint8_t>* buffer, int32_t length) {
    if (buffer == nullptr) throw std::invalid_argument("Argument \"buffer\" cannot be null.");
    seedFromClockIfNeeded();
    // One draw per byte: 1559595546 gives 26. A length of zero or less appends nothing, though the
    // generator has been seeded by then.
    for (int32_t i = 0; i < length; ++i) buffer->push_back(static_cast<uint8_t>(internalSample() % 256));
}

void Random::ResetForTests() {
    for (auto& v : _seedArray) v = 0;
    _inext = _inextp = _seed = 0;
    DidSeed = false;
}
