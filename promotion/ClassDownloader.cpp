#include "promotion/ClassDownloader.h"

#include "platform/Runtime.h"
#include "promotion/SeedCopy.h"
#include "startup/GlobalVarContainer.h"

ClassDownloader::ClassDownloader(std::string lib) : InnerLib(std::move(lib)) {
    setName("Downloader" + InnerLib);
    setMouseEnabled(false);
    // Its first act on the stage: the seed promotion folder in place (once per run, by the first downloader).
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [](platform::Event&) {
        if (!GlobalVarContainer::GotPromotionLib) CopyPromotionSeed();
    });
}
