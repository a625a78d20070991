#pragma once
#include <cstdint>
#include <limits>
#include <optional>

#include "drawing/KeptPicture.h"
#include "platform/loop/Scheduler.h"
#include "platform/raster/Picture.h"

class PictureEditor;

// Keeps what is on the canvas in the storage folder, so that a child who left (back, the window closed, the app
// sent to the background, a crash, power lost) finds the picture as it was at the next start. The shell tells it
// of every change (a stroke's release, a fill, a clear, a page change, a mode change); writes are coalesced on the
// loop: the first change after a quiet second is written at the loop's next turn, later ones once a second has
// passed since the last write. Leaving (deactivation, quitting) writes what is pending at once. Every write
// replaces the file atomically, so the file is always a whole picture, the old or the new one.
//
// With KeepPicture off nothing is read or written. A file that is not a whole kept picture gives the blank canvas
// and one line on standard error.
class PictureKeeper {
public:
    static constexpr const char* kFileName = "picture.kept";
    static constexpr int64_t kWriteEveryMs = 1000;

    explicit PictureKeeper(PictureEditor& editor);
    ~PictureKeeper();
    PictureKeeper(const PictureKeeper&) = delete;
    PictureKeeper& operator=(const PictureKeeper&) = delete;

    // At the screen build: reads the kept picture and shows its page with its fills, its mode, brush and colour.
    // False when there is none to show (the shell then loads the blank page as at a first start).
    bool RestorePage();
    // Once the brushes are loaded: places the kept elements and, when `start`, starts them, in step as they were
    // (an app in the background leaves them paused until it comes back). From now on changes are written; before,
    // a start cut short leaves the kept file as it was.
    void RestoreElements(bool start);

    void Changed();
    // Writes a pending change now.
    void WriteNow();

    // What is on the canvas now.
    PictureModel Capture();
    bool Restored() const { return restored_; }

private:
    void write();

    PictureEditor& editor_;
    std::optional<PictureModel> kept_; // read at the start (in this draw area's size), until its elements are placed
    bool restored_ = false;
    bool resized_ = false; // the kept picture was made on a screen of another size
    bool dirty_ = false;
    int64_t lastWrite_ = std::numeric_limits<int64_t>::min() / 2;
    platform::TimerHandle timer_;
};
