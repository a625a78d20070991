#pragma once
#include <string>

// The text with its first character in upper case by the casing rules of `locale` (an ICU or POSIX locale name
// such as "tr_TR" or "de_DE.UTF-8"); the rest is left as it is. A text of one character or less is returned
// unchanged, and so is text that is not valid UTF-8.
//
// The first character gets its title-case form: the upper-case letter that starts a word, which is what a
// capital first letter means (Georgian keeps its letters, "ǆ" becomes "ǅ", Turkish "i" becomes "İ").
std::string UpperFirst(const std::string& text, const std::string& locale);
