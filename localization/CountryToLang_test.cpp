/*
 * Checks the table through its one function: exact rows, including both ends of the scan, then a
 * list with a repeat, then inputs that must match nothing.
 */
#include "localization/CountryToLang.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

TEST(CountryToLang, GivesTheRowOfTheCountry) {
    EXPECT_EQ(CountryToLang("us"), "en,es");
    EXPECT_EQ(CountryToLang("il"), "iw,en,ar,ru");
    EXPECT_EQ(CountryToLang("cn"), "zh-cn");
    EXPECT_EQ(CountryToLang("af"), "fa");  // first row
    EXPECT_EQ(CountryToLang("zw"), "en,sn,nd");  // last row
    EXPECT_EQ(CountryToLang("xk"), "sq,sr,bs,tr");
}

TEST(CountryToLang, IndiaNamesSeventeenLanguagesWithSindhiTwice) {
    std::vector<std::string> codes;
    std::stringstream in(CountryToLang("in"));
    for (std::string c; std::getline(in, c, ',');) codes.push_back(c);
    ASSERT_EQ(codes.size(), 17u);
    EXPECT_EQ(codes.front(), "hi");
    EXPECT_EQ(codes[15], "sd");
    EXPECT_EQ(codes[16], "sd");
}

TEST(CountryToLang, AnythingElseGivesTheEmptyText) {
    // Besides "zz" and the empty text, these are near misses of "us": they would start to match if
    // the lookup folded case, trimmed whitespace or compared prefixes.
    for (const char* code : {"US", "Us", "zz", "", " us", "us\n", "usa", "u"}) {
        EXPECT_EQ(CountryToLang(code), "") << '"' << code << '"';
    }
}

} // namespace
