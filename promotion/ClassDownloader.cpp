#include "promotion/ClassDownloader.h"

#include "platform/Runtime.h"
#include "promotion/SeedCopy.h"
#include "core/GlobalVarContainer.h"

ClassDownloader::ClassDownloader(std::string lib) : InnerLib(std::move(lib)) {
    setName("Downloader" + InnerLib);
    setMouseEnabled(false);
    // Its first acts on the stage: the folders of older promotion versions go, and the seed promotion folder is put
    // in place (which does nothing once the promotion tree exists).
    connections_ += addEventListener(platform::events::ADDED_TO_STAGE, [](platform::Event&) {
        auto& storage = platform::runtime().storage();
        for (const char* old : {"Promotion", "PromotionAddr"}) {
            const auto dir = storage.inStorage(old);
            if (storage.exists(dir)) storage.removeInBackground(dir);
        }
        CopyPromotionSeed();
    });
}
