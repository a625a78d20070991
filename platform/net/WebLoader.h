#pragma once
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Queued HTTP GET. Every request reports completion exactly once, on the loop thread; the content is absent on
// any failure (no network, non-2xx status, timeout, body over the cap, TLS error, too many redirects).
class WebLoader {
public:
    using Done = std::function<void(std::optional<std::string>)>;
    virtual ~WebLoader() = default;
    virtual void get(const std::string& url, Done done) = 0;
    // What the loader sees of the network (headless: the script's network command; desktop: always on).
    virtual void setNetworkAvailable(bool on) = 0;
    virtual bool networkAvailable() const = 0;
};

// Percent-encodes a query value taken from outside data.
std::string urlEncode(const std::string& value);

// The installed runtime's web loader (the one the script's network command switches). Defined by the runtime's assembly (Runtime.cpp); aborts when
// no runtime is installed.
WebLoader& appWeb();

} // namespace platform
