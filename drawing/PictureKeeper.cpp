#include "drawing/PictureKeeper.h"

#include <algorithm>
#include <cstdio>

#include "core/GlobalVarContainer.h"
#include "drawing/PictureEditor.h"
#include "platform/Runtime.h"

using GV = GlobalVarContainer;

PictureKeeper::PictureKeeper(PictureEditor& editor) : editor_(editor) {}

PictureKeeper::~PictureKeeper() = default;

bool PictureKeeper::RestorePage() {
    kept_.reset();
    auto& storage = platform::runtime().storage();
    const auto file = storage.inStorage(kFileName);
    if (GV::KeepPicture && storage.exists(file)) {
        std::string why = "it cannot be read";
        if (auto bytes = storage.readBytes(file)) kept_ = KeptPicture::Decode(*bytes, &why);
        if (!kept_) std::fprintf(stderr, "glimmer: the kept picture is not restored: %s\n", why.c_str());
    }
    if (!kept_) return false;
    // On a screen of another size the elements keep their places in proportion to the draw area and the fills are
    // made again on the page where they were touched.
    resized_ = kept_->drawAreaWidth != GV::DrawAreaWidth || kept_->drawAreaHeight != GV::DrawAreaHeight;
    kept_ = PictureEditor::Resized(*kept_, GV::DrawAreaWidth, GV::DrawAreaHeight);
    editor_.ApplyPage(*kept_);
    return true;
}

void PictureKeeper::RestoreElements(bool start) {
    if (restored_) return;
    restored_ = true;
    if (kept_) editor_.ApplyElements(*kept_, resized_);
    kept_.reset();
    // Undo goes back as far as the picture the child found.
    editor_.ResetHistory();
    // All start together: the elements that showed one frame of one brush share one phase again.
    if (start) editor_.ResumeElements();
}

void PictureKeeper::Changed() {
    if (!restored_ || !GV::KeepPicture) return;
    dirty_ = true;
    if (timer_.pending()) return;
    auto& loop = platform::runtime().loop();
    const int64_t wait = std::max<int64_t>(0, lastWrite_ + kWriteEveryMs - platform::runtime().clock().uptime());
    timer_ = loop.delay(wait, [this] { write(); });
}

void PictureKeeper::WriteNow() {
    if (!dirty_) return;
    timer_.cancel();
    write();
}

PictureModel PictureKeeper::Capture() { return editor_.Capture(); }

void PictureKeeper::write() {
    dirty_ = false;
    lastWrite_ = platform::runtime().clock().uptime();
    auto& storage = platform::runtime().storage();
    // A failed write leaves the last kept picture; the next change tries again.
    if (!storage.writeBytes(storage.inStorage(kFileName), editor_.Encode())) dirty_ = true;
}
