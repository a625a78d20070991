#pragma once
#include <string>
#include <string_view>

// Addresses of the promotion server. Every address is built from parts joined by ServerSeperator; B, the base of
// a channel, is ServerPath / MarketName / channel.
namespace server_address {

// A query value as the server is sent it: the characters that would change the structure of the query ("&", "#",
// "%", "+", space, control and non-ASCII bytes) are percent-encoded, every other character (the commas of a
// keyword list among them) goes as it is, so what the server decodes is the value itself.
std::string QueryValue(std::string_view value);
// A relative path from the server's screens list, put after B: the same characters are encoded, and "?" too, so
// the line stays one path.
std::string PathLine(std::string_view line);

// post_country, post_lang, post_inner, post_appNum, post_keyword and post_version, in that order.
std::string BasicParameters(const std::string& country, const std::string& language, const std::string& channel,
                            const std::string& appID, const std::string& keywords, const std::string& protocolVersion);

} // namespace server_address
