// The item list: the language's one shared list of texts, filled and read by
// the list statements, dialogs, controls, memo functions and database output.
#pragma once
#include <vector>

#include "interp/text.h"

namespace vk {

// Up to 10000 texts.
inline constexpr int kMaxItems = 10000;
struct ItemList {
  std::vector<Text> items;
  int last() const { return static_cast<int>(items.size()) - 1; }  // -1: empty
  bool add(const Text& t) {
    if (static_cast<int>(items.size()) >= kMaxItems) return false;
    items.push_back(t);
    return true;
  }
};

}  // namespace vk
