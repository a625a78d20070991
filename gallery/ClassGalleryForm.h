#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/ClassForm.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/loop/Scheduler.h"

class ClassParentalGate;

// The gallery of the pictures the child saved, drawn with pictures only: an opaque dark screen, a bar at the top
// with the gallery's picture and a close button (GalleryClose), and below it the saved pictures as thumbnails in
// three columns, newest first (GalleryItem0, GalleryItem1, ...), each with a small delete button (GalleryDelete0,
// ...). With more than fit, a drag scrolls them. A tap on a thumbnail opens its picture on the canvas and closes the
// gallery; a picture saved without its model beside it shows dimmed and does not open. Deleting asks the grown-up's
// gate first. Without any saved picture an empty frame shows (GalleryEmpty).
//
// Thumbnails are made on the background threads, those in sight first, and cached in the storage folder.
class ClassGalleryForm : public ClassForm {
public:
    // Makes a saved picture's model the canvas; false when it cannot (the gallery then stays open).
    using OpenPicture = std::function<bool(std::span<const uint8_t> model)>;
    static constexpr int kColumns = 3;
    static constexpr int kLoadsInFlight = 8;
    // A picture's model is read up to this size.
    static constexpr size_t kModelCapBytes = 64u << 20;
    static constexpr const char* kCacheFolder = "thumbnails";

    ClassGalleryForm(std::filesystem::path folder, OpenPicture open);
    std::string className() const override { return "ClassGalleryForm"; }
    void Destroy() override;
    // Back closes an open gate first, else the gallery.
    void Back() override;

    struct Item {
        std::filesystem::path picture;
        bool openable = false; // its model lies beside it
        platform::SpritePtr tile;
        std::shared_ptr<platform::Bitmap> thumb;
        platform::ClipPtr remove;
        bool requested = false;
    };
    const std::vector<Item>& Items() const { return items_; }
    // Thumbnails shown so far.
    int ThumbnailsShown() const { return shown_; }
    double Scroll() const { return scroll_; }
    std::shared_ptr<ClassParentalGate> Gate;

private:
    void build();
    void fill();
    void layoutItems();
    void setScroll(double s);
    void loadInSight();
    void pressed(platform::Event& e);
    void released();
    void openItem(size_t i);
    void askDelete(size_t i);
    void deleteItem(const std::filesystem::path& picture);

    std::filesystem::path folder_, cacheDir_;
    OpenPicture open_;
    bool built_ = false;
    double W_ = 0, H_ = 0, barH_ = 0, gap_ = 0, tileW_ = 0, tileH_ = 0, border_ = 0;
    int thumbW_ = 0, thumbH_ = 0;
    platform::SpritePtr content_, bar_;
    platform::ClipPtr close_, empty_;
    std::vector<Item> items_;
    int inFlight_ = 0, shown_ = 0;
    // Each filling of the items gets a new generation: a thumbnail made for an earlier one is dropped.
    uint64_t generation_ = 0;
    double scroll_ = 0, maxScroll_ = 0;
    // The current press: where it began, the scroll then, what it began on and whether it became a drag.
    bool pressing_ = false, dragged_ = false;
    double pressY_ = 0, scrollAtPress_ = 0, dragThreshold_ = 0;
    int pressedItem_ = -1, pressedDelete_ = -1;
    platform::ScopedConnection moves_, frames_;
};
