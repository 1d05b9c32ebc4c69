// gui.h - immediate-mode labels of the overlay step.
//
// While the engine runs the overlay steps (after the scene is rendered,
// scene.h), components put text on the screen with Gui::Label. There is one
// label style; its text colour, read at each call, colours that label.
// Labels are placed by the automatic layout: one line each, top to bottom
// from the top-left corner of the screen, MARGIN pixels in from the edges
// and LINE_HEIGHT pixels apart, each as wide as the screen less the margins.
// Positions are GUI pixels: origin at the top-left, y downward.
//
// The labels of a frame stay readable (Labels) until the next frame's
// overlay step begins. The pool is fixed: labels past MAX_LABELS in one
// frame are dropped.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "engine/types.h"

namespace engine {

struct GuiStyle {
  Color textColor{1, 1, 1, 1};
};

struct GuiLabel {
  Rect rect;  // GUI pixels, top-left origin
  Color color;
  std::string text;
};

class Gui {
 public:
  static constexpr int MAX_LABELS = 64;
  static constexpr float MARGIN = 10;
  static constexpr float LINE_HEIGHT = 22;

  static GuiStyle label;  // the label style

  // Draws `text` as the next label of the automatic layout.
  static void Label(std::string_view text);
  // This frame's labels, in the order they were drawn.
  static std::span<const GuiLabel> Labels();

  // The engine, before the overlay steps: no labels, layout from the top.
  static void BeginOverlay();
  // Tests: the style back to its start, no labels.
  static void Reset();

 private:
  static std::array<GuiLabel, MAX_LABELS> labels_;
  static int count_;
};

}  // namespace engine
