// The overlay's labels: automatic layout, the style's colour at each call,
// and a fixed pool that drops what does not fit.
#include <gtest/gtest.h>

#include <string>

#include "engine/gui.h"
#include "engine/screen.h"

namespace engine {
namespace {

// Drives the overlay's label state directly, with no engine running: a test calls Gui::Label and
// reads the frame's list back through Gui::Labels. That state and Screen::width are global, so
// each test starts from Gui::Reset and a width of 540, and the width found at set-up is put back
// afterwards.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gui::Reset();
    saved_width_ = Screen::width;
    Screen::width = 540;
  }
  void TearDown() override {
    Gui::Reset();
    Screen::width = saved_width_;
  }
  int saved_width_ = 0;
};

TEST_F(GuiTest, LabelsStackDownFromTheTopLeftInTheColourOfTheirCall) {
  Gui::Label("one");
  Gui::label.textColor = {1, 0, 0, 1};
  Gui::Label("two");
  const auto labels = Gui::Labels();
  ASSERT_EQ(labels.size(), 2u);
  // The width is 540 less a margin of 10 on both sides; the next label starts at 10 + 22 = 32.
  EXPECT_EQ(labels[0].rect, (Rect{10, 10, 520, 22}));
  EXPECT_EQ(labels[1].rect, (Rect{10, 32, 520, 22}));
  EXPECT_EQ(labels[0].color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(labels[1].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(labels[1].text, "two");

  Gui::BeginOverlay();
  Gui::Label("again");
  ASSERT_EQ(Gui::Labels().size(), 1u);
  EXPECT_FLOAT_EQ(Gui::Labels()[0].rect.y, 10) << "a new frame lays out from the top";
}

TEST_F(GuiTest, AFullFrameDropsFurtherLabels) {
  for (int i = 0; i < Gui::MAX_LABELS + 3; ++i) Gui::Label(std::to_string(i));
  const auto labels = Gui::Labels();
  ASSERT_EQ(labels.size(), static_cast<size_t>(Gui::MAX_LABELS));
  // The newest labels are the ones lost, so the last one kept carries MAX_LABELS - 1.
  EXPECT_EQ(labels.back().text, std::to_string(Gui::MAX_LABELS - 1));
}

}  // namespace
}  // namespace engine
