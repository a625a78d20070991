#include "platform/display/SvgGraphic.h"

#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/display/Clip.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/raster/Picture.h"
#include "platform/raster/PictureSurfaces.h"
#include "platform/testing/TestRuntime.h"

namespace fs = std::filesystem;

namespace {

// A look whose named parts librsvg measures in different ways: a plain rectangle, a round button with a
// stroke-only cross on it (librsvg's ink box of such a path reaches back to the origin), a lone stroke-only cross,
// and an invisible hit area.
constexpr const char* kLook = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="600">
<rect x="0" y="0" width="1000" height="600" fill="#223344"/>
<g id="Card"><rect x="70" y="196" width="260" height="318" fill="#1B1D3F"/></g>
<g id="Close"><circle cx="900" cy="86" r="70" fill="#FF4D6D"/>
<path d="M873 59 L927 113 M927 59 L873 113" stroke="#FFFFFF" stroke-width="22" stroke-linecap="round" fill="none"/></g>
<path id="Cross" d="M600 400 L640 440 M640 400 L600 440" stroke="#FFFFFF" stroke-width="10" fill="none"/>
<rect id="HitArea" x="400" y="50" width="120" height="80" fill="#000000" fill-opacity="0"/>
</svg>)";

class SvgParts : public ::testing::Test {
protected:
    SvgParts() {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("glimmer-svg-" + std::to_string(rd()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "1.svg") << kLook;
        svg_ = platform::SvgGraphic::load(dir_ / "1.svg");
    }
    ~SvgParts() override { fs::remove_all(dir_); }
    platform::Rect box(const std::string& id) {
        for (const auto& p : svg_->parts())
            if (p.id == id) return p.box;
        ADD_FAILURE() << "no part " << id;
        return {};
    }
    fs::path dir_;
    std::shared_ptr<platform::SvgGraphic> svg_;
};

void ExpectBox(const platform::Rect& got, const platform::Rect& want, double tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.width, want.width, tolerance);
    EXPECT_NEAR(got.height, want.height, tolerance);
}

TEST_F(SvgParts, NamedPartsGetTheExtentOfTheirInk) {
    ASSERT_TRUE(svg_);
    ASSERT_EQ(svg_->parts().size(), 4u);
    {
        SCOPED_TRACE("a filled shape keeps its exact box");
        ExpectBox(box("Card"), {70, 196, 260, 318}, 0);
    }
    {
        SCOPED_TRACE("a button with a stroke-only cross is as large as the button");
        ExpectBox(box("Close"), {830, 16, 140, 140}, 0);
    }
    {
        SCOPED_TRACE("a stroke-only cross alone: its lines and their width, not a box from the origin");
        ExpectBox(box("Cross"), {596.5, 396.5, 47, 47}, 1);
    }
    {
        SCOPED_TRACE("an invisible hit area keeps its box");
        ExpectBox(box("HitArea"), {400, 50, 120, 80}, 0);
    }
}

// Named parts beside drawing that none of them needs (a backdrop, shapes in a group that also holds a gradient a part
// uses) and inside a moved group; one part is a copy of another through <use>.
constexpr const char* kPartsAmongArt = R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="400" height="300">
<defs><filter id="soft" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="4"/></filter></defs>
<rect width="400" height="300" fill="#203040"/>
<g opacity="0.8"><circle cx="50" cy="50" r="40" fill="#ffee00"/>
<linearGradient id="sky"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></linearGradient></g>
<g transform="translate(20,10)" opacity="0.7"><rect x="200" y="150" width="80" height="80" fill="#00ff00"/>
<g id="Badge"><rect x="100" y="100" width="90" height="60" rx="12" fill="url(#sky)" filter="url(#soft)"/></g></g>
<circle id="Dot" cx="300" cy="60" r="25" fill="#ff66cc"/>
<use id="Twin" xlink:href="#Dot" x="-60" y="180"/>
</svg>)svg";

TEST(SvgPartsAmongArt, EachPartDrawsExactlyAsFromTheWholeDocument) {
    const auto dir = fs::temp_directory_path() / ("glimmer-svg-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    std::ofstream(dir / "1.svg") << kPartsAmongArt;
    auto g = platform::SvgGraphic::load(dir / "1.svg");
    fs::remove_all(dir);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->parts().size(), 3u);
    RsvgHandle* whole = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(kPartsAmongArt),
                                                  std::strlen(kPartsAmongArt), nullptr);
    ASSERT_TRUE(whole);
    for (const auto& part : g->parts()) {
        SCOPED_TRACE(part.id);
        double ox = 0, oy = 0;
        auto pic = g->rendered(part.id, 1.5, 1.5, true, ox, oy);
        ASSERT_TRUE(pic);
        // librsvg's own drawing of the element from the whole document, into a picture placed the same way.
        platform::Picture want(pic->width(), pic->height());
        cairo_t* cr = cairo_create(platform::PictureSurfaces::cairo(want));
        cairo_translate(cr, -ox, -oy);
        cairo_scale(cr, 1.5, 1.5);
        RsvgRectangle viewport{0, 0, 400, 300};
        ASSERT_TRUE(rsvg_handle_render_layer(whole, cr, ("#" + part.id).c_str(), &viewport, nullptr));
        cairo_destroy(cr);
        want.changed();
        want.flush();
        pic->flush();
        int inked = 0, differing = 0;
        for (int y = 0; y < pic->height(); ++y)
            for (int x = 0; x < pic->width(); ++x) {
                const uint32_t a = pic->data()[y * pic->stride() / 4 + x], b = want.data()[y * want.stride() / 4 + x];
                inked += (a >> 24) != 0;
                differing += a != b;
            }
        EXPECT_GT(inked, 100);
        EXPECT_EQ(differing, 0);
        // Only the box the part paints is kept: no edge row or column of the picture is wholly transparent.
        const auto& v = pic->visibleBox();
        EXPECT_EQ(v.x0, 0);
        EXPECT_EQ(v.y0, 0);
        EXPECT_EQ(v.x1, pic->width());
        EXPECT_EQ(v.y1, pic->height());
    }
    g_object_unref(whole);
    // The look's own art still has all of it.
    double ox = 0, oy = 0;
    auto base = g->rendered("", 1, 1, true, ox, oy);
    EXPECT_EQ(base->getPixel32(390 - static_cast<int>(ox), 290 - static_cast<int>(oy)), 0xFF203040u);
}

} // namespace

using namespace platform;

namespace {


class CrispFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("glimmer-svg-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& body) {
        const auto path = dir_ / name;
        std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">" << body << "</svg>";
        return path;
    }
    // The colour at (x, y) of the look's own art drawn at scale 1.
    static uint32_t drawn(const SvgGraphic& g, bool antialias, int x, int y) {
        double ox = 0, oy = 0;
        auto pic = g.rendered("", 1, 1, antialias, ox, oy);
        return pic->getPixel32(x - static_cast<int>(ox), y - static_cast<int>(oy));
    }
    fs::path dir_;
};

TEST_F(CrispFormTest, DrawingWithoutAntiAliasingTakesTheCrispFormAndEverythingElseTheLookItself) {
    const auto look = write("1.svg", "<rect width=\"40\" height=\"20\" fill=\"#ff0000\"/>"
                                     "<rect id=\"Part\" x=\"30\" width=\"10\" height=\"10\" fill=\"#00ff00\"/>"
                                     "<text id=\"Label\" x=\"0\" y=\"15\" font-size=\"12\">Hi</text>");
    // The crisp form's own named element and text are not part of the look's art.
    write("1.crisp.svg", "<rect width=\"40\" height=\"20\" fill=\"#0000ff\"/>"
                         "<rect id=\"Part\" x=\"30\" width=\"10\" height=\"10\" fill=\"#ffffff\"/>"
                         "<text id=\"Label\" x=\"0\" y=\"15\" font-size=\"12\">Hi</text>");
    auto g = SvgGraphic::load(look);
    ASSERT_TRUE(g);
    EXPECT_EQ(drawn(*g, true, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(drawn(*g, false, 5, 5), 0xFF0000FFu);
    EXPECT_EQ(drawn(*g, false, 35, 5), 0xFF0000FFu);
    // The structure comes from the look itself.
    ASSERT_EQ(g->parts().size(), 1u);
    EXPECT_EQ(g->parts()[0].id, "Part");
    ASSERT_EQ(g->texts().size(), 1u);

    // Without a crisp form, the look itself is drawn crisp.
    auto plain = SvgGraphic::load(write("2.svg", "<rect width=\"40\" height=\"20\" fill=\"#ff0000\"/>"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(drawn(*plain, false, 5, 5), 0xFFFF0000u);
}

TEST_F(CrispFormTest, AnUnreadableCrispFormLeavesTheLookItself) {
    const auto look = write("1.svg", "<rect width=\"40\" height=\"20\" fill=\"#ff0000\"/>");
    std::ofstream(dir_ / "1.crisp.svg") << "<svg broken";
    auto g = SvgGraphic::load(look);
    ASSERT_TRUE(g);
    EXPECT_EQ(drawn(*g, false, 5, 5), 0xFFFF0000u);
}

} // namespace

namespace {

// A screen built behind another, as the main screen is behind the splash: a scaled group of the app's icons and a
// form with named parts, hidden.
struct HiddenScreen {
    platform::SpritePtr screen = std::make_shared<platform::Sprite>();
    explicit HiddenScreen(platform::Stage& stage) {
        screen->setVisible(false);
        screen->setScale(0.8);
        for (int look = 1; look <= 3; ++look) {
            auto icon = platform::Clip::create("ClassEffectIcon");
            icon->gotoAndStop(look);
            icon->setPosition(40 + 130 * look, 1500);
            screen->addChild(icon);
        }
        auto form = platform::Clip::create("ClassColoringBookGra");
        form->setPosition(30, 60);
        screen->addChild(form);
        stage.addChild(screen);
    }
    std::shared_ptr<platform::Picture> shown(platform::Stage& stage) {
        screen->setVisible(true);
        platform::Renderer r;
        std::shared_ptr<platform::Picture> frame;
        r.renderStage(stage, frame);
        return frame;
    }
};

} // namespace

TEST(ArtPreparation, AHiddenScreensArtIsDrawnInTheBackgroundSoItsFirstFrameDrawsNoneAndLooksTheSame) {
    platform::testing::TestRuntime rt;
    platform::forgetLoadedGraphics();
    HiddenScreen prepared(rt.stage());
    ASSERT_GT(prepared.screen->numChildren(), 0);
    const uint64_t before = platform::SvgGraphic::picturesMade();
    auto done = platform::prepareArtInBackground(rt.stage());
    EXPECT_EQ(done.size(), 4u); // one job per graphic: three icon looks and the form
    for (auto& d : done) d.wait();
    const uint64_t made = platform::SvgGraphic::picturesMade();
    EXPECT_GT(made, before + 4); // the form's named parts as well
    const auto frame = prepared.shown(rt.stage());
    EXPECT_EQ(platform::SvgGraphic::picturesMade(), made) << "the first frame drew art again";

    // The same screen, its art drawn by its first frame: the same picture.
    prepared.screen->removeFromParent();
    platform::forgetLoadedGraphics();
    HiddenScreen plain(rt.stage());
    const auto expected = plain.shown(rt.stage());
    EXPECT_GT(platform::SvgGraphic::picturesMade(), made);
    frame->flush();
    expected->flush();
    EXPECT_EQ(std::memcmp(frame->data(), expected->data(), static_cast<size_t>(frame->stride()) * frame->height()), 0);
}

// Frames drawn while the background threads still prepare the art, from the first one on: each is whole and equal
// to a frame drawn without preparation, and no picture is drawn twice (a frame waits for a picture a worker is
// drawing, and a worker takes one that a frame drew first).
TEST(ArtPreparation, FramesDrawnWhileTheArtIsPreparedAreWholeAndDrawNothingTwice) {
    platform::testing::TestRuntime rt;
    using platform::SvgGraphic;
    auto pixelsOf = [](const std::shared_ptr<platform::Picture>& p) {
        p->flush();
        return std::vector<uint32_t>(p->data(), p->data() + static_cast<size_t>(p->stride() / 4) * p->height());
    };

    // What the preparation alone draws, which holds every picture a frame of the screen asks for.
    platform::forgetLoadedGraphics();
    uint64_t before = SvgGraphic::picturesMade();
    {
        HiddenScreen alone(rt.stage());
        for (auto& d : platform::prepareArtInBackground(rt.stage())) d.wait();
        alone.screen->removeFromParent();
    }
    const uint64_t prepared = SvgGraphic::picturesMade() - before;
    platform::forgetLoadedGraphics();
    std::vector<uint32_t> expected;
    {
        HiddenScreen plain(rt.stage());
        expected = pixelsOf(plain.shown(rt.stage()));
        plain.screen->removeFromParent();
    }

    platform::forgetLoadedGraphics();
    HiddenScreen racing(rt.stage());
    before = SvgGraphic::picturesMade();
    auto done = platform::prepareArtInBackground(rt.stage());
    auto finished = [&] {
        for (auto& d : done)
            if (d.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        return true;
    };
    int frames = 0;
    do {
        ++frames;
        ASSERT_EQ(pixelsOf(racing.shown(rt.stage())), expected) << "frame " << frames;
    } while (!finished());
    EXPECT_EQ(SvgGraphic::picturesMade() - before, prepared) << "a picture was drawn twice";
}

namespace {

// A full-screen look with a small blurred part, as a splash has: the part is drawn from a document narrowed to
// its own picture (without the unnamed art around it), and must come out as drawing it over the whole look does.
constexpr const char* kScreenLook = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920" viewBox="0 0 1080 1920">
<defs><filter id="haze" x="-60%" y="-60%" width="220%" height="220%"><feGaussianBlur stdDeviation="18"/></filter>
<radialGradient id="warm"><stop offset="0" stop-color="#ffe04d"/><stop offset="1" stop-color="#ff5fc8"/></radialGradient></defs>
<rect width="1080" height="1920" fill="#102030"/>
<g transform="translate(10 20)"><g id="Dots"><g opacity="0.5" filter="url(#haze)"><circle cx="450" cy="1300" r="38" fill="url(#warm)"/>
<circle cx="630" cy="1300" r="38" fill="#4dffd2"/></g><circle cx="540" cy="1300" r="22" fill="#ffe982"/></g></g>
</svg>)svg";

TEST(SvgScreenLook, ABlurredPartOfAFullScreenLookIsMeasuredAndDrawnAsTheWholeLookDrawsIt) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("glimmer-svg-screen-" + std::to_string(rd()));
    fs::create_directories(dir);
    std::ofstream(dir / "1.svg") << kScreenLook;
    auto g = platform::SvgGraphic::load(dir / "1.svg");
    fs::remove_all(dir);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->parts().size(), 1u);
    // librsvg's ink box of the part: the circles, moved by the group around it (the blur is left to the padding).
    ExpectBox(g->parts()[0].box, platform::Rect{422, 1282, 256, 76}, 1);

    for (const double scale : {1.0, 0.5, 0.375}) {
        double ox = 0, oy = 0;
        auto part = g->rendered("Dots", scale, scale, true, ox, oy);
        ASSERT_TRUE(part);
        // The same part drawn over the whole look's viewport at the same scale.
        platform::Picture whole(static_cast<int>(std::ceil(1080 * scale)), static_cast<int>(std::ceil(1920 * scale)));
        cairo_t* cr = cairo_create(platform::PictureSurfaces::cairo(whole));
        cairo_scale(cr, scale, scale);
        g->render(cr, "Dots", true);
        cairo_destroy(cr);
        whole.changed();
        // Compared as stored (premultiplied), so that a faint pixel's rounding is not magnified.
        auto stored = [](const platform::Picture& p, int x, int y) -> uint32_t {
            if (x < 0 || y < 0 || x >= p.width() || y >= p.height()) return 0;
            return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(p.data()) + static_cast<size_t>(y) * p.stride())[x];
        };
        int painted = 0, worst = 0;
        for (int y = 0; y < part->height(); ++y)
            for (int x = 0; x < part->width(); ++x) {
                const uint32_t want = stored(whole, x + static_cast<int>(ox), y + static_cast<int>(oy));
                const uint32_t got = stored(*part, x, y);
                for (int c = 0; c < 32; c += 8)
                    worst = std::max(worst, std::abs(static_cast<int>((got >> c) & 255) - static_cast<int>((want >> c) & 255)));
                painted += want != 0;
            }
        // The blur's rounding may differ by one step where its surface starts elsewhere.
        EXPECT_LE(worst, 1) << "at scale " << scale;
        EXPECT_GT(painted, 1000) << "at scale " << scale;
    }
}

} // namespace

// A closed screen gives its drawn pictures back with its last clip: the same screen built again draws them anew
// and looks the same. A backdrop of one flat colour is filled, never drawn as a picture, with the same pixels.
TEST(ArtCache, PicturesGoWithTheLastClipAndAFlatBackdropIsFilled) {
    platform::testing::TestRuntime rt;
    platform::forgetLoadedGraphics();
    auto frameOf = [&] {
        platform::Renderer r;
        std::shared_ptr<platform::Picture> frame;
        r.renderStage(rt.stage(), frame);
        frame->flush();
        const auto* bytes = reinterpret_cast<const uint8_t*>(frame->data());
        return std::vector<uint8_t>(bytes, bytes + static_cast<size_t>(frame->stride()) * frame->height());
    };
    auto open = std::make_unique<HiddenScreen>(rt.stage());
    open->screen->setVisible(true);
    const uint64_t before = platform::SvgGraphic::picturesMade();
    const auto first = frameOf();
    const uint64_t drawn = platform::SvgGraphic::picturesMade() - before;
    ASSERT_GT(drawn, 4u);
    EXPECT_EQ(frameOf(), first);
    EXPECT_EQ(platform::SvgGraphic::picturesMade() - before, drawn) << "a shown screen's pictures stay cached";
    open->screen->removeFromParent();
    open.reset();
    HiddenScreen again(rt.stage());
    again.screen->setVisible(true);
    EXPECT_EQ(frameOf(), first);
    EXPECT_EQ(platform::SvgGraphic::picturesMade() - before, 2 * drawn) << "a closed screen's pictures were kept";
    again.screen->removeFromParent();

    // The app's black backdrop, stretched over a stage of each size it meets: filled, and as its picture drew it.
    auto backdrop = platform::Clip::create("ClassBackgroundBlack");
    ASSERT_FALSE(backdrop->graphicClass().empty());
    auto black = platform::loadGraphicClass("ClassBackgroundBlack");
    ASSERT_EQ(black.size(), 1u);
    ASSERT_EQ(black[0]->flatFill().size(), 1u);
    EXPECT_EQ(black[0]->flatFill()[0].rgb, 0x000000u);
    backdrop->setWidth(rt.stage().stageWidth() + 4);
    backdrop->setHeight(rt.stage().stageHeight());
    rt.stage().addChild(backdrop);
    const uint64_t beforeBackdrop = platform::SvgGraphic::picturesMade();
    const auto filled = frameOf();
    EXPECT_EQ(platform::SvgGraphic::picturesMade(), beforeBackdrop);
    const size_t stride = filled.size() / static_cast<size_t>(rt.stage().stageHeight());
    for (int y = 0; y < rt.stage().stageHeight(); ++y)
        for (int x = 0; x < rt.stage().stageWidth(); ++x) {
            uint32_t px;
            std::memcpy(&px, &filled[static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x)], 4);
            ASSERT_EQ(px, 0xFF000000u) << x << "," << y;
        }
}

namespace {
std::vector<uint8_t> bytesOf(platform::Picture& frame) {
    frame.flush();
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
    return std::vector<uint8_t>(bytes, bytes + static_cast<size_t>(frame.stride()) * frame.height());
}
} // namespace

// A screen hidden beneath an opaque full-screen form: its art, which no frame then holds, is let go; frames drawn
// meanwhile draw none of it; once uncovered it is drawn again, or found drawn ahead, and the screen looks the same.
TEST(ArtCache, ArtBeneathAnOpaqueFormIsLetGoAndDrawnAgainTheSame) {
    platform::testing::TestRuntime rt;
    platform::forgetLoadedGraphics();
    auto& stage = rt.stage();
    HiddenScreen screen(stage);
    screen.screen->setVisible(true);
    platform::Renderer r;
    std::shared_ptr<platform::Picture> frame;
    r.renderStage(stage, frame);
    const auto before = bytesOf(*frame);
    const uint64_t drawn = platform::SvgGraphic::picturesMade();

    // Shown art is held by the frame: nothing goes.
    platform::releaseArtNotShown();
    screen.screen->setX(0.0); // recorded again, from the cache
    r.renderStage(stage, frame, true);
    EXPECT_EQ(platform::SvgGraphic::picturesMade(), drawn);
    EXPECT_EQ(bytesOf(*frame), before);

    auto form = std::make_shared<platform::Sprite>();
    form->graphics().beginFill(0x1E1B4B, 1);
    form->graphics().drawRect(0, 0, stage.stageWidth() + 4, stage.stageHeight() + 4);
    form->graphicsChanged();
    stage.addChild(form);
    r.renderStage(stage, frame);
    platform::releaseArtNotShown();
    for (int i = 0; i < 3; ++i) { // the screen beneath changes, and nothing of it is drawn
        screen.screen->setY(i);
        r.renderStage(stage, frame, true);
        EXPECT_EQ(frame->getPixel32(5, 5), 0xFF1E1B4Bu);
    }
    EXPECT_EQ(platform::SvgGraphic::picturesMade(), drawn) << "art beneath the form was drawn";
    screen.screen->setY(0);

    // Uncovered, the art is drawn again and the screen is as it was.
    form->removeFromParent();
    r.renderStage(stage, frame);
    const uint64_t again = platform::SvgGraphic::picturesMade();
    EXPECT_GT(again, drawn);
    EXPECT_EQ(bytesOf(*frame), before);

    // Drawn ahead on the background threads while the form still covers it, the frame that uncovers it draws none.
    stage.addChild(form);
    r.renderStage(stage, frame);
    platform::releaseArtNotShown();
    for (auto& done : platform::prepareArtInBackground(*screen.screen)) done.wait();
    const uint64_t prepared = platform::SvgGraphic::picturesMade();
    EXPECT_GT(prepared, again);
    form->removeFromParent();
    r.renderStage(stage, frame);
    EXPECT_EQ(platform::SvgGraphic::picturesMade(), prepared);
    EXPECT_EQ(bytesOf(*frame), before);
}
