// The grown-up's gate over a host on a portrait stage: the digits from the seeded generator, the words in the
// app's language, the answers (right, wrong, close, back), presses that began elsewhere, and the setting off.
#include "parental_gate/ClassParentalGate.h"

#include <gtest/gtest.h>

#include "core/GlobalVarContainer.h"
#include "core/Random.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/testing/TestRuntime.h"

using GV = GlobalVarContainer;

namespace {

class ParentalGateTest : public ::testing::Test {
public:
    ParentalGateTest() {
        GV::ResetForTests();
        GV::_stageWidth = 1080;
        GV::_stageHeight = 1920;
        host = std::make_shared<platform::Sprite>();
        host->graphics().beginFill(0x000000, 1);
        host->graphics().drawRect(0, 0, 1080, 1920);
        host->graphicsChanged();
        rt.stage().addChild(host);
        Random::RandomByNow(2024);
    }
    std::shared_ptr<ClassParentalGate> ask() {
        gate = ClassParentalGate::Ask(*host, [this] { ++passed; }, [this] { ++closed; });
        rt.advance(0);
        return gate;
    }
    // Press and release at the centre of the gate's part `name`.
    void press(const std::string& name) {
        auto part = gate->Graphics->getChildByName(name);
        ASSERT_TRUE(part) << name;
        const auto b = part->getBounds();
        rt.stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        rt.stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
        rt.advance(0);
    }
    void key(int digit) { press("GateKey" + std::to_string(digit)); }
    std::shared_ptr<platform::TextField> words() { return gate->Graphics->child<platform::TextField>("GateWords"); }

    platform::testing::TestRuntime rt;
    platform::SpritePtr host;
    std::shared_ptr<ClassParentalGate> gate;
    int passed = 0, closed = 0;
};

TEST_F(ParentalGateTest, TheDigitsComeFromTheSeededGeneratorAndTheWordsSpellThem) {
    Random::RandomByNow(77);
    const int first = Random::nextMax(10), second = Random::nextMax(10), third = Random::nextMax(10);
    Random::RandomByNow(77);
    GV::Language = "de";
    ask();
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->Digits(), (std::array<int, 3>{first, second, third}));
    EXPECT_EQ(gate->name(), "ParentalGate");
    EXPECT_EQ(gate->parent(), host) << "on top of its host";
    ASSERT_TRUE(words());
    // The words shown are the German ones, the first letter upper-cased as every localized text.
    const char* german[] = {"null", "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"};
    std::string expected = std::string(german[first]) + ", " + german[second] + " und " + german[third];
    expected[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(expected[0])));
    EXPECT_EQ(words()->text(), expected);
}

TEST_F(ParentalGateTest, OnlyTheThreeRightPressesInOrderPass) {
    ask();
    const auto d = gate->Digits();
    key(d[0]);
    key(d[1]);
    EXPECT_EQ(gate->Answered(), 2);
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::Clip>(gate->Graphics->getChildByName("GateStar2"))->currentFrame(), 2)
        << "a star lights for each right digit";
    EXPECT_EQ(std::dynamic_pointer_cast<platform::Clip>(gate->Graphics->getChildByName("GateStar3"))->currentFrame(), 1);
    key(d[2]);
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(gate->Done());
    EXPECT_FALSE(gate->parent()) << "the gate has left its host";
}

TEST_F(ParentalGateTest, AWrongPressTheCloseButtonOrBackCloseWithoutPassing) {
    struct Case {
        const char* what;
        int rightFirst; // right presses before the closing one
        std::function<void(ParentalGateTest&)> closeIt;
    } cases[] = {
        {"wrong first digit", 0, [](ParentalGateTest& t) { t.key((t.gate->Digits()[0] + 1) % 10); }},
        {"wrong last digit", 2, [](ParentalGateTest& t) { t.key((t.gate->Digits()[2] + 5) % 10); }},
        {"close button", 1, [](ParentalGateTest& t) { t.press("GateClose"); }},
        {"back", 2, [](ParentalGateTest& t) { t.gate->Back(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        passed = closed = 0;
        ask();
        for (int i = 0; i < c.rightFirst; ++i) key(gate->Digits()[static_cast<size_t>(i)]);
        c.closeIt(*this);
        EXPECT_EQ(passed, 0);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(gate->parent());
        // Closed for good: the keys it had no longer answer, a second back does nothing.
        gate->Back();
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(ParentalGateTest, AKeyAnswersOnlyAReleaseThatBeganOnIt) {
    ask();
    const auto d = gate->Digits();
    auto b = gate->Graphics->getChildByName("GateKey" + std::to_string(d[0]))->getBounds();
    // The release of the press that opened the gate lands on a key: it answers nothing.
    rt.stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    EXPECT_EQ(gate->Answered(), 0);
    // A press on the veil that slides onto a key and is released there answers nothing either.
    rt.stage().pointerDown(5, 5);
    rt.stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    EXPECT_EQ(gate->Answered(), 0);
    EXPECT_EQ(closed, 0);
    // A press on the veil, the card or a digit's glyph reaches nothing under the gate.
    EXPECT_EQ(rt.stage().hitTarget(5, 5), gate);
    auto glyph = gate->Graphics->getChildByName("GateDigit" + std::to_string(d[0]))->getBounds();
    EXPECT_EQ(rt.stage().hitTarget(glyph.x + glyph.width / 2, glyph.y + glyph.height / 2)->name(), "GateKey" + std::to_string(d[0]));
    key(d[0]);
    EXPECT_EQ(gate->Answered(), 1);
}

TEST_F(ParentalGateTest, WithTheSettingOffTheOpeningRunsAtOnce) {
    rt.rt().settings().parentalGate = false;
    GV::ResetForTests();
    EXPECT_FALSE(GV::ParentalGate);
    EXPECT_FALSE(ask());
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(host->numChildren(), 0);
}

TEST_F(ParentalGateTest, DestroyEndsTheGateWithoutAnAnswer) {
    ask();
    gate->Destroy();
    EXPECT_FALSE(gate->parent());
    gate->Back();
    EXPECT_EQ(passed + closed, 0);
}

// Both screen sizes and five scripts: the card sits inside the stage, every key is a fair target, and the words
// are laid out inside their bubble, right to left for Arabic.
TEST_F(ParentalGateTest, TheCardAndItsWordsFitInEveryScriptAtBothSizes) {
    struct Screen {
        double w, h;
    } screens[] = {{1080, 1920}, {720, 1280}};
    for (const auto& s : screens) {
        for (const char* lang : {"de", "ar", "hi", "th", "zh-cn", "ta", "ga"}) {
            SCOPED_TRACE(std::string(lang) + " at " + std::to_string(int(s.w)));
            GV::_stageWidth = s.w;
            GV::_stageHeight = s.h;
            GV::Language = lang;
            GV::LangRightToLeft = std::string(lang) == "ar";
            ask();
            const auto card = gate->Graphics->getBounds();
            EXPECT_GE(card.x, 0);
            EXPECT_GE(card.y, 0);
            EXPECT_LE(card.right(), s.w);
            EXPECT_LE(card.bottom(), s.h);
            for (int d = 0; d < 10; ++d) {
                const auto k = gate->Graphics->getChildByName("GateKey" + std::to_string(d))->getBounds();
                EXPECT_GE(k.width, 0.17 * s.w) << d;
            }
            auto w = words();
            ASSERT_TRUE(w);
            EXPECT_FALSE(w->text().empty());
            EXPECT_EQ(w->text().find_first_of("0123456789"), std::string::npos) << "spelled out: " << w->text();
            EXPECT_LE(w->textWidth(), w->boxWidth());
            EXPECT_LE(w->textHeight(), w->boxHeight());
            EXPECT_EQ(w->rightToLeft(), GV::LangRightToLeft);
            gate->Destroy();
        }
    }
}

} // namespace
