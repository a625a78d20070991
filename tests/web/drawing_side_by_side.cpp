// Draws what the browser drawing service draws in the web build, the same way natively and in the browser, for
// comparing the two: every language chooser name as its button shows it, and a set of editor graphics with their
// named parts, each into a PNG, with the part boxes, the font coverage answers and the drawing times printed.
// Usage: drawing-side-by-side APPDIR OUTDIR
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "localization/LanguageNames.h"
#include "platform/display/SvgGraphic.h"
#include "platform/raster/Picture.h"
#include "platform/raster/PictureSurfaces.h"
#include "platform/text/FontSetup.h"
#include "platform/text/TextLayout.h"

// Makes the application folder's fonts the embedded ones (drawing_native_runtime.cpp / drawing_web_runtime.cpp).
void installDrawingRuntime(const std::filesystem::path& appDir);
// Hands a written file to whoever looks at it (nothing natively; the test server in the browser).
void publishDrawing(const std::filesystem::path& file);

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

long charCount(const std::string& s) {
    long n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Draws and measures one text at (x, y), at scale 2, on a white box when asked; returns the time it took.
double drawText(cairo_t* cr, const platform::text::LayoutSpec& spec, double x, double y, bool onWhite, FILE* report,
                const std::string& label) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (onWhite) {
        cairo_rectangle(cr, 0, 0, 2 * spec.width, 2 * spec.height);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    cairo_scale(cr, 2, 2);
    const auto t = Clock::now();
    platform::text::render(cr, spec);
    const auto [w, h] = platform::text::measure(spec);
    const double ms = msSince(t);
    cairo_restore(cr);
    std::fprintf(report, "%s %g %g\n", label.c_str(), w, h);
    return ms;
}

// As the chooser's buttons: the name in "Droid Sans Fallback", fitted to the holder's design text, centred both
// ways in a 300 x 80 box, right to left for Arabic and Hebrew; drawn at scale 2.
double drawNames(const std::filesystem::path& out, FILE* report) {
    const auto& names = LanguageNames();
    const int columns = 4, cellW = 600, cellH = 160;
    const int rows = static_cast<int>((names.size() + columns - 1) / columns);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * cellW, rows * cellH);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 0.8, 0.3);
    cairo_paint(cr);
    double ms = 0;
    int i = 0;
    for (const auto& [code, name] : names) {
        platform::text::LayoutSpec spec;
        std::string plain;
        spec.markup = platform::text::markupForHtml(name, plain);
        spec.format.font = "Droid Sans Fallback";
        spec.format.size = std::min(36.0, std::floor(8 * 36.0 / static_cast<double>(std::max(1L, charCount(name))))) * 1.2;
        spec.format.color = 0x3A1F00;
        spec.format.align = "center";
        spec.width = 300;
        spec.height = 80;
        spec.rightToLeft = code == "ar" || code == "iw" || code == "he";
        spec.verticalCenter = true;
        ms += drawText(cr, spec, (i % columns) * cellW, (i / columns) * cellH, false, report, "name " + code);
        ++i;
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(sheet, out.c_str());
    cairo_surface_destroy(sheet);
    publishDrawing(out);
    return ms;
}

// Text fields as forms and prompts lay them out: wrapped at the box's width, aligned, right to left, with the HTML
// subset's styles, in "Noto Sans" (the other scripts from the embedded fonts that have them); drawn at scale 2.
double drawLayouts(const std::filesystem::path& out, FILE* report) {
    struct Case {
        const char* html;
        const char* align;
        bool multiline, rtl, vcenter;
    };
    static const Case cases[] = {
        {"Would you like to rate this app? It helps us make more games for children.", "left", true, false, false},
        {"Would you like to rate this app? It helps us make more games for children.", "center", true, false, true},
        {"Would you like to rate this app? It helps us make more games for children.", "right", true, false, false},
        {"<b>Bold</b>, <i>italic</i>, <u>underlined</u><br>and <font color=\"#d02020\" size=\"30\">big red</font>",
         "left", true, false, false},
        {"One line<br>and another<p>and a paragraph</p>", "center", true, false, false},
        {"Averyveryverylongwordthatcannotfitintothebox at all", "left", true, false, false},
        {"ช่วยให้คะแนนแอปนี้หน่อยได้ไหม มันช่วยให้เราสร้างเกมสำหรับเด็กได้มากขึ้น", "left", true, false, false},
        {"请给这个应用评分吧，这能帮助我们为孩子们制作更多的游戏。", "left", true, false, false},
        {"האם תרצו לדרג את האפליקציה? זה עוזר לנו ליצור משחקים", "right", true, true, false},
        {"هل تود تقييم هذا التطبيق؟ هذا يساعدنا على صنع المزيد من الألعاب", "left", true, false, false},
        {"Not multiline: the words still wrap at the box", "left", false, false, true},
        {"<b>unclosed & broken <markup", "left", true, false, false},
    };
    const int columns = 3, cellW = 600, cellH = 400;
    const int n = static_cast<int>(sizeof cases / sizeof cases[0]), rows = (n + columns - 1) / columns;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * cellW, rows * cellH);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.95, 0.95, 1);
    cairo_paint(cr);
    double ms = 0;
    for (int i = 0; i < n; ++i) {
        platform::text::LayoutSpec spec;
        std::string plain;
        spec.markup = platform::text::markupForHtml(cases[i].html, plain);
        spec.format.font = "Noto Sans";
        spec.format.size = 22;
        spec.format.color = 0x20306A;
        spec.format.align = cases[i].align;
        spec.width = 280;
        spec.height = 190;
        spec.multiline = cases[i].multiline;
        spec.rightToLeft = cases[i].rtl;
        spec.verticalCenter = cases[i].vcenter;
        ms += drawText(cr, spec, (i % columns) * cellW + 10, (i / columns) * cellH + 10, true, report,
                       "layout " + std::to_string(i));
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(sheet, out.c_str());
    cairo_surface_destroy(sheet);
    publishDrawing(out);
    return ms;
}

// Each look of the classes, drawn at `scale`, its own art and then each named part where the look places it.
double drawGraphics(const std::filesystem::path& appDir, const std::filesystem::path& outDir, double scale,
                    FILE* report) {
    static const char* classes[] = {"ClassButLanguageName", "ClassFormLanguageGra", "ClassBackground",
                                    "ClassEffectIcon",      "ClassMenuColoringPage", "ClassButSound",
                                    "ClassColorPicker",     "ClassLeaveCard",        "ClassParentalGateGraphics",
                                    "ClassColoringBook"};
    double ms = 0;
    for (const char* cls : classes) {
        for (int look = 1;; ++look) {
            const auto file = appDir / "graphics" / cls / (std::to_string(look) + ".svg");
            if (!std::filesystem::exists(file)) break;
            auto t = Clock::now();
            auto g = platform::SvgGraphic::load(file);
            ms += msSince(t);
            if (!g) continue;
            for (const auto& p : g->parts())
                std::fprintf(report, "part %s/%d/%s %.2f %.2f %.2f %.2f\n", cls, look, p.id.c_str(), p.box.x, p.box.y,
                             p.box.width, p.box.height);
            const int w = static_cast<int>(std::ceil(g->width() * scale)), h = static_cast<int>(std::ceil(g->height() * scale));
            cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            cairo_t* cr = cairo_create(sheet);
            cairo_set_source_rgb(cr, 0.13, 0.13, 0.2);
            cairo_paint(cr);
            std::vector<std::string> ids{""};
            for (const auto& p : g->parts()) ids.push_back(p.id);
            for (const auto& id : ids) {
                double ox = 0, oy = 0;
                t = Clock::now();
                auto pic = g->rendered(id, scale, scale, true, ox, oy);
                ms += msSince(t);
                if (!pic) continue;
                cairo_set_source_surface(cr, platform::PictureSurfaces::cairo(*pic), ox, oy);
                cairo_paint(cr);
            }
            cairo_destroy(cr);
            const auto out = outDir / (std::string(cls) + "_" + std::to_string(look) + ".png");
            cairo_surface_write_to_png(sheet, out.c_str());
            cairo_surface_destroy(sheet);
            publishDrawing(out);
            if (std::string(cls) == "ClassColoringBook") {
                // Without anti-aliasing, as the coloring page's line art is drawn for filling.
                auto crisp = g->drawNow(scale, scale, false);
                const auto crispOut = outDir / (std::string(cls) + "_" + std::to_string(look) + "_crisp.png");
                crisp.picture->writePng(crispOut.string());
                publishDrawing(crispOut);
            }
            if (look >= 3) break; // a few looks a class tell enough
        }
    }
    return ms;
}

// The same looks drawn on several threads at once (as art is drawn ahead while the splash shows) and then one after
// the other: the pictures must be the same. Returns how many differ.
int drawOnThreads(const std::filesystem::path& appDir, FILE* report) {
    std::vector<std::shared_ptr<platform::SvgGraphic>> looks;
    for (const char* cls : {"ClassEffectIcon", "ClassColorPicker", "ClassButSound", "ClassLeaveCard"})
        for (int look = 1; look <= 2; ++look)
            if (auto g = platform::SvgGraphic::load(appDir / "graphics" / cls / (std::to_string(look) + ".svg")))
                looks.push_back(g);
    std::vector<platform::DrawnLook> together(looks.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < looks.size(); ++i)
        threads.emplace_back([&, i] { together[i] = looks[i]->drawNow(0.75, 0.75, true); });
    for (auto& t : threads) t.join();
    int differ = 0;
    for (size_t i = 0; i < looks.size(); ++i) {
        const auto alone = looks[i]->drawNow(0.75, 0.75, true);
        const auto& a = *alone.picture;
        const auto& b = *together[i].picture;
        bool same = a.width() == b.width() && a.height() == b.height() && alone.originX == together[i].originX &&
                    alone.originY == together[i].originY;
        for (int y = 0; same && y < a.height(); ++y)
            for (int x = 0; same && x < a.width(); ++x) same = a.getPixel32(x, y) == b.getPixel32(x, y);
        differ += !same;
    }
    std::fprintf(report, "threads %zu pictures, %d differ\n", looks.size(), differ);
    return differ;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: drawing-side-by-side APPDIR OUTDIR\n");
        return 2;
    }
    const std::filesystem::path appDir = argv[1], outDir = argv[2];
    std::filesystem::create_directories(outDir);
    installDrawingRuntime(appDir);
    const auto reportFile = outDir / "report.txt";
    FILE* report = std::fopen(reportFile.c_str(), "w");
    if (!report) return 1;
    for (const auto& f : platform::text::embeddedFontFamilies()) {
        std::string covered;
        for (const auto& [code, name] : LanguageNames())
            if (platform::text::canDraw(f, name)) covered += " " + code;
        std::fprintf(report, "covers %s:%s\n", f.c_str(), covered.c_str());
    }
    const double names = drawNames(outDir / "names.png", report);
    const double layouts = drawLayouts(outDir / "layouts.png", report);
    const double art = drawGraphics(appDir, outDir, 1.0, report);
    drawOnThreads(appDir, report);
    std::fprintf(report, "time names %.1f ms, layouts %.1f ms, graphics %.1f ms\n", names, layouts, art);
    std::fclose(report);
    publishDrawing(reportFile);
    std::printf("names %.1f ms, graphics %.1f ms\n", names, art);
    return 0;
}
