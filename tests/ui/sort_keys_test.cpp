// The draw order places every live element once, whatever its sort key.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/core_fixture.h"

namespace didovi::test {
namespace {

using SortKeys = CoreTest;

TEST_F(SortKeys, EveryLiveElementIsDrawnOnceInKeyOrder) {
  UIManager& ui = *game->ui_front;
  // The keys are out of order and include the largest 32-bit int. A search that takes that value
  // as its starting minimum and looks for something smaller would leave this element out.
  const std::vector<int> keys = {12000, 4000, 10000, 8000, 2147483647, 7500};
  for (int k : keys) ASSERT_GE(ui.CreateUIElement({0, 0}, k, UIElementType::MINOR_POPUP), 0);
  ui.Update();
  ASSERT_EQ(ui.num_elements, static_cast<int>(keys.size()));
  std::vector<int> drawn_keys, slots;
  for (int i = 0; i < ui.num_elements; i++) {
    slots.push_back(ui.sorter[i]);
    drawn_keys.push_back(ui.ui_element[ui.sorter[i]].sort);
  }
  std::vector<int> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(drawn_keys, sorted);
  // Sorting puts equal slots side by side, so one pass over neighbours finds a repeat.
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end());  // none twice
}

}  // namespace
}  // namespace didovi::test
