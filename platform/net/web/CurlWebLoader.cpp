// The browser build has no curl and, in this version, no network: the loader that the runtime makes for the real
// web answers every request as the offline one does, at once and on the loop.
#include "platform/net/CurlWebLoader.h"

#include "platform/loop/Loop.h"

namespace platform {

struct CurlWebLoader::Request {};

CurlWebLoader::CurlWebLoader(bool) : network_(false) {}

CurlWebLoader::~CurlWebLoader() = default;

void CurlWebLoader::get(const std::string&, Done done) {
    appLoop().post([done = std::move(done)] { done(std::nullopt); });
}

void CurlWebLoader::run() {}

} // namespace platform
