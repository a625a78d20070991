// A line of a headless script: the reader never throws, leaves no blank or comment inside a word, and every number
// it accepts is plain decimal text within its bound.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/headless/ScriptLine.h"
#include "platform/testing/FuzzSupport.h"

using namespace platform::headless;
using platform::testing::fuzzCheck;

// Entry point that libFuzzer calls with arbitrary bytes; they become one script line, whose split
// and numbers are checked against the rules of the reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = platform::testing::fuzzText(data, size);
    const ScriptLine line = splitScriptLine(text);
    fuzzCheck(!line.command.empty() || line.args.empty(), "arguments without a command");
    std::vector<std::string> words = line.args;
    // The command joins the arguments so that one loop checks them all; the order of the words
    // does not matter.
    if (!line.command.empty()) words.push_back(line.command);
    for (const auto& w : words) {
        fuzzCheck(!w.empty(), "empty word");
        fuzzCheck(w.find_first_of(" \t\r#") == std::string::npos, "blank or comment inside a word");
        // Each word goes through all three parsers, whatever its command, since a refusal is a
        // valid answer and only accepted values are checked.
        if (auto ms = parseWaitMs(w)) {
            fuzzCheck(*ms >= 0 && *ms <= kMaxWaitMs, "wait out of bounds");
            fuzzCheck(w.find_first_not_of("0123456789") == std::string::npos, "wait that is not plain digits");
        }
        if (auto id = parseFingerId(w)) {
            fuzzCheck(*id >= 0 && *id <= kMaxFingerId, "finger number out of bounds");
            fuzzCheck(w.find_first_not_of("0123456789") == std::string::npos, "finger number that is not plain digits");
        }
        if (auto c = parseCoordinate(w)) {
            fuzzCheck(std::isfinite(*c) && std::abs(*c) <= kMaxCoordinate, "coordinate out of bounds");
            // Checks the characters, not their order: it catches an accepted exponent, "inf" or
            // "nan", but would let "1-2" pass.
            fuzzCheck(w.find_first_not_of("-.0123456789") == std::string::npos, "coordinate that is not plain decimal");
        }
    }
    return 0;
}
