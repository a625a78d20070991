/*
 * Drives the storage class against a real folder on disk and checks the outcome through its own
 * calls, through the filesystem library directly, or both. Each storage test builds its own
 * headless runtime, so none sees files left by another. Link tests plant symbolic links to a
 * folder outside the storage and compare that folder's listing before and after. Background
 * deletions report through the loop, so those tests must call settle before they look at results,
 * except the one that closes the runtime with work still queued.
 */
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/TestRuntime.h"

#include <thread>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Linux lists one directory per thread under /proc/self/task, so counting the entries gives the
// number of live threads, the main one included.
int threadsOfThisProcess() {
    int n = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/task")) {
        (void)e;
        ++n;
    }
    return n;
}

// A folder outside the storage folder that must survive whatever the app does with links to it.
struct OutsideFolder {
    // The process id separates test programs running at the same time, and the random part
    // separates several folders made within one process.
    OutsideFolder() : dir(fs::temp_directory_path() / ("glimmer-outside-" + std::to_string(getpid()) + "-" + std::to_string(rand()))) {
        fs::create_directories(dir / "sub");
        std::ofstream(dir / "stats.txt") << "7";
        std::ofstream(dir / "a.png") << "png";
        std::ofstream(dir / "sub" / "b.png") << "png";
    }
    ~OutsideFolder() { fs::remove_all(dir); }
    // Relative paths of files and folders, sorted because directory iteration has no set order, so
    // two calls compare equal when nothing was added or removed. An untouched folder gives
    // "a.png", "stats.txt", "sub", "sub/b.png". Contents are not covered; tests read stats.txt for
    // that.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir)) out.push_back(fs::relative(e.path(), dir).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir;
};

// A promotion tree with links to the outside folder where a hostile hand may put them: a campaign folder
// (PromotionNew/Aff/0001), a channel folder (PromotionNew/Self) and a file (PromotionNew/Aff/stats.txt).
struct LinkedTree {
    // The real folder Aff comes first: creating it also creates PromotionNew, which must exist
    // before the Self link can be placed in it. The links are made with the filesystem library
    // because they stand for something done behind the storage's back. There is no destructor, so
    // the links outlive this object.
    LinkedTree(Storage& st, const OutsideFolder& outside) : aff(st.inStorage("PromotionNew/Aff")), self(st.inStorage("PromotionNew/Self")) {
        EXPECT_TRUE(st.createDirectories(aff));
        fs::create_directory_symlink(outside.dir, aff / "0001");
        fs::create_directory_symlink(outside.dir, self);
        fs::create_symlink(outside.dir / "stats.txt", aff / "stats.txt");
    }
    fs::path aff, self;
};

} // namespace

TEST(SafeJoin, RefusesNamesThatCouldLeaveTheFolder) {
    const fs::path base = "/data/PromotionNew/Self";
    // The name is a std::string so that a name with a zero byte can be given with its length.
    // Passed as a plain literal, "a\0b" would end at the zero and arrive as the acceptable name
    // "a". The last case, "..x", shows that two leading dots alone are no reason to refuse; only
    // the exact name ".." climbs out.
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {{"0001", true}, {"stats.txt", true}, {"", false}, {".", false}, {"..", false}, {"../x", false},
                 {"a/b", false}, {"/etc", false}, {"a\\b", false}, {std::string("a\0b", 3), false}, {"..x", true}};
    for (const auto& c : cases) {
        auto r = safeJoin(base, c.name);
        EXPECT_EQ(r.has_value(), c.ok) << c.name;
        // A refused name has no path to look at; an accepted one must sit directly in the base
        // folder, not deeper.
        if (r) {
            EXPECT_EQ(r->parent_path(), base);
        }
    }
}

TEST(Storage, WritesReplaceFilesWholeAndLeaveNoTemporaryFiles) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    const auto file = st.inStorage("rating.txt");
    EXPECT_FALSE(st.readText(file));
    ASSERT_TRUE(st.writeText(file, "3"));
    ASSERT_TRUE(st.writeText(file, "10000"));
    EXPECT_EQ(st.readText(file).value_or(""), "10000");
    // The exact listing is the check for leftovers: a temporary file from either of the two writes
    // would show up as a second entry.
    EXPECT_EQ(st.list(st.storageDir()), std::vector<std::string>{"rating.txt"});
    // Neither "a" nor "a/b" exists yet, so the write has to create the missing parents itself.
    ASSERT_TRUE(st.writeText(st.storageDir() / "a" / "b" / "c.txt", "deep"));
    EXPECT_TRUE(st.isDirectory(st.storageDir() / "a" / "b"));
}

TEST(Storage, ACappedReadGivesNothingForAFileOverTheCap) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    const auto file = st.inStorage("big.bin");
    const std::vector<uint8_t> bytes(200 * 1024 + 7, 0x5A); // more than one piece of the read
    ASSERT_TRUE(st.writeBytes(file, bytes));
    // The cap is inclusive: the file has 204807 bytes, so a cap of 204807 returns it whole and
    // 204806 returns nothing, not a shortened piece.
    EXPECT_EQ(st.readBytes(file, bytes.size()).value_or(std::vector<uint8_t>{}), bytes);
    EXPECT_FALSE(st.readBytes(file, bytes.size() - 1));
    EXPECT_FALSE(st.readBytes(st.inStorage("none.bin"), 10));
    EXPECT_FALSE(st.readBytes(st.storageDir(), 10)) << "a folder is no file";
    ASSERT_TRUE(st.writeBytes(file, {}));
    // An empty file under a cap of 0 is a success with no bytes. The fallback holds one byte so
    // that a failed read cannot pass for that empty result.
    EXPECT_EQ(st.readBytes(file, 0).value_or(std::vector<uint8_t>{1}), std::vector<uint8_t>{});
}

TEST(Storage, FailedWritesReportFalseAndKeepTheOldFile) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    const auto dir = st.inStorage("ro");
    ASSERT_TRUE(st.writeText(dir / "f.txt", "old"));
    // Without write permission on the folder no new file can be created or renamed in it, though
    // the old one stays readable.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const bool wrote = st.writeText(dir / "f.txt", "new");
    // Permissions come back before any check, so the folder can be deleted during cleanup whatever
    // the outcome.
    fs::permissions(dir, fs::perms::owner_all);
    if (getuid() != 0) {
        EXPECT_FALSE(wrote); // root may write anywhere
    }
    if (!wrote) {
        EXPECT_EQ(st.readText(dir / "f.txt").value_or(""), "old");
    }
}

TEST(Storage, CopiesTreesAndDeletesInTheBackgroundReportingOnTheLoop) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    ASSERT_TRUE(st.writeText(st.inStorage("src/x/1.txt"), "1"));
    ASSERT_TRUE(st.copy(st.inStorage("src"), st.inStorage("dst")));
    EXPECT_EQ(st.readText(st.inStorage("dst/x/1.txt")).value_or(""), "1");
    bool done = false, ok = false;
    st.removeInBackground(st.inStorage("dst"), [&](bool r) {
        done = true;
        ok = r;
    });
    // Holds even if the worker has already finished: the callback waits for the loop, which first
    // runs in settle below.
    EXPECT_FALSE(done); // reported on the loop, never inside the call
    rt.settle();
    EXPECT_TRUE(done);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(st.exists(st.inStorage("dst")));
}

TEST(Storage, RenameMovesAWholeFolder) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    ASSERT_TRUE(st.writeText(st.inStorage("tree.partial/a/1.txt"), "1"));
    ASSERT_TRUE(st.rename(st.inStorage("tree.partial"), st.inStorage("tree")));
    EXPECT_EQ(st.readText(st.inStorage("tree/a/1.txt")).value_or(""), "1");
    EXPECT_FALSE(st.exists(st.inStorage("tree.partial")));
    // A missing source makes the rename report false rather than throw.
    EXPECT_FALSE(st.rename(st.inStorage("missing"), st.inStorage("x")));
}

TEST(Storage, ManyBackgroundDeletionsShareOneWorkerAndReportInOrderOnTheLoop) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    constexpr int kFolders = 1500; // a 64 KiB campaigns file lists about as many
    for (int i = 0; i < kFolders; ++i) {
        const fs::path d = st.inStorage("c/" + std::to_string(i));
        // Made directly on disk, 1500 folders with 8 files each, 12000 files in all, so the
        // deletions give the worker real work.
        fs::create_directories(d);
        for (int f = 0; f < 8; ++f) std::ofstream(d / std::to_string(f)) << "x";
    }
    // Taken before the first deletion is queued, so that a worker started by it counts as the one
    // extra thread allowed below.
    const int threadsBefore = threadsOfThisProcess();
    const auto loopThread = std::this_thread::get_id();
    std::vector<int> reported;
    bool allOk = true, allOnLoop = true;
    for (int i = 0; i < kFolders; ++i) {
        // The index is captured by value because the callback runs after the loop variable has
        // moved on. The other captures are references to locals, which stay alive until the
        // waiting loop below ends. They need no lock as long as callbacks run on this thread,
        // which allOnLoop verifies.
        st.removeInBackground(st.inStorage("c/" + std::to_string(i)), [&, i](bool ok) {
            reported.push_back(i);
            allOk = allOk && ok;
            allOnLoop = allOnLoop && std::this_thread::get_id() == loopThread;
        });
    }
    EXPECT_LE(threadsOfThisProcess(), threadsBefore + 1);
    // A busy disk may take longer than one settle allows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Each settle delivers the reports that are ready; the short sleep leaves the worker time to
    // go on. The deadline uses the real clock, since the runtime's own clock is virtual and stands
    // still during settle.
    while (reported.size() < size_t(kFolders) && std::chrono::steady_clock::now() < deadline) {
        rt.settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Stops here on a shortfall, because a partial list could still be sorted and pass the order
    // check.
    ASSERT_EQ(reported.size(), size_t(kFolders));
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_TRUE(allOk);
    EXPECT_TRUE(allOnLoop);
    EXPECT_TRUE(st.list(st.inStorage("c")).empty());
}

TEST(Storage, QueuedDeletionsFinishWhenTheStorageCloses) {
    // The test names the folder itself so that it can look inside after the runtime is destroyed,
    // and it deletes the folder at the end.
    const fs::path dir = fs::temp_directory_path() / ("glimmer-close-" + std::to_string(getpid()));
    {
        platform::testing::TestRuntime::Options o;
        o.storageDir = dir;
        platform::testing::TestRuntime rt(o);
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(rt.storage().writeText(rt.storage().inStorage(std::to_string(i) + "/f"), "x"));
        for (int i = 0; i < 200; ++i) rt.storage().removeInBackground(rt.storage().inStorage(std::to_string(i)));
    } // no settle: the runtime goes away with the deletions queued
    // The iterator throws if the folder is missing, so this asks for two things: the storage
    // folder itself survives, and all 200 subfolders are gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);
    fs::remove_all(dir);
}

TEST(Storage, LinksBelowTheStorageFolderAreListedCopiedAndRemovedAsLinks) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    OutsideFolder outside;
    const auto before = outside.files();
    // Only the path is kept from the temporary LinkedTree; the links it planted stay on disk.
    const fs::path aff = LinkedTree(st, outside).aff;

    EXPECT_TRUE(st.list(aff / "0001").empty());
    EXPECT_TRUE(st.list(st.inStorage("PromotionNew/Self")).empty());
    // The links appear by name in the folder that holds them, while listing a linked folder itself
    // gives nothing, as checked above.
    EXPECT_EQ(st.list(aff), (std::vector<std::string>{"0001", "stats.txt"}));
    EXPECT_FALSE(st.remove(st.inStorage("PromotionNew/Self/a.png"))); // through a linked folder: refused
    EXPECT_FALSE(st.copy(st.inStorage("PromotionNew/Aff"), st.inStorage("PromotionNew/Self/copy")));

    // A copy of the tree holds the links as links, and copying over a link replaces the link.
    ASSERT_TRUE(st.copy(st.inStorage("PromotionNew"), st.inStorage("Copy")));
    EXPECT_TRUE(fs::is_symlink(st.inStorage("Copy/Aff/0001")));
    EXPECT_TRUE(fs::is_symlink(st.inStorage("Copy/Self")));
    ASSERT_TRUE(st.writeText(st.inStorage("src/stats.txt"), "new"));
    // Aff already exists, so the copy merges into it: stats.txt from src takes the place of the
    // link of that name, and the outside file behind the link must keep its "7".
    ASSERT_TRUE(st.copy(st.inStorage("src"), st.inStorage("PromotionNew/Aff")));
    EXPECT_FALSE(fs::is_symlink(aff / "stats.txt"));
    EXPECT_EQ(st.readText(aff / "stats.txt").value_or(""), "new");

    st.removeInBackground(aff / "0001");
    ASSERT_TRUE(st.remove(st.inStorage("Copy")));
    rt.settle();
    // symlink_status looks at the link itself. Plain exists follows links and would also call a
    // dangling one absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(aff / "0001")));
    EXPECT_EQ(outside.files(), before);
    // The listing compares names only, so the content is checked separately.
    EXPECT_EQ(st.readText(outside.dir / "stats.txt").value_or(""), "7");
}

TEST(Storage, StaleTemporaryFilesOfUnfinishedWritesAreRemoved) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    OutsideFolder outside;
    ASSERT_TRUE(st.writeText(st.inStorage("times.txt"), "4"));
    ASSERT_TRUE(st.writeText(st.inStorage("PromotionNew/Aff/0001/stats.txt"), "2"));
    // What a kill between creating and renaming leaves, and names that only look alike.
    for (const char* name : {"times.txt.tmp482913", "PromotionNew/Aff/0001/stats.txt.tmp7", "PromotionNew/Aff/MainCampaigns.xml.tmp31"})
        std::ofstream(st.inStorage(name)) << "half";
    // Each name misses the pattern of a name, ".tmp" and digits to the end: "a.tmp.png" goes on
    // with another extension, ".tmp5" has nothing before it, "notes.tmp" has no digits, and
    // "x.tmp12a" ends in a letter.
    for (const char* name : {"PromotionNew/Aff/0001/a.tmp.png", "PromotionNew/Aff/0001/.tmp5", "notes.tmp", "x.tmp12a"})
        std::ofstream(st.inStorage(name)) << "keep";
    // This name does fit the pattern, but it is reachable only through the Self link, so it shows
    // that the sweep does not descend into links.
    std::ofstream(outside.dir / "c.txt.tmp99") << "not ours";
    fs::create_directory_symlink(outside.dir, st.inStorage("PromotionNew/Self"));

    // Three are the names of the first list. MainCampaigns.xml.tmp31 counts although no
    // MainCampaigns.xml stands beside it.
    EXPECT_EQ(st.removeStaleTemporaryFiles(), 3);
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(st.storageDir())) {
        // is_regular_file follows links, so links are excluded separately.
        if (e.is_regular_file() && !e.is_symlink()) left.push_back(fs::relative(e.path(), st.storageDir()).string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"PromotionNew/Aff/0001/.tmp5", "PromotionNew/Aff/0001/a.tmp.png",
                                              "PromotionNew/Aff/0001/stats.txt", "notes.tmp", "times.txt", "x.tmp12a"}));
    EXPECT_TRUE(fs::exists(outside.dir / "c.txt.tmp99"));
}

// Every read names its cap and is judged by the file's size before a byte of it is read, so a giant file (a sparse
// one of 4 GB takes no room on the disk) costs nothing; what is not a regular file is never waited on.
TEST(Storage, ReadsKnowTheirSizeBeforeReading) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    ASSERT_TRUE(st.writeText(st.inStorage("ten.txt"), "0123456789"));
    {
        // The inner block closes the stream, leaving an empty file to be resized.
        std::ofstream(st.inStorage("giant.kept"));
    }
    // 4 shifted by 30 is 4294967296 bytes, which does not fit 32 bits, hence the 64-bit operand.
    fs::resize_file(st.inStorage("giant.kept"), uint64_t(4) << 30);
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(mkfifo(st.inStorage("pipe").c_str(), 0600), 0);
    ASSERT_TRUE(st.createDirectories(st.inStorage("folder")));
    struct Case {
        const char* name;
        uint64_t cap;
        ReadFailure failure;
    } cases[] = {{"ten.txt", 10, ReadFailure::None},           {"ten.txt", 9, ReadFailure::TooLarge},
                 {"giant.kept", 1u << 20, ReadFailure::TooLarge}, {"missing", 100, ReadFailure::Missing},
                 {"folder", 100, ReadFailure::Unreadable},      {"pipe", 100, ReadFailure::Unreadable}};
    for (const auto& c : cases) {
        // Starts as a failure, so the successful case passes only if the read sets it to None.
        ReadFailure why = ReadFailure::Unreadable;
        const auto bytes = st.readBytes(st.inStorage(c.name), c.cap, &why);
        EXPECT_EQ(why, c.failure) << c.name << " " << c.cap;
        EXPECT_EQ(bytes.has_value(), c.failure == ReadFailure::None) << c.name << " " << c.cap;
    }
    EXPECT_EQ(st.readText(st.inStorage("ten.txt"), 10).value_or(""), "0123456789");
    EXPECT_FALSE(st.readText(st.inStorage("giant.kept"))) << "text is a small state file unless said otherwise";
}

// Writing never leaves the storage folder: a linked campaign or channel folder is neither written, created nor
// renamed into, and a link in a file's place is replaced by the file. The storage folder itself and the pictures
// folder outside it may be links.
TEST(Storage, WritesNeverGoThroughALinkBelowTheStorageFolder) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    OutsideFolder outside;
    const auto before = outside.files();
    const LinkedTree tree(st, outside);
    ASSERT_TRUE(st.writeText(st.inStorage("moving.txt"), "m"));

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(st.writeText(tree.aff / "0001" / "title.xml", "<title/>"));
    EXPECT_FALSE(st.writeText(tree.aff / "0001" / "screens.txt", ""));
    EXPECT_FALSE(st.writeBytes(tree.aff / "0001" / "a.png", std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(st.writeText(tree.self / "0105" / "title.xml", "<title/>"));
    EXPECT_FALSE(st.createDirectories(tree.aff / "0001" / "sub"));
    EXPECT_FALSE(st.createDirectories(tree.self / "0106"));
    // A refused rename must also leave its source in place, which the read of moving.txt below
    // confirms.
    EXPECT_FALSE(st.rename(st.inStorage("moving.txt"), tree.aff / "0001" / "moved.txt"));
    EXPECT_FALSE(st.copy(st.inStorage("moving.txt"), tree.aff / "0001" / "copied.txt"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(outside.files(), before);
    EXPECT_EQ(st.readText(st.inStorage("moving.txt")).value_or(""), "m");

    ASSERT_TRUE(st.writeText(tree.aff / "stats.txt", "3"));
    EXPECT_FALSE(fs::is_symlink(tree.aff / "stats.txt")) << "the link itself was replaced";
    EXPECT_EQ(st.readText(outside.dir / "stats.txt").value_or(""), "7");
    // Aff is a real folder, so the same rename that was refused through the link 0001 succeeds
    // here.
    EXPECT_TRUE(st.rename(st.inStorage("moving.txt"), tree.aff / "moved.txt"));

    // A storage folder that is itself a link, and a folder outside it reached through one, are written as usual.
    const fs::path linkedStorage = outside.dir.string() + "-storage";
    fs::create_directory_symlink(st.storageDir(), linkedStorage);
    {
        // A second storage over the same folder, reached by another path. Its scope ends before
        // the link it depends on is removed.
        Storage viaLink(linkedStorage, st.appDir());
        EXPECT_TRUE(viaLink.writeText(viaLink.inStorage("PromotionNew/Other/0001/title.xml"), "<title/>"));
        // Read as text, the ".." cancels the link's name and the path becomes sub/c.png in the
        // outside folder, where the file is looked for below. The system itself would resolve the
        // link first and go up from its target.
        EXPECT_TRUE(viaLink.writeText(linkedStorage / ".." / (outside.dir.filename().string()) / "sub" / "c.png", "png"));
    }
    // Removes the link, not the folder it points to, so the files written through it can still be
    // read.
    fs::remove(linkedStorage);
    EXPECT_EQ(st.readText(st.inStorage("PromotionNew/Other/0001/title.xml")).value_or(""), "<title/>");
    EXPECT_EQ(st.readText(outside.dir / "sub" / "c.png").value_or(""), "png");
}

// A write that fails says so once per file on standard error, however often it is tried again, and again once it
// has succeeded in between; the caller goes on with false.
TEST(Storage, AFailingWriteSaysSoOncePerFile) {
    platform::testing::TestRuntime rt;
    Storage& st = rt.storage();
    OutsideFolder outside;
    const fs::path linked = st.inStorage("PromotionNew/Self/0105");
    ASSERT_TRUE(st.createDirectories(linked.parent_path()));
    fs::create_directory_symlink(outside.dir, linked);
    // Each message ends in one newline, so counting newlines counts messages.
    auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };

    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(st.writeText(linked / "title.xml", "x"));
    EXPECT_FALSE(st.writeText(linked / "screens.txt", "x"));
    std::string err = ::testing::internal::GetCapturedStderr();
    // Six failed writes give two lines: one for the five tries at title.xml and one for
    // screens.txt.
    EXPECT_EQ(lines(err), 2) << err;
    EXPECT_NE(err.find("cannot write " + (linked / "title.xml").string()), std::string::npos) << err;

    // With the link gone the next write can create a real folder 0105, and that success makes a
    // later failure of title.xml worth reporting again.
    fs::remove(linked);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(st.writeText(linked / "title.xml", "x"));
    // The real folder has to go before a link can take its name.
    ASSERT_TRUE(st.remove(linked));
    fs::create_directory_symlink(outside.dir, linked);
    EXPECT_FALSE(st.writeText(linked / "title.xml", "x"));
    EXPECT_FALSE(st.writeText(linked / "title.xml", "x"));
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(err), 1) << "failing again after a success is said again: " << err;
}
