/*
 * Sends one web request and reports whether any content came back. pending_ alone owns the report
 * and the loader's callback holds a weak reference, so dropping pending_ cancels it.
 */
#include "platform/net/NetworkMonitor.h"

#include "platform/net/WebLoader.h"

namespace platform {

NetworkMonitor::NetworkMonitor(std::string address) : address_(std::move(address)) {}

NetworkMonitor::~NetworkMonitor() { stop(); }

void NetworkMonitor::start(Report report) {
    if (started_) return;
    started_ = true;
    pending_ = std::make_shared<Pending>(Pending{std::move(report)});
    std::weak_ptr<Pending> weak = pending_;
    appWeb().get(address_, [weak](std::optional<std::string> content) {
        auto p = weak.lock();
        if (!p || !p->report) return;
        // Taken out first: the report may stop or destroy this monitor.
        auto deliver = std::move(p->report);
        p->report = nullptr;
        deliver(content.has_value());
    });
}

// started_ stays set, so a stopped monitor cannot be started again.
void NetworkMonitor::stop() { pending_.reset(); }

// Already false while the report itself runs.
bool NetworkMonitor::running() const { return pending_ && pending_->report; }

} // namespace platform
