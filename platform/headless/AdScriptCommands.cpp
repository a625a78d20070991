/*
 * Carries out scripted ad commands against the test ad network and lays that network's ad views
 * over a captured frame. Both entry points first look up the test extension in the runtime and
 * give up when a different one is installed. Reports are written to the output stream, while
 * errors come back as text.
 */
#include "platform/headless/AdScriptCommands.h"

#include <istream>
#include <ostream>

#include "platform/Runtime.h"
#include "platform/ads/TestAdExtension.h"
#include "platform/json/Json.h"

namespace platform::headless {

namespace {
// The pointer form of dynamic_cast yields null for another implementation, and both callers test
// for that.
TestAdExtension* testAds(Runtime& rt) { return dynamic_cast<TestAdExtension*>(&rt.ads()); }
} // namespace

std::string runAdCommand(Runtime& rt, std::istream& args, std::ostream& out) {
    TestAdExtension* ads = testAds(rt);
    if (!ads) return "ad commands need the test ad network";
    std::string what, how;
    // A missing word leaves its string empty, which is how "requests" and "state" are told from
    // forms with a second word. Words after the second are not read.
    args >> what >> how;
    // Turns the extension's yes or no into the result: empty when it acted, otherwise the given
    // reason.
    auto answer = [&](bool done, const std::string& none) { return done ? std::string() : none; };
    // The condition admits only two words, so comparing with "load" is enough to pass true for
    // "load" and false for "fail".
    if (what == "banner" && (how == "load" || how == "fail"))
        return answer(ads->answerBanner(how == "load"), "no banner request is waiting");
    if (what == "interstitial" && (how == "load" || how == "fail"))
        return answer(ads->answerInterstitial(how == "load"), "no interstitial request is waiting");
    if (what == "interstitial" && how == "dismiss")
        return answer(ads->dismissInterstitial(), "no interstitial shows");
    if (what == "consent" && (how == "yes" || how == "no"))
        return answer(ads->answerConsent(how == "yes"), "no consent form shows");
    if (what == "dialog" && (how == "update" || how == "later"))
        return answer(ads->answerServicesDialog(how == "update"), "no services dialog shows");
    if (what == "requests" && how.empty()) {
        for (const auto& r : ads->requests()) {
            json::Object o;
            o.str("kind", r.kind).num("at", double(r.at)).flag("childDirected", r.childDirected).str("adUnit", r.adUnit);
            out << o.text() << "\n";
        }
        return "";
    }
    if (what == "state" && how.empty()) {
        out << ads->stateJson() << "\n";
        return "";
    }
    return "ad needs banner load|fail, interstitial load|fail|dismiss, consent yes|no, dialog update|later, requests "
           "or state";
}

std::shared_ptr<Picture> withAdViews(Runtime& rt, const Picture& frame) {
    TestAdExtension* ads = testAds(rt);
    if (!ads) return nullptr;
    const auto layers = ads->overlay();
    if (layers.empty()) return nullptr;
    // The ads are painted on a copy, leaving the caller's frame unchanged, and the copy is made
    // only once there is something to paint.
    auto shot = frame.clone();
    paintAdOverlay(*shot, layers);
    return shot;
}

} // namespace platform::headless
