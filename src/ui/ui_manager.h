// ui_manager.h - the fixed pool of 100 interface elements.
//
// Creation takes the slot found after the previous creation (the lowest free
// slot at that moment) and returns it, or -1 when the pool is full. Update
// steps every live element and re-sorts the draw order by sort key (equal keys
// in slot order). Destroying only starts an element's fade-out.
#pragma once
#include <string>
#include "ui/ui_element.h"

namespace didovi {

class UIManager {
 public:
  static constexpr int MAX_ELEMENTS = 100;
  static constexpr int SORT_LOW1 = 1000, SORT_LOW2 = 1500, SORT_LOW3 = 2000;
  static constexpr int SORT_MEDIUM1 = 4000, SORT_MEDIUM2 = 4500, SORT_MEDIUM3 = 5000;
  static constexpr int SORT_HIGH1 = 7000, SORT_HIGH2 = 7500, SORT_HIGH3 = 8000;

  int num_elements = 0;
  int next_element = 0;
  int index = 0;
  UIElement ui_element[MAX_ELEMENTS];
  int sorter[MAX_ELEMENTS] = {};
  bool sort_used[MAX_ELEMENTS] = {};
  QGame* game = nullptr;

  explicit UIManager(QGame* g);

  void Initialize(int idx) { index = idx; }
  int CreateUIElement(engine::Vec2 pos, int sort, UIElementType type);
  int CreateUIElement(engine::Vec2 pos, int sort, UIElementType type, const std::string& s1);
  int CreateUIElement(engine::Vec2 pos, int sort, UIElementType type, const std::string& s1,
                      const std::string& s2, float death_time);
  int CreateUIElement(engine::Vec2 pos, int sort, UIElementType type, const std::string& s1,
                      const std::string& s2, const std::string& s3, const std::string& s4, float death_time);
  void FindNextElement();
  void Update();
  void SortUIElements();
  void Destroy(int slot);
  void DestroyAll();
  void DestroyType(UIElementType type);
  void DestroyAllButType(UIElementType type);
  bool TypeExists(UIElementType type) const;
  int FirstOfType(UIElementType type) const;
};

}  // namespace didovi
