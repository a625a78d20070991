/*
 * Tests where saved pictures go, how they are named and how they are listed again. The fixture
 * sets HOME, the config variable and the time zone before each test body runs, because the folder
 * and the names depend on the process environment. The naming test writes real PNG files one after
 * the other, since the second name depends on the first file being there. The listing test uses
 * files of one byte, so only their names can decide what is listed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "gallery/SavedPictures.h"
#include "platform/raster/Picture.h"
#include "platform/storage/PictureFile.h"
#include "platform/testing/TestRuntime.h"

namespace fs = std::filesystem;

namespace {
struct SavedPicturesTest : ::testing::Test {
    // Stays the first member: `home` and `storage` are initialised from it, and members are
    // initialised in the order of their declaration.
    platform::testing::TestRuntime rt;
    fs::path home = rt.storageDir() / "home";
    fs::path storage = rt.storageDir() / "storage";
    void SetUp() override {
        fs::create_directories(home / ".config");
        setenv("HOME", home.c_str(), 1);
        // A value inherited from the developer's shell would move the search for user-dirs.dirs
        // away from home/.config, where the cases write it.
        unsetenv("XDG_CONFIG_HOME");
        // File names carry local time, so a fixed zone makes the expected names the same on every
        // machine. tzset makes the C library take up the new TZ.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // The temporary stream is closed at the end of its statement, so the file is complete before a
    // caller asks for the pictures folder.
    void userDirs(const std::string& text, const fs::path& config) {
        fs::create_directories(config);
        std::ofstream(config / "user-dirs.dirs") << text;
    }
};
} // namespace

TEST_F(SavedPicturesTest, PicturesFolderIsReadFromUserDirsAsXdgUserDirReadsIt) {
    struct Case {
        const char* file; // nullptr: no user-dirs.dirs at all
        fs::path expected;
    } cases[] = {
        {nullptr, storage},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", home / "Pictures" / "Glimmer"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/family pictures\"\n", "/srv/family pictures/Glimmer"},
        {"# XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder" / "Glimmer"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", storage}, // the home folder itself means none
        {"XDG_PICTURES_DIR=\"$HOME\"\n", storage},
        {"XDG_PICTURES_DIR=relative/path\n", storage},
        {"XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", storage}, // a shell fragment is read, never run
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", storage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        // Takes away the file of the case before; removing one that is not there is no error.
        fs::remove(home / ".config" / "user-dirs.dirs");
        if (c.file) userDirs(c.file, home / ".config");
        EXPECT_EQ(picturesFolder(storage), c.expected);
    }
    // XDG_CONFIG_HOME says where the file is.
    userDirs("XDG_PICTURES_DIR=\"$HOME/Elsewhere\"\n", rt.storageDir() / "config");
    // The last case left a file in home/.config without a pictures entry, which would give
    // `storage`. The expected "Elsewhere" can therefore only come from the folder named here.
    setenv("XDG_CONFIG_HOME", (rt.storageDir() / "config").c_str(), 1);
    EXPECT_EQ(picturesFolder(storage), home / "Elsewhere" / "Glimmer");
}

TEST_F(SavedPicturesTest, PicturesAreNamedByDateAndTimeWithoutReplacingAnEarlierOne) {
    // 3723000 ms are 3723 s, which is 1 h, 2 min and 3 s after the midnight that begins 2026.
    EXPECT_EQ(pictureFileName(1767225600000 + 3723000), "Glimmer 2026-01-01 01-02-03.png");
    std::string error;
    const fs::path folder = home / "Pictures" / "Glimmer";
    const int64_t now = 1767225600000;
    const fs::path first = newPictureFile(rt.storage(), folder, now);
    ASSERT_TRUE(platform::writePictureFile(rt.storage(), *platform::Picture::create(4, 3, 0xFF336699), first, error)) << error;
    // 400 ms later is still the same second, so the time alone would give the first name again.
    // The first picture is already written, which is what makes that name taken.
    const fs::path second = newPictureFile(rt.storage(), folder, now + 400);
    ASSERT_TRUE(platform::writePictureFile(rt.storage(), *platform::Picture::create(4, 3, 0xFFFF0000), second, error)) << error;
    EXPECT_EQ(first.filename(), "Glimmer 2026-01-01 00-00-00.png");
    EXPECT_EQ(second.filename(), "Glimmer 2026-01-01 00-00-00 (2).png");
    std::ifstream in(first, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto back = platform::Picture::decodePng(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(back->getPixel32(2, 1), 0xFF336699u) << "the first picture was not replaced";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "no temporary file left";
}

TEST_F(SavedPicturesTest, SavedPicturesAreListedNewestFirstAndOnlyThoseTheAppNamed) {
    const fs::path folder = rt.storageDir() / "pictures";
    fs::create_directories(folder);
    for (const char* name : {"Glimmer 2026-01-01 00-00-00.png", "Glimmer 2026-01-01 00-00-00 (2).png",
                             "Glimmer 2026-01-01 00-00-00 (10).png", "Glimmer 2025-12-31 23-59-59.png",
                             "Glimmer 2026-01-01 00-00-00.kept", "holiday.png", "Glimmer 2026-01-0x 00-00-00.png",
                             "Glimmer 2026-01-01 00-00-00 (x).png", "Glimmer 2026-01-01 00-00-00.png.tmp123"})
        std::ofstream(folder / name) << "x";
    std::vector<std::string> names;
    for (const auto& p : savedPictures(rt.storage(), folder)) names.push_back(p.filename().string());
    // Four of the nine names fit. Within one second a higher number is newer and the plain name is
    // the oldest. The numbers are compared as numbers: in descending text order "(2)" would come
    // before "(10)".
    EXPECT_EQ(names, (std::vector<std::string>{"Glimmer 2026-01-01 00-00-00 (10).png", "Glimmer 2026-01-01 00-00-00 (2).png",
                                               "Glimmer 2026-01-01 00-00-00.png", "Glimmer 2025-12-31 23-59-59.png"}));
    EXPECT_EQ(pictureModelFile(folder / "Glimmer 2026-01-01 00-00-00 (2).png"), folder / "Glimmer 2026-01-01 00-00-00 (2).kept");
    // A folder that does not exist counts as one without pictures.
    EXPECT_TRUE(savedPictures(rt.storage(), folder / "none").empty());
}
