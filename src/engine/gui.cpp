// gui.cpp - the overlay's label pool and automatic layout.
#include "engine/gui.h"

#include <algorithm>

#include "engine/screen.h"

namespace engine {

GuiStyle Gui::label;
std::array<GuiLabel, Gui::MAX_LABELS> Gui::labels_;
int Gui::count_ = 0;

void Gui::Label(std::string_view text) {
  if (count_ >= MAX_LABELS) return;
  GuiLabel& l = labels_[count_];
  const float width = std::max(0.0f, static_cast<float>(Screen::width) - 2 * MARGIN);
  l.rect = {MARGIN, MARGIN + count_ * LINE_HEIGHT, width, LINE_HEIGHT};
  l.color = label.textColor;
  l.text.assign(text);  // keeps the slot's buffer, so steady frames allocate nothing
  count_++;
}

std::span<const GuiLabel> Gui::Labels() { return {labels_.data(), static_cast<size_t>(count_)}; }

void Gui::BeginOverlay() { count_ = 0; }

void Gui::Reset() {
  label = GuiStyle{};
  count_ = 0;
}

}  // namespace engine
