#pragma once
#include <cstdint>
#include <vector>

// The app's one source of random numbers: Knuth's subtractive generator (55 values, each new one the difference
// of two earlier ones modulo 2^31 - 1). Process-wide static state, seeded from the clock on first use. All table
// arithmetic is signed 32-bit with two's-complement wrap-around, so a given seed gives the same sequence
// everywhere.
class Random {
public:
    static constexpr int32_t MBIG = 2147483647;
    static constexpr int32_t MSEED = 161803398;

    // Seeds the generator; the same seed always gives the same sequence, whatever was drawn before.
    static void RandomByNow(int32_t seed);
    // The seed last given.
    static int32_t seed() { return _seed; }

    // A real number in [0, 1).
    static double nextNumber();
    // An integer in 0 .. 2147483646.
    static int32_t nextInt();
    // An integer in 0 .. maxValue - 1 (0 when maxValue is 0); invalid_argument when maxValue < 0.
    static int32_t nextMax(int32_t maxValue);
    // An integer in minValue .. maxValue - 1 (minValue when equal); invalid_argument when minValue > maxValue.
    static int32_t nextMinMax(int32_t minValue, int32_t maxValue);
    // Appends `length` random bytes to the buffer; invalid_argument when the buffer is absent.
    static void nextBytes(std::vector<uint8_t>* buffer, int32_t length);

    static bool DidSeed;

    // Back to the unseeded start state (tests).
    static void ResetForTests();

private:
    static void seedFromClockIfNeeded();
    static int32_t internalSample();
    static double sample();
    static double largeRangeSample();

    static int32_t _seedArray[56];
    static int32_t _inext;
    static int32_t _inextp;
    static int32_t _seed;
};
