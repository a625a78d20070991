#pragma once
#include <filesystem>
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/DrawnLook.h"
#include "platform/display/Rect.h"
#include "platform/display/TextField.h"

typedef struct _RsvgHandle RsvgHandle;
typedef struct _cairo cairo_t;

namespace platform {

class Picture;

// One look of an editor graphic, read from an SVG file. pugixml reads the structure (named elements, text fields);
// the floor's SVG renderer draws (librsvg natively, the browser in the web build). The look's own art is drawn without its named elements; each named element is drawn on its own.
// A look N.svg may come with N.crisp.svg, the same drawing made for crisp edges (without effects that cost much and
// change nothing there, such as masks): the look's own art is then drawn from it whenever anti-aliasing is off.
class SvgGraphic {
public:
    struct Part {
        std::string id;
        Rect box; // in the graphic's coordinates
    };
    struct Text {
        std::string id;
        Rect box;
        std::string designText;
        TextFormat format;
    };

    // nullptr when the file is missing or not a usable SVG. `drawnAhead`, when given, may hold the look's own art
    // drawn ahead at one scale (DrawnLook.h): a picture asked for at that scale is read from it instead of drawn.
    static std::shared_ptr<SvgGraphic> load(const std::filesystem::path& file,
                                            const std::filesystem::path& drawnAhead = {});
    ~SvgGraphic();

    double width() const { return width_; }
    double height() const { return height_; }
    const std::vector<Part>& parts() const { return parts_; }
    const std::vector<Text>& texts() const { return texts_; }

    // Draws the look's own art (id = "") or one named element into `cr` at the graphic's coordinates.
    void render(cairo_t* cr, const std::string& id, bool antialias) const;
    // A picture of the art at the given scale, cached per scale and anti-aliasing. Safe from several threads: a
    // picture another thread is drawing (the background preparation of a screen) is waited for and then shared,
    // never drawn twice; pictures already drawn are handed out while the graphic draws another one. One graphic
    // draws for one thread at a time (different graphics draw at once).
    std::shared_ptr<Picture> rendered(const std::string& id, double sx, double sy, bool antialias, double& originX,
                                      double& originY) const;
    // A look that is one opaque rectangle over its whole area and nothing else, as that fill (empty for any other
    // look): drawn as a fill, it needs no picture (a full-screen backdrop would otherwise hold a screen-sized one).
    // Kept here, since a recorded frame refers to its fills until it is drawn.
    const std::vector<Graphics::Fill>& flatFill() const { return flatFill_; }
    // The look's own art drawn now at the given scale, as rendered() would give it: for drawing it ahead.
    DrawnLook drawNow(double sx, double sy, bool antialias) const;
    // Pictures of art drawn so far (not taken from a cache), by all graphics.
    static uint64_t picturesMade() { return made_.load(); }
    // The clips that show this graphic. The cache keeps pictures only while one lives: a screen that closed (a
    // form, the gate) gives its pictures back, and opening it again draws them anew; the parsed art stays.
    void addUser() const { users_.fetch_add(1); }
    void dropUser() const;
    // Lets go of the pictures drawn so far that nothing but the cache holds (no frame shows them now: hidden, or
    // beneath an opaque screen); a later request draws them again, the same pixels. Pictures being drawn stay.
    void releaseUnheld() const;

private:
    SvgGraphic() = default;
    // What depends on the renderer (SvgGraphicRsvg.cpp natively, web/SvgGraphicBrowser.cpp in the browser): the
    // renderer's set-up before the first graphic loads, the named parts' boxes and the drawing.
    static void startRenderer();
    void measureParts(const std::vector<std::string>& ids);
    // The whole pixels a picture of `id` at this scale covers (a named part with room for its effects).
    struct Frame {
        double x0, y0;
        int width, height;
    };
    Frame frameFor(const std::string& id, double sx, double sy) const;
    // `xml` as a document whose viewport is `region` of the graphic drawn into width x height pixels.
    static std::string withCrispEdges(const std::string& xml);
    static std::string framedXml(const std::string& xml, const Rect& region, int width, int height, bool antialias);
    // The part of `box` that the drawing paints: `drawInto` draws the part so that `region` of the graphic fills
    // a width x height ARGB32 surface (through `cr`, whose pixels per unit are `scale`); never larger than `box`,
    // and `box` itself when nothing is painted.
    static Rect measuredInk(const Rect& box,
                            const std::function<void(cairo_t* cr, const Rect& region, int width, int height,
                                                     double scale)>& drawInto);
    RsvgHandle* handleFor(const std::string& id, bool antialias) const;
    void renderLocked(cairo_t* cr, const std::string& id, bool antialias) const;
    struct Drawn {
        std::shared_ptr<Picture> pic;
        double ox, oy;
    };
    Drawn draw(const std::string& id, double sx, double sy, bool antialias) const;
    // The drawn-ahead picture when there is one for this request, else draw().
    Drawn drawOrRead(const std::string& id, double sx, double sy, bool antialias) const;
    static Drawn trimmed(Drawn drawn);
    // A document of the named parts whose whole viewport is `region` (in the graphic's coordinates), for drawing
    // a part with effects into a picture much smaller than the graphic; nullptr when the graphic needs none.
    RsvgHandle* focusedOn(const Rect& region, int width, int height, bool antialias) const;
    bool focusPays(double viewportPixels, double targetPixels) const;
    mutable std::mutex drawLock_;  // the librsvg handles: one thread draws with them at a time
    mutable std::mutex cacheLock_; // the cache, held only to look up and to add
    static inline std::atomic<uint64_t> made_{0};
    mutable std::atomic<int> users_{0};
    double width_ = 0, height_ = 0;
    std::filesystem::path file_, drawnAhead_;
    std::vector<Part> parts_;
    std::vector<Text> texts_;
    std::string baseXml_, partsXml_; // without named parts and texts / the named parts and what they refer to
    std::string crispBaseXml_;                           // the crisp form's, when the look has one
    // Whether a part is measured and drawn from the parts' document narrowed to its own picture (only when the
    // graphic has filters or masks): librsvg gives each effect of a part scratch surfaces as large as the whole
    // viewport, and a full-screen graphic's small glowing part would otherwise take several full-screen surfaces.
    bool focusable_ = false;
    std::vector<Graphics::Fill> flatFill_;
    mutable std::map<std::string, RsvgHandle*> handles_; // key: which + aa
    struct CacheEntry {
        double sx, sy;
        bool aa;
        std::shared_future<Drawn> drawn; // ready once the thread that added the entry has drawn it
        bool released = false;           // let go of while being drawn
    };
    mutable std::map<std::string, std::vector<CacheEntry>> cache_;
};

// The folder of a graphic class's looks in the installed runtime's <appdir>/graphics; empty while no runtime is
// installed or when the class name is no plain file name. Defined by the runtime's assembly (Runtime.cpp).
std::filesystem::path appGraphicClassFolder(const std::string& className);
// Looks of an editor graphic class, loaded once per process.
std::vector<std::shared_ptr<SvgGraphic>> loadGraphicClass(const std::string& className);
// Later loads read the files again, with nothing drawn yet (for measuring a first load).
void forgetLoadedGraphics();
// Lets one class's graphics go once nothing shows them any more (a graphic seen once a run, as the splash): its
// parsed documents, decoded pictures and drawn looks are freed with the last clip that holds them.
void forgetGraphicClass(const std::string& className);
// releaseUnheld() for every loaded class: the pictures of art that no frame shows now go (the screens beneath a
// full-screen form); prepareArtInBackground() draws them again ahead of their showing.
void releaseArtNotShown();

} // namespace platform
