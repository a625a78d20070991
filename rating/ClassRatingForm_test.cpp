/*
 * Runs the rating prompt inside a test runtime. The fixture sets the stage size, the launch count
 * and the rating file. Each case then opens the prompt, presses buttons through the stage or calls
 * the form directly, and reads the outcome from the close counter, the rating file, the launch
 * count and the list of opened addresses.
 */
#include "rating/ClassRatingForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/testing/TestRuntime.h"
#include "core/CustomEvent.h"
#include "core/GlobalVarContainer.h"
#include "parental_gate/ClassParentalGate.h"

using GV = GlobalVarContainer;

namespace {

class RatingFormTest : public ::testing::Test {
protected:
    RatingFormTest() {
        // The prompt as it is without a grown-up's gate; the gate's own cases switch it on.
        rt.rt().settings().parentalGate = false;
        GV::ResetForTests();
        GV::_stageWidth = 1080;
        GV::_stageHeight = 1920;
        GV::AppAddress = "https://store.example/details?id=glimmer";
        GV::CurrentTimesOpened = 3;
        rt.storage().writeText(ratingFile(), "3");
        // Listening on the stage rather than on a form lets one counter serve every prompt a case
        // opens.
        connections += rt.stage().addEventListener(CustomEvent::CLOSE_RATING, [this](platform::Event&) { ++closes; });
    }
    std::filesystem::path ratingFile() { return rt.storage().inStorage(GV::RatingFileName); }
    // Adding the form to the stage is what triggers build() and layout(), so the panel and its
    // buttons exist only after this call.
    void open() {
        form = std::make_shared<ClassRatingForm>();
        rt.stage().addChild(form);
        rt.advance(0);
    }
    // Usable only between open() and Destroy(), because the panel pointer is null outside that
    // span. The words of a button are children of the button and are not found here.
    platform::DisplayObjectPtr part(const std::string& name) { return form->ClassRatingFormGraphics->getChildByName(name); }
    // Presses the pointer down at the centre of `obj` (the buttons react on the press).
    void pressOn(const platform::DisplayObjectPtr& obj) {
        const auto b = obj->getBounds();
        rt.stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        rt.stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
        rt.advance(0);
    }

    platform::testing::TestRuntime rt;
    std::shared_ptr<ClassRatingForm> form;
    int closes = 0;
    // Declared last and so destroyed first, before the counter and the runtime that its listener
    // uses.
    platform::Connections connections;
};

TEST_F(RatingFormTest, VeilsTheStageAndCentresThePanelAt70PercentOfItsWidth) {
    open();
    const auto veil = form->getBounds();
    EXPECT_EQ(veil.x, 0);
    EXPECT_EQ(veil.y, 0);
    // The veil is drawn 4 larger than the stage in both directions: 1080 + 4 and 1920 + 4.
    EXPECT_EQ(veil.width, 1084);
    EXPECT_EQ(veil.height, 1924);
    const auto panel = form->ClassRatingFormGraphics->getBounds();
    // The panel is 0.7 * 1080 = 756 wide, which leaves (1080 - 756) / 2 = 162 on each side and
    // puts its centre at 540.
    EXPECT_NEAR(panel.width, 0.7 * 1080, 1);
    EXPECT_NEAR(panel.x + panel.width / 2, 540, 1);
    EXPECT_NEAR(panel.y + panel.height / 2, 960, 1);
    EXPECT_NEAR(panel.height / panel.width, form->ClassRatingFormGraphics->naturalHeight() /
                                                form->ClassRatingFormGraphics->naturalWidth(), 0.01);
    // A press on the veil beside the panel reaches nothing under the prompt.
    EXPECT_EQ(rt.stage().hitTarget(5, 5), form);
    // Each button takes the presses on its own face, and only there.
    for (const char* name : {"ButOk", "ButLater", "ButNever"}) {
        SCOPED_TRACE(name);
        const auto b = part(name)->getBounds();
        EXPECT_LT(b.height, panel.height / 4);
        // build() turns the mouse off on the words laid over the face, so the hit must name the
        // button and not the holder.
        EXPECT_EQ(rt.stage().hitTarget(b.x + b.width / 2, b.y + b.height / 2), part(name));
    }
}

TEST_F(RatingFormTest, HoldersShowTheCurrentLanguagesTextsInsideTheirButtons) {
    // The language and its texts must be in place before open(), because build() fits the texts
    // just once. The English entries differ from the German ones, so a fall back to English would
    // show up.
    GV::Language = "de";
    GV::LangCode_To_TextBoxDic["de"] = {{"RateUs", "bewerte uns!"}, {"OK", "ja"}, {"Later", "später"}, {"Never", "nie"}};
    GV::LangCode_To_TextBoxDic["en"] = {{"RateUs", "rate us!"}, {"OK", "OK"}, {"Later", "Later"}, {"Never", "Never"}};
    open();
    struct Case {
        const char* slot;
        const char* holder;
        const char* key;
        const char* shown;
    } cases[] = {
        {"QuestionBubble", "ClassRatingTextCanYouRateUs", "RateUs", "Bewerte uns!"},
        {"ButOk", "ButRatingOkGra2copy_206", "OK", "Ja"},
        {"ButLater", "ButRatingLaterText_200", "Later", "Später"},
        {"ButNever", "ButRatingNeverGra2_203", "Never", "Nie"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        auto slot = part(c.slot);
        ASSERT_TRUE(slot);
        // The question's holder lies beside its slot on the panel, while a button's holder is a
        // child of the button. The std::string makes this a comparison of text and not of
        // pointers.
        auto holder = std::dynamic_pointer_cast<platform::Clip>(
            c.slot == std::string("QuestionBubble") ? form->ClassRatingFormGraphics->getChildByName(c.holder)
                                                    : std::static_pointer_cast<platform::Container>(slot)->getChildByName(c.holder));
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->className(), c.holder);
        auto field = holder->child<platform::TextField>(c.key);
        ASSERT_TRUE(field);
        // The first letter is shown as a capital: "später" in the dictionary becomes "Später" on
        // the button.
        EXPECT_EQ(field->htmlText(), c.shown);
        // The words lie within their slot.
        const auto s = slot->getBounds(), h = holder->getBounds();
        EXPECT_GE(h.x, s.x - 0.5);
        EXPECT_LE(h.right(), s.right() + 0.5);
        EXPECT_GE(h.y, s.y - 0.5);
        EXPECT_LE(h.bottom(), s.bottom() + 0.5);
    }
}

TEST_F(RatingFormTest, EachButtonHasItsEffectAndClosesThePromptOnce) {
    struct Case {
        const char* button;
        bool opensStore;
        const char* fileAfter;
        double timesAfter;
    } cases[] = {
        {"ButOk", true, "10000", 10000},
        {"ButLater", false, "3", 3},
        {"ButNever", false, "10000", 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The previous turn may have left 10000 in both the counter and the file, so both go back
        // to 3.
        GV::CurrentTimesOpened = 3;
        rt.storage().writeText(ratingFile(), "3");
        closes = 0;
        // The list of opened addresses grows over the whole case, so each turn compares against
        // its size at the start.
        const size_t openedBefore = rt.device().openedAddresses().size();
        open();
        pressOn(part(c.button));
        EXPECT_EQ(rt.device().openedAddresses().size() - openedBefore, c.opensStore ? 1u : 0u);
        if (c.opensStore && !rt.device().openedAddresses().empty()) {
            EXPECT_EQ(rt.device().openedAddresses().back(), GV::AppAddress);
        }
        EXPECT_EQ(rt.storage().readText(ratingFile()).value_or(""), c.fileAfter);
        EXPECT_EQ(GV::CurrentTimesOpened, c.timesAfter);
        EXPECT_FALSE(form->visible());
        EXPECT_EQ(closes, 1);
        // Hidden and closed: another press changes nothing.
        part("ButOk")->dispatchEvent(platform::events::MOUSE_DOWN);
        // The event went straight to the button, past the hit test, so it is the Closed() check in
        // ButOk_MouseDown() that stops it, not the hiding.
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(rt.device().openedAddresses().size() - openedBefore, c.opensStore ? 1u : 0u);
        // The next turn replaces `form`, so this one has to leave the stage first or it would stay
        // there beside the new prompt.
        rt.stage().removeChild(form);
        form->Destroy();
    }
}

// With the grown-up's gate on, the rate button shows the gate over the prompt; back closes the gate and counts as
// later, and a second back has no gate to close.
TEST_F(RatingFormTest, RatingAsksTheGateAndBackOnTheGateIsLater) {
    rt.rt().settings().parentalGate = true;
    GV::ApplyDeploymentSettings();
    open();
    pressOn(part("ButOk"));
    ASSERT_TRUE(form->Gate);
    EXPECT_EQ(form->Gate->parent(), form);
    EXPECT_EQ(closes, 0);
    // The prompt's own buttons lie under the gate's veil.
    const auto never = part("ButNever")->getBounds();
    EXPECT_NE(rt.stage().hitTarget(never.x + 2, never.y + 2), part("ButNever"));
    // Back goes to the open gate, whose refusal runs ButLater_MouseDown(). One call therefore ends
    // both the gate and the prompt, with the count still 3.
    form->Back();
    // The form keeps its gate after closing and lets go of it only in Destroy(), so it can still
    // be asked here.
    EXPECT_TRUE(form->Gate->Done());
    EXPECT_TRUE(rt.device().openedAddresses().empty());
    EXPECT_EQ(rt.storage().readText(ratingFile()).value_or(""), "3");
    EXPECT_EQ(GV::CurrentTimesOpened, 3);
    EXPECT_EQ(closes, 1);
}

TEST_F(RatingFormTest, APressOnAButtonsWordsIsAPressOnTheButton) {
    open();
    pressOn(std::static_pointer_cast<platform::Container>(part("ButNever"))->getChildByName("ButRatingNeverGra2_203"));
    EXPECT_EQ(closes, 1);
    // The value 10000 shows that the press reached the never button, since later would have left
    // 3.
    EXPECT_EQ(rt.storage().readText(ratingFile()).value_or(""), "10000");
}

TEST_F(RatingFormTest, AnUnwritableRatingFileStillClosesThePrompt) {
    std::filesystem::remove(ratingFile());
    // A directory under the file's own name makes the write fail. The file from the fixture has to
    // be removed first to make room for it.
    std::filesystem::create_directory(ratingFile());
    open();
    pressOn(part("ButNever"));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form->visible());
    // The counter is set before the write, so it holds 10000 even though nothing reached the file.
    EXPECT_EQ(GV::CurrentTimesOpened, 10000);
}

TEST_F(RatingFormTest, DestroyEmptiesThePrompt) {
    open();
    rt.stage().removeChild(form);
    form->Destroy();
    EXPECT_EQ(form->numChildren(), 0);
    EXPECT_TRUE(form->getBounds().empty());
    // Destroy() alone is not a close: no close event is sent.
    EXPECT_EQ(closes, 0);
}

} // namespace
