// Filling and reading the item list: adding beyond 10000 entries raises 232,
// SETITEM outside the list 233, @ITEM$ past the last entry 206.
#include "ui/item_list.h"

#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"

namespace vk {
namespace {

// Empties only the entries; @ITEM$ and %ITEMLAST then see a list with no entries.
void stmt_clearlist(Runtime& rt) {
  rt.item_list.items.clear();
}

// Error 232 is raised when add refuses the entry.
void stmt_additem(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  if (!rt.item_list.add(rt.in.r.text())) raise_error(rt, 232);
}

// The index comes before '='. Valid indexes run from 0 to last(); anything else raises 233 and
// leaves the list unchanged.
void stmt_setitem(Runtime& rt) {
  scan_argument(rt, '=', EXPECT_ANY);
  const int i = rt.in.r.int_value;
  scan_argument(rt, SEP_REST, EXPECT_ANY);
  if (i < 0 || i > rt.item_list.last()) raise_error(rt, 233);
  else rt.item_list.items[static_cast<size_t>(i)] = rt.in.r.text();
}

// An index past the last entry raises 206 and still sets an empty result. A negative index gives
// an empty text without an error.
void fn_item(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_ANY);
  const int i = rt.in.r.int_value;
  if (i > rt.item_list.last()) {
    raise_error(rt, 206);
    set_text_result(rt, "");
  } else if (i < 0) {
    set_text_result(rt, "");  // no entry: an empty text
  } else {
    set_text_result(rt, rt.item_list.items[static_cast<size_t>(i)]);
  }
}

// The int form keeps only the low 16 bits of last(); the long form keeps all of it.
bool sv_itemlast(Runtime& rt) {
  rt.in.r.int_value = static_cast<int16_t>(rt.item_list.last());
  rt.in.r.long_value = rt.item_list.last();
  return true;
}

}  // namespace

void install_item_list(Dispatch& d) {
  d.statements[stmt::CLEARLIST] = stmt_clearlist;
  d.statements[stmt::ADDITEM] = stmt_additem;
  d.statements[stmt::SETITEM] = stmt_setitem;
  d.functions[fn::ITEM_TEXT] = fn_item;
  d.sysvars[sysv::ITEMLAST] = sv_itemlast;
}

}  // namespace vk
