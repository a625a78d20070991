/*
 * Runs Preloader2 on a headless runtime whose clock the tests move by hand, with scripted country
 * answers and a main content that loads after a chosen time. The checks look at when the content
 * reaches the stage, what the storage folder holds afterwards and what the global settings say.
 * PreloaderRun ties the parts together: a test first writes its files and scripts its answers,
 * then calls start, then moves time on with rising gaps. Further tests cover the stage size, the
 * placing of the splash and the splash picture drawn ahead.
 */
#include "startup/Preloader2.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/display/DrawnLook.h"
#include "platform/display/Stage.h"
#include "platform/display/SvgGraphic.h"
#include "platform/raster/Picture.h"
#include "platform/testing/TestRuntime.h"
#include "core/GlobalVarContainer.h"

namespace {

using GV = GlobalVarContainer;
// Compared by equality in get, and negative so that it cannot be mistaken for a real delay such as
// the 0 scripted below.
constexpr int64_t kNever = -1;

// A country service that answers each request with the next scripted answer after its delay (kNever: never
// answers; nullopt: the request fails). Requests for other addresses fail at once.
class ScriptedCountryService : public platform::WebLoader {
public:
    // The delay counts from the request, not from the start of loading.
    struct Answer {
        int64_t afterMs;
        std::optional<std::string> text;
    };
    std::deque<Answer> answers;
    // Holds only the requests that took an answer from the script; one that finds the script empty
    // fails without being recorded. To see a surplus request here, a test has to script a spare
    // answer.
    std::vector<int64_t> requestTimes;

    void get(const std::string& url, Done done) override {
        auto& loop = platform::runtime().loop();
        if (url != Preloader2::CountryAddress() || answers.empty()) {
            // Posted to the loop, so that done runs after get has returned and not inside the
            // caller's own step.
            loop.post([done] { done(std::nullopt); });
            return;
        }
        requestTimes.push_back(platform::runtime().clock().uptime());
        const Answer a = answers.front();
        answers.pop_front();
        // The request is recorded and its answer used up, but done is not called, which leaves the
        // preloader waiting.
        if (a.afterMs == kNever) return;
        // The text is copied into the timer's function because the local answer is gone by the
        // time it fires.
        pending_.push_back(loop.delay(a.afterMs, [done, t = a.text] { done(t); }));
    }
    void setNetworkAvailable(bool) override {}
    bool networkAvailable() const override { return true; }

private:
    std::vector<platform::TimerHandle> pending_;
};

// One run of the preloader on a fresh headless runtime, with a main content that loads `loadMs` after loading
// begins. Loading begins 50 ms after the start, so times are given from then (the "gap" of the preloader's rules).
class PreloaderRun {
public:
    explicit PreloaderRun(platform::testing::TestRuntime::Options o = {}) : rt(std::move(o)) {
        // The settings are static and outlive a run, so each one starts from a reset; otherwise
        // one case would see the country of the case before.
        GV::ResetForTests();
        GV::MainDomain = "http://country.test";
        auto web = std::make_unique<ScriptedCountryService>();
        // The pointer is taken before the move, after which the runtime owns the service.
        service = web.get();
        rt.rt().replaceWeb(std::move(web));
        content = std::make_shared<platform::Sprite>();
        // Takes the start delay off the uptime, so that an uptime of 3050 is recorded as 3000. A
        // second showing would overwrite the value, so a later unchanged check also proves that
        // the content was not added again.
        shownConnection_ = content->addEventListener(platform::events::ADDED_TO_STAGE, [this](platform::Event&) {
            shownAt = rt.clock().uptime() - Preloader2::LoadDelay;
        });
    }

    void start(int64_t loadMs) {
        preloader = std::make_shared<Preloader2>([this, loadMs](Preloader2::ContentReady ready) {
            // The rate of 24 differs from the preloader's own default of 30, so a stage running at
            // 24 shows that the reported rate was used.
            loadTimer_ = rt.rt().loop().delay(loadMs, [this, ready] { ready(content, 24); });
        });
        rt.stage().addChild(preloader);
        // The size stays the same; the call is there for the resize event, which the preloader
        // waits for before it does anything. The advance after it ends at gap 0.
        rt.stage().resize(rt.stage().stageWidth(), rt.stage().stageHeight());
        rt.advance(Preloader2::LoadDelay);
    }
    // Moves to `gap` ms after loading began.
    void advanceToGap(int64_t gap) { rt.advance(gap + Preloader2::LoadDelay - rt.clock().uptime()); }

    std::string file(const std::string& name) {
        std::ifstream in(rt.storageDir() / name);
        // A missing file gets a text of its own, so that it can be told from an empty one.
        if (!in) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeFile(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(rt.storageDir());
        std::ofstream(rt.storageDir() / name) << text;
    }
    bool animationVisible() {
        // Also false when there is no splash, as before the start and after the content is shown.
        return preloader->splashScreen && preloader->splashScreen->getChildByName("Animation")->visible();
    }

    // Declared first, so it is built before the members that use it and destroyed after them, the
    // preloader and the timer included.
    platform::testing::TestRuntime rt;
    ScriptedCountryService* service = nullptr;
    platform::SpritePtr content;
    std::optional<int64_t> shownAt;
    std::shared_ptr<Preloader2> preloader;

private:
    platform::ScopedConnection shownConnection_;
    platform::TimerHandle loadTimer_;
};

// Shown at the later of the minimum and the end of loading: 800 gives 3000, and 4500 stays 4500.
// The file holds only the separator, as an empty answer leaves it, and still counts as a settled
// country.
TEST(Preloader, WithACountryFileNoRequestAndShownAfterTheMinimumOrWhenLoaded) {
    struct Case {
        int64_t loadMs, shownAt;
    } cases[] = {{800, 3000}, {3000, 3000}, {4500, 4500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loadMs);
        PreloaderRun r;
        r.writeFile("country.txt", "|");
        r.writeFile("lang.txt", "de");
        r.start(c.loadMs);
        r.advanceToGap(c.shownAt - 1);
        EXPECT_FALSE(r.shownAt);
        EXPECT_TRUE(r.preloader->splashScreen && r.preloader->splashScreen->parent());
        // The extra 100 ms do not loosen the check, since shownAt keeps the moment itself.
        r.advanceToGap(c.shownAt + 100);
        EXPECT_EQ(r.shownAt, c.shownAt);
        EXPECT_EQ(r.preloader->splashScreen, nullptr);
        EXPECT_EQ(r.content->parent(), r.preloader);
        EXPECT_EQ(r.rt.stage().frameRate(), 24);
        EXPECT_TRUE(r.service->requestTimes.empty());
        EXPECT_EQ(r.file("lang.txt"), "de");
        EXPECT_FALSE(GV::JustGotCountry);
    }
}

TEST(Preloader, CountryAnsweredAfterOneSecondIsStoredWithItsLanguages) {
    PreloaderRun r;
    r.writeFile("lang.txt", "de");
    // The request leaves 50 ms before loading begins, so this answer arrives at gap 950, just
    // after the look at the animation at gap 900.
    r.service->answers = {{1000, "US"}};
    r.start(800);
    EXPECT_EQ(r.service->requestTimes.size(), 1u);
    // Loaded while the answer is still to come: the waiting animation shows.
    r.advanceToGap(900);
    EXPECT_TRUE(r.animationVisible());
    r.advanceToGap(2999);
    EXPECT_FALSE(r.shownAt);
    r.advanceToGap(3100);
    EXPECT_EQ(r.shownAt, 3000);
    EXPECT_EQ(r.file("country.txt"), "us|en,es");
    EXPECT_EQ(GV::Country, "us");
    EXPECT_TRUE(GV::JustGotCountry);
    // Accepting a country removes the stored language; the runs below whose answer is refused keep
    // it.
    EXPECT_EQ(r.file("lang.txt"), "<missing>");
    // An accepted answer is never asked again.
    r.rt.advance(120000);
    EXPECT_EQ(r.service->requestTimes.size(), 1u);
}

// An answer above MaxCountryLength and a failed request lead the same way: the content does not
// wait any longer than the minimum, the files stay as they were, and one more request follows.
TEST(Preloader, UnusableAnswerShowsAtTheMinimumAndTheOneRetryStoresItLate) {
    struct Case {
        const char* what;
        std::optional<std::string> first;
    } cases[] = {{"five characters", std::string("<html")}, {"failed request", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PreloaderRun r;
        r.writeFile("lang.txt", "en");
        r.service->answers = {{500, c.first}, {200, "DE"}};
        r.start(800);
        r.advanceToGap(3100);
        EXPECT_EQ(r.shownAt, 3000);
        EXPECT_EQ(r.file("country.txt"), "<missing>");
        EXPECT_FALSE(GV::JustGotCountry);
        EXPECT_EQ(r.file("lang.txt"), "en");
        ASSERT_EQ(r.service->requestTimes.size(), 1u);

        // The first request leaves at uptime 0 and fails at 500. The retry interval counts from
        // that failure, so the second leaves at 60500 and is answered at 60700; this gap is uptime
        // 60850.
        r.advanceToGap(500 + 60000 + 300);
        // Asserted, not just expected, because the next line reads the second entry.
        ASSERT_EQ(r.service->requestTimes.size(), 2u);
        EXPECT_EQ(r.service->requestTimes[1] - r.service->requestTimes[0], 500 + 60000);
        EXPECT_EQ(r.file("country.txt"), "de|de");
        EXPECT_EQ(GV::Country, "de");
        EXPECT_TRUE(GV::JustGotCountry);
        EXPECT_EQ(r.file("lang.txt"), "<missing>");
        EXPECT_EQ(r.content->parent(), r.preloader); // shown once, still showing
        EXPECT_EQ(r.shownAt, 3000);
    }
}

TEST(Preloader, RetryThatFailsAgainAsksNoMore) {
    PreloaderRun r;
    // The third answer would be accepted, so a third request would show both in the count and in
    // the country file.
    r.service->answers = {{0, std::nullopt}, {0, std::string("toolong")}, {0, std::string("us")}};
    r.start(4000);
    r.advanceToGap(4100);
    EXPECT_EQ(r.shownAt, 4000); // loading took longer than the minimum
    // Longer than three retry intervals of 60000 ms.
    r.rt.advance(200000);
    EXPECT_EQ(r.service->requestTimes.size(), 2u);
    EXPECT_EQ(r.file("country.txt"), "<missing>");
}

// A code without a language row is accepted as well and stored with nothing after the bar. The
// length limit counts characters, not bytes.
TEST(Preloader, AcceptedAnswersAreStoredAsSentInLowerCase) {
    struct Case {
        std::string answer, file, country;
    } cases[] = {{"xx", "xx|", "xx"},
                 {"", "|", ""},
                 // Three characters, although nine bytes.
                 {"日本語", "日本語|", "日本語"},
                 // Not trimmed: a line end is part of the code, and no row matches it.
                 {"US\n", "us\n|", "us\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        PreloaderRun r;
        r.service->answers = {{100, c.answer}};
        r.start(800);
        r.advanceToGap(3100);
        EXPECT_EQ(r.file("country.txt"), c.file);
        EXPECT_EQ(GV::Country, c.country);
        EXPECT_TRUE(GV::JustGotCountry);
        EXPECT_EQ(r.shownAt, 3000);
    }
}

// The content waits for the minimum, for loading and for the answer, but not beyond 20000: an
// answer at 2500 gives 3000, one at 7000 gives 7000, and one at 25000 comes too late to matter.
TEST(Preloader, PendingCountryHoldsTheContentUntilItAnswersOrTwentySeconds) {
    struct Case {
        int64_t answerAt; // from the start of loading; kNever: no answer
        int64_t shownAt;
    } cases[] = {{2500, 3000}, {7000, 7000}, {kNever, 20000}, {25000, 20000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answerAt);
        PreloaderRun r;
        // The service counts from the request, which leaves LoadDelay before loading begins, so
        // 7000 becomes 7050. kNever is passed on unchanged; adding 50 to it would make a real
        // answer after 49 ms.
        r.service->answers = {{c.answerAt == kNever ? kNever : c.answerAt + Preloader2::LoadDelay, "fr"}};
        r.start(2000);
        r.advanceToGap(1999);
        EXPECT_FALSE(r.animationVisible());
        // The waiting animation starts at the very moment loading ends with the country still
        // open.
        r.advanceToGap(2000);
        EXPECT_TRUE(r.animationVisible());
        r.advanceToGap(c.shownAt - 1);
        EXPECT_FALSE(r.shownAt);
        r.advanceToGap(c.shownAt + 100);
        EXPECT_EQ(r.shownAt, c.shownAt);
        EXPECT_EQ(r.content->parent(), r.preloader);
    }
}

TEST(Preloader, CountryFileThatCannotBeWrittenCountsAsNotAccepted) {
    // A storage folder below a plain file: nothing can be written there, whoever runs the test.
    const auto base = std::filesystem::temp_directory_path() / ("glimmer-blocked-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base);
    std::ofstream(base / "plain") << "x";
    {
        platform::testing::TestRuntime::Options o;
        o.storageDir = base / "plain" / "storage";
        PreloaderRun r(o);
        // Both answers are usable and both writes fail, so the single retry is spent just as after
        // a failed request.
        r.service->answers = {{100, "US"}, {100, "US"}};
        r.start(800);
        r.advanceToGap(3100);
        EXPECT_EQ(r.shownAt, 3000);
        EXPECT_EQ(GV::Country, "us"); // kept for this run
        EXPECT_FALSE(GV::JustGotCountry);
        r.rt.advance(61000);
        EXPECT_EQ(r.service->requestTimes.size(), 2u);
        r.rt.advance(200000);
        EXPECT_EQ(r.service->requestTimes.size(), 2u);
        EXPECT_FALSE(GV::JustGotCountry);
    }
    // The run ended with the block above, so its runtime is gone before the folder is deleted.
    std::filesystem::remove_all(base);
}

// The splash is 1080 by 1920 and takes the smaller of the two ratios. On 1536 by 2048 these are
// about 1.42 and 1.07, so it becomes 1152 wide and stands at x 192; on 1080 by 2400 the scale is 1
// and 480 spare pixels leave y at 240.
TEST(Preloader, SplashFitsTheStageAndIsCentred) {
    struct Case {
        int width, height;
        double stageW, stageH, scale, x, y;
    } cases[] = {{1080, 1920, 1080, 1920, 1, 0, 0},
                 // Held in landscape: the stage is still taken in portrait.
                 {2400, 1080, 1080, 2400, 1, 0, 240},
                 {1536, 2048, 1536, 2048, 2048.0 / 1920, (1536 - 1080 * 2048.0 / 1920) / 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        platform::testing::TestRuntime::Options o;
        o.width = c.width;
        o.height = c.height;
        PreloaderRun r(o);
        r.start(800);
        EXPECT_EQ(GV::_stageWidth, c.stageW);
        EXPECT_EQ(GV::_stageHeight, c.stageH);
        EXPECT_TRUE(GV::_resizeEventFiredOnceAlready);
        EXPECT_EQ(r.rt.stage().align(), "TL");
        EXPECT_EQ(r.rt.stage().scaleMode(), "noScale");
        const auto& s = r.preloader->splashScreen;
        ASSERT_TRUE(s);
        EXPECT_DOUBLE_EQ(s->scaleX(), c.scale);
        EXPECT_DOUBLE_EQ(s->scaleY(), c.scale);
        EXPECT_NEAR(s->x(), c.x, 1e-9);
        EXPECT_NEAR(s->y(), c.y, 1e-9);
        EXPECT_FALSE(r.animationVisible());
    }
}

TEST(Preloader, WindowsTakesTheStageItselfOthersTheScreen) {
    struct Case {
        const char* manufacturer;
        double w, h;
    } cases[] = {{"Glimmer Linux", 1080, 1920}, {"Microsoft Windows", 600, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manufacturer);
        platform::testing::TestRuntime::Options o;
        o.manufacturer = c.manufacturer;
        platform::testing::TestRuntime rt(o);
        GV::ResetForTests();
        // No loader is needed, as the clock is not moved and the delay before loading does not run
        // out.
        auto pre = std::make_shared<Preloader2>(nullptr);
        rt.stage().addChild(pre);
        rt.stage().resize(800, 600); // a desktop window smaller than the screen
        EXPECT_EQ(GV::_stageWidth, c.w);
        EXPECT_EQ(GV::_stageHeight, c.h);
        EXPECT_TRUE(GV::IsAndroid);
        // Only the first resize counts.
        rt.stage().resize(300, 200);
        EXPECT_EQ(GV::_stageWidth, c.w);
    }
}

} // namespace

// The build draws the splash ahead at the device's size and the first frame reads it from there: it must be the very
// picture that drawing the splash's SVG gives.
TEST(Preloader, TheSplashDrawnAheadIsThePictureItsSvgGives) {
    const char* dir = std::getenv("GLIMMER_APP_DIR");
    ASSERT_TRUE(dir && *dir);
    const std::filesystem::path app = dir, svg = app / "graphics/preloadmovie/1.svg";
    // The values 1, 1, true must match those given to drawNow below, or two different looks would
    // be compared.
    auto read = platform::readDrawnLook(app / "drawn/preloadmovie/1.drawn", platform::fileHash(svg), 1, 1, true);
    ASSERT_TRUE(read) << "the build draws the splash ahead from the SVG it ships";
    auto graphic = platform::SvgGraphic::load(svg);
    ASSERT_TRUE(graphic);
    const platform::DrawnLook now = graphic->drawNow(1, 1, true);
    EXPECT_EQ(read->originX, now.originX);
    EXPECT_EQ(read->originY, now.originY);
    const platform::Picture &a = *read->picture, &b = *now.picture;
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    b.flush();
    // Compared row by row because the two strides may differ. The stride is in bytes and the data
    // in four-byte pixels, hence the division: a stride of 416 steps 104 pixels, and at a width of
    // 100 only 400 bytes are compared, leaving out the padding.
    for (int y = 0; y < a.height(); ++y)
        ASSERT_EQ(std::memcmp(a.data() + static_cast<size_t>(y) * (a.stride() / 4), b.data() + static_cast<size_t>(y) * (b.stride() / 4),
                              static_cast<size_t>(a.width()) * 4),
                  0)
            << "row " << y;
}
