#pragma once
#include <string>
#include <string_view>

namespace platform::text {

// HTML text with every numeric character reference ("&#NN;", "&#xHH;", the ";" optional as in HTML) that names
// no character (zero, a surrogate, a number above U+10FFFF) written as "&#xFFFD;", as HTML reads it. Given to the
// HTML parser in place of the text: the parser turns numbers that overflow 32 bits into bytes that are not UTF-8,
// or drops the rest of the text after them.
std::string replaceNonCharacterReferences(std::string_view html);

} // namespace platform::text
