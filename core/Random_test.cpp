/*
 * Pins the generator's exact sequences, its seeding rules and its handling of limits and bad
 * arguments. Most tests record raw draws with draws(), seed again with the same number, and
 * compare what another operation yields with the recorded values. The generator is static and
 * shared by all the tests, so each one seeds or resets it before relying on its state.
 */
#include "core/Random.h"

#include <climits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/testing/TestRuntime.h"

namespace {

// Moves the shared generator forward by n steps, so calling it just to skip values is valid too.
std::vector<int32_t> draws(int n) {
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::nextInt());
    return out;
}

TEST(Random, SeedZeroGivesTheKnownSequence) {
    Random::RandomByNow(0);
    EXPECT_EQ(draws(3), (std::vector<int32_t>{1559595546, 1755192844, 1649316166}));
    EXPECT_EQ(Random::seed(), 0);
}

TEST(Random, ReseedingRestartsTheSequenceWhateverWasDrawn) {
    for (int32_t seed : {0, 1, -1, 12345, INT_MAX, INT_MIN}) {
        Random::RandomByNow(seed);
        // 200 draws go round the 55-slot table more than three times, so values written back by
        // earlier draws are compared as well.
        auto first = draws(200);
        // Leaves the indexes and table somewhere else, so that an incomplete reseed would show.
        draws(17);
        Random::nextNumber();
        Random::RandomByNow(seed);
        EXPECT_EQ(draws(200), first) << "seed " << seed;
        for (int32_t v : first) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 2147483646);
        }
    }
}

TEST(Random, SeedsDifferingOnlyInSignGiveTheSameSequence) {
    // The table starts from |seed|; INT_MIN takes its magnitude without overflowing.
    Random::RandomByNow(777);
    auto plus = draws(20);
    Random::RandomByNow(-777);
    EXPECT_EQ(draws(20), plus);
    Random::RandomByNow(INT_MIN);
    auto minSeq = draws(20);
    Random::RandomByNow(INT_MAX);
    // The two magnitudes differ by one, 2147483648 against 2147483647. Clamping the smaller seed
    // to INT_MAX would make the sequences equal and fail here.
    EXPECT_NE(draws(20), minSeq);
}

TEST(Random, FirstDrawSeedsFromTheClockOnce) {
    platform::testing::TestRuntime rt;
    Random::ResetForTests();
    const int64_t now = rt.rt().clock().now();
    const double first = Random::nextNumber();
    EXPECT_TRUE(Random::DidSeed);
    EXPECT_EQ(Random::seed(), static_cast<int32_t>(static_cast<uint32_t>(now)));
    // Moves the clock so that a second seeding would store a different number.
    rt.advance(5000);
    const int32_t second = Random::nextInt();
    EXPECT_EQ(Random::seed(), static_cast<int32_t>(static_cast<uint32_t>(now))) << "a later draw must not reseed";

    // Replaying from the recorded time must give both earlier results, which shows that the clock
    // value was the only input.
    Random::RandomByNow(static_cast<int32_t>(static_cast<uint32_t>(now)));
    EXPECT_EQ(Random::nextNumber(), first);
    EXPECT_EQ(Random::nextInt(), second);
}

TEST(Random, EveryDrawingOperationSeedsWhenUnseeded) {
    platform::testing::TestRuntime rt;
    std::vector<uint8_t> buf;
    const std::vector<std::function<void()>> ops = {
        [] { Random::nextNumber(); }, [] { Random::nextInt(); }, [] { Random::nextMax(10); },
        [] { Random::nextMinMax(1, 9); }, [&] { Random::nextBytes(&buf, 2); }};
    for (const auto& op : ops) {
        // Reset for each operation, or the first one would leave the generator seeded for the
        // rest.
        Random::ResetForTests();
        op();
        EXPECT_TRUE(Random::DidSeed);
    }
}

TEST(Random, DerivedOperationsFollowTheDraws) {
    constexpr double scale = 4.656612875245797e-10;
    Random::RandomByNow(99);
    // Each scalar operation below uses one draw and nextBytes one per byte, so raw[0] to raw[5]
    // are matched in order. Changing the order of the calls breaks the indexes.
    auto raw = draws(8);

    Random::RandomByNow(99);
    EXPECT_EQ(Random::nextNumber(), raw[0] * scale);
    EXPECT_EQ(Random::nextMax(1000), static_cast<int32_t>(raw[1] * scale * 1000));
    EXPECT_EQ(Random::nextMinMax(-50, 50), static_cast<int32_t>(raw[2] * scale * 100) - 50);
    // The existing 7 must still be first afterwards, since nextBytes appends instead of
    // overwriting.
    std::vector<uint8_t> buf = {7};
    Random::nextBytes(&buf, 3);
    EXPECT_EQ(buf, (std::vector<uint8_t>{7, static_cast<uint8_t>(raw[3] % 256), static_cast<uint8_t>(raw[4] % 256),
                                         static_cast<uint8_t>(raw[5] % 256)}));
}

TEST(Random, BoundaryArguments) {
    Random::RandomByNow(3);
    EXPECT_EQ(Random::nextMax(0), 0);
    EXPECT_EQ(Random::nextMinMax(5, 5), 5);
    // An empty range at the lowest value: the offset is 0, and adding INT_MIN must give it back
    // unchanged.
    EXPECT_EQ(Random::nextMinMax(INT_MIN, INT_MIN), INT_MIN);
    for (int i = 0; i < 10000; ++i) {
        const double x = Random::nextNumber();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        // A sample that reached 1 would make this 3, one past the last index of a three-element
        // list.
        ASSERT_LT(static_cast<int>(x * 3), 3);
    }
}

TEST(Random, FullRangeUsesTheLargeRangeSample) {
    Random::RandomByNow(5);
    auto raw = draws(3);
    int64_t v = raw[0];
    if (raw[1] % 2 == 0) v = -v;
    const double large = (static_cast<double>(v) + 2147483646.0) / 4294967293.0;
    // 4294967295 is INT_MAX - INT_MIN. The product is truncated in 64 bits before INT_MIN is
    // added, as nextMinMax does it.
    const int64_t expected = static_cast<int64_t>(large * 4294967295.0) + INT_MIN;

    Random::RandomByNow(5);
    EXPECT_EQ(Random::nextMinMax(INT_MIN, INT_MAX), expected);
    EXPECT_EQ(Random::nextInt(), raw[2]) << "the large-range sample takes exactly two draws";
}

TEST(Random, InvalidArgumentsRaiseWithTheirMessagesAndDrawNothing) {
    struct Case {
        std::function<void()> op;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[] { Random::nextMax(-1); }, "Argument \"maxValue\" must be positive."},
        {[] { Random::nextMinMax(2, 1); }, "Argument \"minValue\" must be less than or equal to \"maxValue\"."},
        {[] { Random::nextBytes(nullptr, 4); }, "Argument \"buffer\" cannot be null."},
    };
    for (const auto& c : cases) {
        // Reseeding with 0 makes the next draw a known number, so any draw taken by the failing
        // call would be noticed below.
        Random::RandomByNow(0);
        // Caught by hand instead of with EXPECT_THROW, because the message text is compared as
        // well.
        try {
            c.op();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(Random::nextInt(), 1559595546) << "state changed by " << c.message;
    }
}

TEST(Random, InvalidArgumentDoesNotSeedAnUnseededGenerator) {
    Random::ResetForTests();
    // The argument check comes before the clock seeding, so DidSeed must still be false after the
    // error.
    EXPECT_THROW(Random::nextMax(-5), std::invalid_argument);
    EXPECT_FALSE(Random::DidSeed);
}

} // namespace
