/*
 * Checks how brush elements get their frames and step through them, using sheets whose cells each
 * have one known colour, so that a single pixel tells which frame is shown. The first group covers
 * cutting, stepping, pausing and unusable sheets, the second the frame counters that elements in
 * step share, and the third sheets decoded on a worker. Two pieces of state outlive an element,
 * the frame table and the set of running phases, and the tests count on finding neither the brush
 * nor a phase there at their start. Display frames and worker completions happen only when a test
 * asks for them, so each intermediate state can be examined.
 */
#include "drawing/ClassElement.h"

#include <gtest/gtest.h>

#include <fstream>

#include "drawing/ElementPhase.h"
#include "drawing/SheetFixture_test.h"
#include "platform/display/Stage.h"

using drawing_test::CellColor;

namespace {

class ElementTest : public drawing_test::SheetFixture {
protected:
    // Adding the element to the stage triggers its loading. If no worker is preparing the sheet,
    // it is read and cut within this call, so the returned element is either running or has failed
    // for good.
    std::shared_ptr<ClassElement> place(const std::string& brush, double size = 98) {
        auto e = std::make_shared<ClassElement>(brush, size, 128);
        rt().stage().addChild(e);
        return e;
    }
    // The colour at the centre of the picture the element shows.
    uint32_t shown(const ClassElement& e) {
        const auto& p = e.clipArray->picture();
        return p->getPixel32(p->width() / 2, p->height() / 2);
    }
};

// Cells are 128 wide and scaled by 98 / 128. Cell 9 shows the order: after eight cells x reaches
// 1024 and returns to 0 while y moves to 128, so cell 9 is cut at 128, 128, the second cell of the
// second row.
TEST_F(ElementTest, CutsThirtyTwoScaledFramesFromTheCellsInRowOrder) {
    auto e = place("blue");
    ASSERT_TRUE(e->DoneLoading);
    const auto& frames = ClassElement::Frames["blue"];
    ASSERT_EQ(frames.size(), 32u);
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i]->width(), 98);
        EXPECT_EQ(frames[i]->height(), 98);
        // Corners too: the scale maps exactly one cell onto the picture.
        EXPECT_EQ(frames[i]->getPixel32(49, 49), CellColor(i));
        // Two pixels in from the edges, so a cut that reached into a neighbouring cell would show
        // a foreign colour here.
        EXPECT_EQ(frames[i]->getPixel32(2, 2), CellColor(i));
        EXPECT_EQ(frames[i]->getPixel32(95, 95), CellColor(i));
    }
    // Centred on its position, shown with smoothing, frame 0 first, input only for the layer beneath.
    EXPECT_EQ(e->clipArray->x(), -49);
    EXPECT_EQ(e->clipArray->y(), -49);
    EXPECT_TRUE(e->clipArray->smoothing());
    EXPECT_FALSE(e->mouseChildren());
    EXPECT_EQ(shown(*e), CellColor(0));
    // Loading raises the quality to "high" for the cutting, and the start of the element lowers it
    // again.
    EXPECT_EQ(rt().stage().quality(), "low");
}

TEST_F(ElementTest, StepsOneFramePerDisplayFrameAndWrapsAfterThirtyTwo) {
    auto e = place("blue");
    frames(1);
    EXPECT_EQ(e->CurrentFrame, 1);
    EXPECT_EQ(shown(*e), CellColor(1));
    // 1 + 31 makes 32 steps, which is frame 0 again.
    frames(31);
    EXPECT_EQ(e->CurrentFrame, 0);
    EXPECT_EQ(shown(*e), CellColor(0));
}

// Pausing and resuming are not counted: a second Pause finds no phase to leave, and one Resume
// undoes both.
TEST_F(ElementTest, PauseTwiceResumeOnceRunsAtOneStepPerFrame) {
    auto e = place("blue");
    e->Pause();
    e->Pause();
    frames(3);
    EXPECT_EQ(e->CurrentFrame, 0);
    e->Resume();
    e->Resume(); // already running: must not subscribe a second time
    // A double subscription would show as 6 here instead of 3.
    frames(3);
    EXPECT_EQ(e->CurrentFrame, 3);
    EXPECT_EQ(shown(*e), CellColor(3));
}

TEST_F(ElementTest, CachedBrushStartsAtOnceWithoutItsFileAndSurvivesDestroy) {
    auto first = place("heart", 154);
    ASSERT_TRUE(first->DoneLoading);
    first->removeFromParent();
    first->Destroy();
    EXPECT_EQ(first->numChildren(), 0);
    EXPECT_FALSE(first->visible());
    frames(2); // a destroyed element no longer steps
    EXPECT_EQ(first->CurrentFrame, 0);

    // Without the file, the second element can start only from the frame table, which Destroy on
    // the first must have left alone.
    std::filesystem::remove(sheet("heart"));
    auto second = place("heart", 154);
    EXPECT_TRUE(second->DoneLoading);
    // Compares pointers: the element shows the shared picture itself, not a copy of it.
    EXPECT_EQ(second->clipArray->picture(), ClassElement::Frames["heart"][0]);
    EXPECT_EQ(ClassElement::Frames["heart"].size(), 32u);
}

TEST_F(ElementTest, BrushWithoutUsableSheetIsKnownButStaysEmpty) {
    {
        std::ofstream bad(sheet("red"), std::ios::binary);
        bad << "not a png at all";
    }
    // One sheet that cannot be decoded and one that does not exist must end in the same state.
    for (const char* brush : {"red", "pink" /* no file */}) {
        SCOPED_TRACE(brush);
        auto e = place(brush);
        // The entry is made before the sheet is read, so a failed brush counts as known. It has to
        // be checked before operator[] is used, which would add one.
        ASSERT_TRUE(ClassElement::Frames.count(brush));
        EXPECT_TRUE(ClassElement::Frames[brush].empty());
        EXPECT_FALSE(e->DoneLoading);
        EXPECT_EQ(e->numChildren(), 0);
        frames(2);
        EXPECT_EQ(e->CurrentFrame, 0);
        e->Resume(); // nothing to run
        frames(1);
        EXPECT_EQ(e->CurrentFrame, 0);
        // Every later element of the brush stays empty too.
        auto later = place(brush);
        // This element finds the brush known but empty, with no preparation to wait for, and stops
        // without trying the file again.
        EXPECT_FALSE(later->DoneLoading);
    }
    // No element here got as far as lowering the quality, which happens only once there are
    // frames.
    EXPECT_EQ(rt().stage().quality(), "high");
}

TEST_F(ElementTest, NothingHappensUntilPlacedOnTheDisplay) {
    auto e = std::make_shared<ClassElement>("blue", 98, 128);
    EXPECT_FALSE(ClassElement::Frames.count("blue"));
    auto holder = std::make_shared<platform::Container>();
    // Joining a container that is not on the stage must not start loading; placing that container
    // later must, also for an element deeper in the tree.
    holder->addChild(e);
    EXPECT_FALSE(e->DoneLoading);
    rt().stage().addChild(holder);
    EXPECT_TRUE(e->DoneLoading);
}

} // namespace

namespace {

class PhaseTest : public ElementTest {
protected:
    // Each element starts on placement and is paused at once, so it stays on frame 0 and leaves no
    // phase behind, ready to be resumed together with the others.
    std::vector<std::shared_ptr<ClassElement>> placePaused(int n, const std::string& brush = "blue") {
        std::vector<std::shared_ptr<ClassElement>> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(place(brush));
            out.back()->Pause();
        }
        return out;
    }
};

TEST_F(PhaseTest, ElementsResumedTogetherShareOneCounterAndEachShowsItsFrame) {
    auto stroke = placePaused(500);
    EXPECT_EQ(ElementPhase::Count(), 0u);
    for (auto& e : stroke) e->Resume();
    EXPECT_EQ(ElementPhase::Count(), 1u);
    // 35 steps are one full round of 32 and three more.
    frames(35);
    for (auto& e : stroke) {
        ASSERT_EQ(e->CurrentFrame, 3);
        ASSERT_EQ(shown(*e), CellColor(3));
    }
}

TEST_F(PhaseTest, StrokesKeepTheirOwnPhasesAndBrushesTheirOwnFrames) {
    auto first = placePaused(3);
    for (auto& e : first) e->Resume();
    frames(5);
    for (auto& e : first) e->Pause();
    auto second = placePaused(3);
    auto hearts = placePaused(2, "heart");
    for (auto* stroke : {&first, &second, &hearts})
        for (auto& e : *stroke) e->Resume();
    // Three phases: blue at frame 5, blue at frame 0, and heart at frame 0. The last two show the
    // same number but use different frame lists, so they cannot share.
    EXPECT_EQ(ElementPhase::Count(), 3u);
    frames(2);
    for (auto& e : first) EXPECT_EQ(e->CurrentFrame, 7);
    for (auto& e : second) EXPECT_EQ(e->CurrentFrame, 2);
    for (auto& e : hearts) {
        EXPECT_EQ(e->CurrentFrame, 2);
        EXPECT_EQ(e->clipArray->picture(), ClassElement::Frames["heart"][2]);
    }
    // An element that shows the frame of a running phase joins it when resumed.
    second[2]->Pause();
    // The other two elements of the stroke keep their phase running at frame 2, the frame the
    // paused one still shows, so resuming it must not add a phase.
    const auto phases = ElementPhase::Count();
    second[2]->Resume();
    EXPECT_EQ(ElementPhase::Count(), phases);
    frames(1);
    EXPECT_EQ(second[2]->CurrentFrame, second[1]->CurrentFrame);
    EXPECT_EQ(second[2]->CurrentFrame, 3);
}

TEST_F(PhaseTest, LeavingInAnyOrderKeepsTheOthersRunningAndTheLastEndsThePhase) {
    auto stroke = placePaused(6);
    for (auto& e : stroke) e->Resume();
    // The elements that joined third, first and last leave in turn, by Pause, by Destroy and by
    // destruction, while the others must keep stepping.
    stroke[2]->Pause();
    stroke[0]->removeFromParent();
    stroke[0]->Destroy();
    stroke[5]->removeFromParent();
    // Taken off the stage first, so this pointer is the last owner and the reset runs the
    // destructor, which leaves the phase.
    stroke[5].reset(); // destroyed without Destroy(), as when its layer goes
    frames(4);
    EXPECT_EQ(stroke[1]->CurrentFrame, 4);
    EXPECT_EQ(stroke[3]->CurrentFrame, 4);
    EXPECT_EQ(stroke[4]->CurrentFrame, 4);
    EXPECT_EQ(stroke[2]->CurrentFrame, 0);
    EXPECT_EQ(stroke[0]->CurrentFrame, 0);
    for (int i : {1, 3, 4}) stroke[i]->Pause();
    EXPECT_EQ(ElementPhase::Count(), 0u);
    // The old phase is gone, so a new one starts from the frame this element stopped at, 0.
    stroke[2]->Resume();
    frames(1);
    EXPECT_EQ(stroke[2]->CurrentFrame, 1);
}

TEST_F(PhaseTest, AnElementStartedWhileFrameHandlersRunFirstAdvancesAtTheNextFrame) {
    auto& loop = rt().rt().loop();
    std::shared_ptr<ClassElement> early, late;
    bool placeNow = false;
    // A handler that runs before the shared listener of the phases, and one that runs after it.
    auto before = loop.onFrame([&] {
        if (placeNow && !early) early = place("blue");
    });
    // Placed between the two registrations on purpose: its phase brings in the shared listener,
    // which then runs after the first handler and before the second.
    auto running = place("blue");
    auto after = loop.onFrame([&] {
        if (placeNow && !late) late = place("blue");
    });
    frames(1);
    EXPECT_EQ(running->CurrentFrame, 1);
    placeNow = true;
    frames(1); // the brush is known, so both start at once, during this frame
    ASSERT_TRUE(early && late);
    // Neither may step in the frame that started it. Otherwise the early one, placed before the
    // shared listener ran, would already be at 1 and the two would differ by a frame.
    EXPECT_EQ(early->CurrentFrame, 0);
    EXPECT_EQ(late->CurrentFrame, 0);
    EXPECT_EQ(running->CurrentFrame, 2);
    frames(1);
    EXPECT_EQ(early->CurrentFrame, 1);
    EXPECT_EQ(late->CurrentFrame, 1);
    EXPECT_EQ(running->CurrentFrame, 3);
}

} // namespace

namespace {

using PreparedSheetTest = ElementTest;

TEST_F(PreparedSheetTest, ElementsPlacedWhileTheSheetIsOnItsWayWaitForItAndStartTogether) {
    // Called before the elements are placed, as they look for a running preparation only at that
    // moment.
    ClassElement::PrepareSheet("blue", 98, 128);
    auto first = place("blue");
    // Takes another path than the first: the brush is known by now but has no frames, and it still
    // has to wait instead of failing.
    auto second = place("blue");
    for (auto* e : {&first, &second}) {
        EXPECT_TRUE((*e)->WaitingForSheet());
        EXPECT_FALSE((*e)->DoneLoading);
        // Waiting and failing both mean placed but not loaded; only the waiting flag tells them
        // apart.
        EXPECT_FALSE((*e)->LoadFailed());
    }
    // The completion fills the frame table first and then wakes the waiting elements, so both
    // start on the same frame.
    rt().settle(); // the worker's completion
    for (auto* e : {&first, &second}) {
        EXPECT_TRUE((*e)->DoneLoading);
        EXPECT_EQ(shown(**e), CellColor(0));
    }
    EXPECT_EQ(ClassElement::Frames["blue"].size(), 32u);
    EXPECT_EQ(rt().stage().quality(), "low");
    frames(2);
    EXPECT_EQ(first->CurrentFrame, 2);
    EXPECT_EQ(second->CurrentFrame, 2);
}

TEST_F(PreparedSheetTest, ASheetPreparedEarlierIsTakenWithoutReadingTheFileAgain) {
    ClassElement::PrepareSheet("heart", 154, 128);
    rt().settle();
    std::filesystem::remove(sheet("heart"));
    // A finished preparation is kept apart from the frame table until an element of the brush and
    // size takes it.
    EXPECT_FALSE(ClassElement::Frames.count("heart")); // not known until an element is placed
    auto e = place("heart", 154);
    EXPECT_TRUE(e->DoneLoading);
    ASSERT_EQ(ClassElement::Frames["heart"].size(), 32u);
    // The last cell, at the centre of a picture 154 wide, shows that the worker cut the whole
    // sheet.
    EXPECT_EQ(ClassElement::Frames["heart"][31]->getPixel32(77, 77), CellColor(31));
    EXPECT_EQ(ClassElement::Frames["heart"][0]->width(), 154);
}

TEST_F(PreparedSheetTest, AnUnusableOrOtherSizedPreparationLeavesTheElementAsWithoutOne) {
    {
        std::ofstream bad(sheet("greenlight"), std::ios::binary);
        bad << "not a png";
    }
    ClassElement::PrepareSheet("greenlight", 98, 128);
    auto failing = place("greenlight");
    rt().settle();
    // The worker delivers an empty list. The element stops waiting, finds no frames and now counts
    // as failed.
    EXPECT_TRUE(failing->LoadFailed());
    EXPECT_TRUE(ClassElement::Frames["greenlight"].empty());
    EXPECT_FALSE(place("greenlight")->DoneLoading);

    // Prepared for elements of another size: the element cuts its own frames at once.
    ClassElement::PrepareSheet("bluelight", 50, 128);
    // The preparation is for 50 and not 98, so it is passed over and the sheet is cut on the spot.
    // When the worker's smaller frames arrive, they are not used, since a completion fills only an
    // empty list.
    auto own = place("bluelight", 98);
    EXPECT_TRUE(own->DoneLoading);
    EXPECT_EQ(ClassElement::Frames["bluelight"][0]->width(), 98);
}

TEST_F(PreparedSheetTest, AnElementDestroyedWhileWaitingStaysEmptyAndTheBrushStillGetsItsFrames) {
    ClassElement::PrepareSheet("blue", 98, 128);
    auto gone = place("blue");
    gone->removeFromParent();
    // The element is still alive here, so the completion does reach it; being destroyed, it only
    // stops waiting and adds no picture.
    gone->Destroy();
    rt().settle();
    EXPECT_FALSE(gone->DoneLoading);
    EXPECT_EQ(gone->numChildren(), 0);
    EXPECT_FALSE(gone->running());
    // Placing the element made the brush known, and that is enough for the completion to store the
    // frames, whatever became of the element.
    EXPECT_EQ(ClassElement::Frames["blue"].size(), 32u);
    EXPECT_TRUE(place("blue")->DoneLoading);
}

} // namespace
