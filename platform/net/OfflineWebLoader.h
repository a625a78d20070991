#pragma once
#include "platform/net/WebLoader.h"

namespace platform {

// Used while no network is wanted: every request fails at once (reported on the loop, never inside get()).
class OfflineWebLoader : public WebLoader {
public:
    void get(const std::string& url, Done done) override;
    void setNetworkAvailable(bool) override {}
    bool networkAvailable() const override { return false; }
};

} // namespace platform
