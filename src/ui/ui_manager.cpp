// ui_manager.cpp - the pool of 100 interface elements.
#include "ui/ui_manager.h"

namespace didovi {

// The array's elements are default-constructed with a null game pointer, so each is replaced by
// one that knows the game before a slot can be used.
UIManager::UIManager(QGame* g) : game(g) {
  for (UIElement& e : ui_element) e = UIElement(g);
}

int UIManager::CreateUIElement(engine::Vec2 pos, int sort, UIElementType type) {
  // A full pool leaves next_element at -1. Searching again here picks up a slot freed since then,
  // and -1 goes back to the caller only if that fails too.
  if (next_element < 0) FindNextElement();
  if (next_element < 0) return -1;
  const int slot = next_element;
  ui_element[slot].Create(pos, slot, sort, type);
  num_elements += 1;
  FindNextElement();
  return slot;
}

// The text is stored after Create has run, and only for a real slot, since -1 must not index the
// pool.
int UIManager::CreateUIElement(engine::Vec2 pos, int sort, UIElementType type, const std::string& s1) {
  const int slot = CreateUIElement(pos, sort, type);
  if (slot >= 0) ui_element[slot].display_string = s1;
  return slot;
}

int UIManager::CreateUIElement(engine::Vec2 pos, int sort, UIElementType type, const std::string& s1,
                               const std::string& s2, float death_time) {
  const int slot = CreateUIElement(pos, sort, type);
  if (slot < 0) return -1;
  ui_element[slot].display_string = s1;
  ui_element[slot].display_string2 = s2;
  ui_element[slot].death_timer = death_time;
  return slot;
}

int UIManager::CreateUIElement(engine::Vec2 pos, int sort, UIElementType type, const std::string& s1,
                               const std::string& s2, const std::string& s3, const std::string& s4,
                               float death_time) {
  const int slot = CreateUIElement(pos, sort, type);
  if (slot < 0) return -1;
  UIElement& e = ui_element[slot];
  e.display_string = s1;
  e.display_string2 = s2;
  e.display_string3 = s3;
  e.display_string4 = s4;
  e.death_timer = death_time;
  return slot;
}

void UIManager::FindNextElement() {
  next_element = -1;
  // The count drops only in SortUIElements, so a slot freed during Update is found after that
  // recount.
  if (num_elements >= MAX_ELEMENTS) return;
  for (int i = 0; i < MAX_ELEMENTS; i++)
    if (!ui_element[i].alive) {
      next_element = i;
      return;
    }
}

void UIManager::Update() {
  for (UIElement& e : ui_element)
    if (e.alive) e.Update();
  // Sorting after all updates drops the elements that have just died from both the count and the
  // draw order.
  SortUIElements();
}

// Rebuilds the count and sorter by repeated selection. Keys 4000, 1000, 4000 in slots 0, 1, 2 give
// the order 1, 0, 2: the strict comparison keeps equal keys in slot order, and higher keys are
// drawn later, on top.
void UIManager::SortUIElements() {
  num_elements = 0;
  for (int i = 0; i < MAX_ELEMENTS; i++) {
    sort_used[i] = false;
    if (ui_element[i].alive) num_elements++;
  }
  for (int i = 0; i < num_elements; i++) {
    // Every live element gets its place, whatever its key: the first
    // unplaced one starts the search, a strictly smaller key replaces it.
    int best = -1, best_key = 0;
    for (int s = 0; s < MAX_ELEMENTS; s++) {
      const UIElement& e = ui_element[s];
      if (e.alive && !sort_used[s] && (best < 0 || e.sort < best_key)) {
        best = s;
        best_key = e.sort;
      }
    }
    if (best < 0) break;
    sorter[i] = best;
    sort_used[best] = true;
  }
}

void UIManager::Draw() {
  for (int i = 0; i < num_elements; i++) ui_element[sorter[i]].Draw();
}

// Only flags change, so the element stays alive, counted and drawn while it fades, and its slot
// cannot be reused yet. Free or out-of-range slots are ignored.
void UIManager::Destroy(int slot) {
  if (slot < 0 || slot >= MAX_ELEMENTS || !ui_element[slot].alive) return;
  ui_element[slot].fade_in = false;
  ui_element[slot].fade_die = true;
}

void UIManager::DestroyAll() {
  for (int i = 0; i < MAX_ELEMENTS; i++) Destroy(i);
}

// A free slot may still carry the type of its last element; Destroy skips it.
void UIManager::DestroyType(UIElementType type) {
  for (int i = 0; i < MAX_ELEMENTS; i++)
    if (ui_element[i].type == type) Destroy(i);
}

void UIManager::DestroyAllButType(UIElementType type) {
  for (int i = 0; i < MAX_ELEMENTS; i++)
    if (ui_element[i].type != type) Destroy(i);
}

// An element already fading out does not count here, whereas FirstOfType still returns its slot.
bool UIManager::TypeExists(UIElementType type) const {
  for (const UIElement& e : ui_element)
    if (e.alive && e.type == type && !e.fade_die) return true;
  return false;
}

int UIManager::FirstOfType(UIElementType type) const {
  for (int i = 0; i < MAX_ELEMENTS; i++)
    if (ui_element[i].alive && ui_element[i].type == type) return i;
  return -1;
}

}  // namespace didovi
