#include "promotion/ClassDownloader.h"

ClassDownloader::ClassDownloader(std::string lib) : InnerLib(std::move(lib)) {
    setName("Downloader" + InnerLib);
    setMouseEnabled(false);
}
