#pragma once
// Runs a fuzz target briefly inside a test program, on deterministic inputs: the seed documents, mutations of them
// and plain random bytes. A target aborts on a broken invariant (and the sanitizer build stops at any memory or
// undefined-behaviour error), so a fault fails the test. Every folder with *_fuzz.cpp targets has a Fuzz_test.cpp
// that runs each of them through this driver; with clang and -DGLIMMER_FUZZ=ON each target is a libFuzzer program
// as well.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/TestRuntime.h"

namespace platform::testing {

using FuzzEntry = int (*)(const uint8_t*, size_t);

// Small edits that parsers of markup, numbers and lists stumble over.
inline std::string mutateFuzzInput(std::string s, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 8);
    static const std::string tokens[] = {"<", ">", "\"", "&", "&amp;", "%", "%u", "=", "/", "..", "<Settings ", "Num=\"",
                                         "</main>", "<Link Link=\"x\"/>", "\xEF\xBB\xBF", "-", "_", ",", std::string(1, '\0'),
                                         "9999999999999999999999", "|", "#", " ", "\t", "1e3", "\xFF", "\xC3"};
    for (int e = 0; e < edits; ++e) {
        const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 5) {
        case 0: // flip a byte
            if (!s.empty()) s[pos % s.size()] = static_cast<char>(rng());
            break;
        case 1: // insert a token
            s.insert(pos, tokens[rng() % std::size(tokens)]);
            break;
        case 2: // delete a run
            if (!s.empty()) s.erase(pos % s.size(), 1 + rng() % 16);
            break;
        case 3: // duplicate a run
            if (!s.empty()) {
                const size_t from = rng() % s.size();
                s.insert(pos, s.substr(from, 1 + rng() % 64));
            }
            break;
        default: // truncate
            s.resize(pos);
            break;
        }
    }
    return s;
}

// Feeds the seeds, the empty input and `rounds` further inputs to `entry` on a fresh headless runtime; `reset`
// runs first, to give the static holders their start values.
inline void runFuzzTarget(FuzzEntry entry, std::vector<std::string> seeds, int rounds, const std::function<void()>& reset = {}) {
    TestRuntime rt;
    if (reset) reset();
    std::mt19937 rng(20240611);
    seeds.push_back("");
    for (const auto& s : seeds) entry(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    for (int i = 0; i < rounds; ++i) {
        std::string input;
        if (i % 4 == 3) {
            input.resize(rng() % 512);
            for (auto& c : input) c = static_cast<char>(rng());
        } else {
            input = mutateFuzzInput(seeds[rng() % seeds.size()], rng);
        }
        entry(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
}

// A seed document of a fuzz target. A seed that is missing or empty fails the test: fuzzing from "" alone would still
// pass, and the seeds would vanish unnoticed.
inline std::string readFuzzSeed(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    if (!in.is_open()) ADD_FAILURE() << "seed file missing: " << p;
    else if (text.empty()) ADD_FAILURE() << "seed file empty: " << p;
    return text;
}

} // namespace platform::testing
