#pragma once
#include <string>

// The languages of a country as "en,es" (most likely first), for a lower-case country code; the empty text when
// the table has no row for it. The match is exact and case-sensitive: callers lower-case first.
std::string CountryToLang(const std::string& Country);
