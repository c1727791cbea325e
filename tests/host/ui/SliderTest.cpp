#include <gtest/gtest.h>

#include "host/ui/Slider.h"
#include "support/UiTestSupport.h"

using testing_support::centreOf;
using testing_support::fingerDown;
using testing_support::fingerMove;
using testing_support::fingerUp;
using testing_support::TestApp;
using testing_support::uiApp;
using testing_support::UiProbe;
using testing_support::withProbe;
using Calls = std::vector<std::string>;

namespace {

// A slider 100 units long (400 pixels at 720p, from x = 40) with the interface's handle,
// 8 units wide: the handle's centre travels from 4 units in to 4 units before the end.
const char* kScene = R"({"objects": [
  {"name": "Settings", "components": [{"type": "UiProbe"}]},
  {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
    {"name": "Volume", "components": [{"type": "RectLayout", "Anchor": [0, 0], "Pivot": [0, 0], "Offset": [10, 10], "Size": [100, 12]},
      {"type": "Slider", "Value": 0.25, "OnValueChanged": [
        {"object": "Settings", "call": "UiProbe.Value"}, {"object": "Settings", "call": "UiProbe.Hit"}]}]}]}]})";

struct SliderTest : testing::Test {
    SliderTest() : t(withProbe(uiApp())) {
        EXPECT_TRUE(t.loadSceneText(kScene));
        t.step();
        slider = t.component<host::Slider>("Ui/Volume");
    }
    TestApp t;
    host::Slider* slider = nullptr;
    // The screen x of the handle's centre at a value.
    float xAt(float v) { return 40 + 16 + (400 - 32) * v; }
};

TEST_F(SliderTest, TheDataValueIsSetWithoutCallingHandlers) {
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_TRUE(UiProbe::calls.empty());
}

TEST_F(SliderTest, DraggingCallsTheHandlersWithEachNewValue) {
    float y = centreOf(t, "Ui/Volume").y;
    fingerDown(t, 1, {xAt(0.5f), y});
    EXPECT_NEAR(slider->value(), 0.5f, 0.01f);
    fingerMove(t, 1, {xAt(0.75f), y});
    fingerMove(t, 1, {xAt(0.75f), y + 100});  // off the track: only x counts
    fingerMove(t, 1, {2000, y});              // past the end: the maximum
    fingerUp(t, 1, {2000, y});
    fingerMove(t, 1, {xAt(0.1f), y});         // lifted: no longer dragging
    EXPECT_EQ(UiProbe::calls, (Calls{"Value 0.50", "Hit Settings", "Value 0.75", "Hit Settings", "Value 1.00", "Hit Settings"}));
    EXPECT_FLOAT_EQ(slider->value(), 1);
}

TEST_F(SliderTest, CodeSetsTheValueWithOneCallPerChange) {
    std::vector<float> heard;
    int id = slider->addValueChangedListener([&](float v) { heard.push_back(v); });
    slider->setValue(0.8f);
    slider->setValue(0.8f);  // no change: no call
    slider->setValueWithoutNotify(0.3f);
    slider->setValue(7);     // clamped to the maximum
    EXPECT_EQ(heard, (std::vector<float>{0.8f, 1.0f}));
    EXPECT_EQ(UiProbe::calls, (Calls{"Value 0.80", "Hit Settings", "Value 1.00", "Hit Settings"}));
    slider->removeValueChangedListener(id);
    slider->setValue(0);
    EXPECT_EQ(heard.size(), 2u);
}

// The settings screen puts the slider to the stored volume from a handler of its own:
// no handler hears that change a second time.
TEST_F(SliderTest, AHandlerThatSetsTheValueIsNotCalledAgain) {
    int calls = 0;
    slider->addValueChangedListener([&](float) {
        ++calls;
        slider->setValue(0.3f);
    });
    slider->setValue(0.9f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
}

TEST_F(SliderTest, RangesWholeNumbersAndKeys) {
    slider->min = 10;
    slider->max = 20;
    slider->wholeNumbers = true;
    slider->setValueWithoutNotify(14.6f);
    EXPECT_FLOAT_EQ(slider->value(), 15);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
    EXPECT_TRUE(slider->adjust(1));
    EXPECT_FLOAT_EQ(slider->value(), 16);
    slider->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

TEST(SliderData, AValueHandlerOfAnotherClassMustExist) {
    TestApp t(withProbe(uiApp()));
    EXPECT_FALSE(t.loadSceneText(R"({"objects": [{"name": "S", "components": [{"type": "UiProbe"}]},
      {"name": "V", "components": [{"type": "Slider", "OnValueChanged": [{"object": "S", "call": "UiProbe.Nope"}]}]}]})"));
    ASSERT_FALSE(t.errors().empty());
    EXPECT_NE(t.errors().front().find("OnValueChanged"), std::string::npos) << t.errors().front();
}

}  // namespace
