// ui_element.cpp - creation, fade and death timer of one interface element.
#include "ui/ui_element.h"

#include <algorithm>
#include <cmath>

#include "core/qgame.h"

namespace didovi {

void UIElement::Create(engine::Vec2 pos, int slot, int sort_key, UIElementType t) {
  position = pos;
  type = t;
  element_num = slot;
  sort = sort_key;
  anim_state4 = 0;
  alive = true;
  alpha = 0;
  fade_in = true;
  fade_die = false;
  done_appearing = false;
  fade_speed = 2;
  rotation = 0;
  death_timer = -1;
  display_string.clear();
  display_string2.clear();
  display_string3.clear();
  display_string4.clear();
}

void UIElement::Update() {
  const float dt = QGame::FRAMETIME_ACTUAL;
  if (fade_in) {
    if (alpha < 1) alpha = std::min(1.0f, alpha + fade_speed * dt);
  } else if (alpha > 0) {
    alpha = std::max(0.0f, alpha - fade_speed * dt);
  } else if (fade_die && alive) {
    alive = false;
  }
  if (type == UIElementType::SCORE_POPUP) {
    if (death_timer > -1) {
      death_timer = std::max(0.0f, death_timer - dt);
      if (death_timer == 0) {
        fade_in = false;
        fade_die = true;
      }
    }
  } else if (death_timer > 0) {
    death_timer = std::max(0.0f, death_timer - dt);
    if (death_timer == 0) {
      fade_in = false;
      fade_die = true;
    }
  }
}

namespace {
float Ease(float alpha) {
  const float k = std::clamp(1 - alpha, 0.0f, 1.0f);
  const float c = 1 - std::cos(k * 3.14159265f / 2);
  return c * c;
}
}  // namespace

float UIElement::Appear() const { return fade_in ? Ease(alpha) : -Ease(alpha); }
float UIElement::AppearRev() const { return Ease(alpha); }

}  // namespace didovi
