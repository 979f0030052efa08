// The message interpreter of the control classes: what each Windows 3.1
// control message does to a model and what it answers (LB_ERR -1, indexes,
// counts, lengths). Messages a class does not know answer 0.
#include "platform/gui/control_messages.h"

#include <algorithm>

#include "platform/text/cp1252.h"

namespace vk::gui {
namespace {

using namespace cm;

// Reads the word parameter as a signed 16-bit index, so 0xFFFF becomes -1, the "from the top" or
// "append" value the callers test for, and 0x8000 becomes -32768, which their range checks reject.
int32_t as_index(uint16_t wparam) { return static_cast<int16_t>(wparam); }

// The text a message takes: handed by the caller, or read at the far pointer.
bool text_in(WindowLayer& layer, uint32_t lparam, MessageText* text, std::string& out) {
  // A text handed by the caller wins; lparam is then not read at all.
  if (text && text->in) {
    out = *text->in;
    return true;
  }
  // Without guest memory or with a null far pointer the read fails, and the message answers its
  // error value.
  return layer.memory && lparam != 0 && layer.memory->read_text(lparam, out);
}

// Gives a text back: to the caller (cut to its capacity) or at the far
// pointer, with its zero when `terminate`. The number of characters given.
int32_t text_out(WindowLayer& layer, uint32_t lparam, MessageText* text, std::string s, size_t capacity,
                 bool terminate) {
  // With a terminating zero, one byte of the capacity is kept for it. Capacity 5 and "Hello" give
  // "Hell" plus the zero and answer 4. Capacity 0 writes nothing and answers 0.
  if (terminate) {
    if (capacity == 0) return 0;
    if (s.size() > capacity - 1) s.resize(capacity - 1);
  } else if (s.size() > capacity) {
    s.resize(capacity);
  }
  // The handed buffer gets the cut string itself. The count answered never includes the zero.
  if (text && text->out) {
    *text->out = s;
    return static_cast<int32_t>(s.size());
  }
  if (!layer.memory || lparam == 0) return 0;
  // A failed write answers 0, as if nothing were copied.
  if (!layer.memory->write(lparam, terminate ? s + std::string(1, '\0') : s)) return 0;
  return static_cast<int32_t>(s.size());
}

// Compares byte by byte through the code page 1252 upper-case mapping. An empty prefix matches
// every item.
bool starts_with_nocase(const std::string& item, const std::string& prefix) {
  if (prefix.size() > item.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (cp1252::upper(static_cast<uint8_t>(item[i])) != cp1252::upper(static_cast<uint8_t>(prefix[i]))) return false;
  return true;
}

// Orders by upper-cased byte values, and a proper prefix sorts first, so "ab" comes before "ABC".
// Strings that differ only by case are equivalent.
bool less_nocase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t x = cp1252::upper(static_cast<uint8_t>(a[i])), y = cp1252::upper(static_cast<uint8_t>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// The first item after `start` (wrapping; -1 from the top) that begins with
// the text, or equals it; LB_ERR when none does.
int32_t find_item(const ControlModel& m, int32_t start, const std::string& s, bool exact) {
  const int32_t n = static_cast<int32_t>(m.items.size());
  if (n == 0) return LB_ERR;
  // An out-of-range start behaves like -1, so the search begins at item 0.
  if (start < -1 || start >= n) start = -1;
  // Each item is tried once, starting just after `start` and wrapping. With 4 items and start 2
  // the order is 3, 0, 1, 2, so the start item comes last.
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t i = (start + k) % n;
    const std::string& item = m.items[static_cast<size_t>(i)];
    // Exact means the same length plus a case-insensitive prefix match, which amounts to equality
    // ignoring case.
    if (exact ? (item.size() == s.size() && starts_with_nocase(item, s)) : starts_with_nocase(item, s)) return i;
  }
  return LB_ERR;
}

int32_t add_item(ControlModel& m, const std::string& s, bool sorted) {
  size_t at = m.items.size();
  if (sorted) {
    // upper_bound places the new item after every item equal to it ignoring case, so such items
    // keep the order they were added in.
    at = static_cast<size_t>(std::upper_bound(m.items.begin(), m.items.end(), s, less_nocase) - m.items.begin());
  }
  m.items.insert(m.items.begin() + static_cast<std::ptrdiff_t>(at), s);
  // item_data stays index-aligned with items: every insert and erase touches both vectors.
  m.item_data.insert(m.item_data.begin() + static_cast<std::ptrdiff_t>(at), 0);
  // A selection at or after the insertion point moves down one, so it keeps the same item. For
  // example, selection 2 with an insert at 1 becomes 3, while -1 stays -1.
  if (m.selection >= static_cast<int>(at)) ++m.selection;
  m.dirty |= changed::ITEMS | changed::SELECTION;
  return static_cast<int32_t>(at);
}

int32_t insert_item(ControlModel& m, int32_t index, const std::string& s) {
  const int32_t n = static_cast<int32_t>(m.items.size());
  // -1 appends, and so does n. A negative index or one past n fails and leaves the list unchanged.
  if (index == -1) index = n;
  if (index < 0 || index > n) return LB_ERR;
  m.items.insert(m.items.begin() + index, s);
  m.item_data.insert(m.item_data.begin() + index, 0);
  if (m.selection >= index) ++m.selection;
  m.dirty |= changed::ITEMS | changed::SELECTION;
  return index;
}

int32_t delete_item(ControlModel& m, int32_t index) {
  const int32_t n = static_cast<int32_t>(m.items.size());
  if (index < 0 || index >= n) return LB_ERR;
  m.items.erase(m.items.begin() + index);
  m.item_data.erase(m.item_data.begin() + index);
  // Deleting the selected item clears the selection; deleting one before it shifts it up, so
  // selection 3 with item 1 deleted becomes 2.
  if (m.selection == index) m.selection = -1;
  else if (m.selection > index) --m.selection;
  m.dirty |= changed::ITEMS | changed::SELECTION;
  // Answers the count of items left, not an index.
  return n - 1;
}

// An invalid index clears the selection and answers LB_ERR, so selecting -1 deselects and still
// reports LB_ERR.
int32_t select_item(ControlModel& m, int32_t index) {
  const int32_t n = static_cast<int32_t>(m.items.size());
  const bool valid = index >= 0 && index < n;
  m.selection = valid ? index : -1;
  m.dirty |= changed::SELECTION;
  return valid ? index : LB_ERR;
}

// Shared by LB_GETTEXT and CB_GETLBTEXT. Answers the item's length without its zero, or LB_ERR for
// a bad index.
int32_t item_text(WindowLayer& layer, const ControlModel& m, int32_t index, uint32_t lparam, MessageText* text) {
  if (index < 0 || index >= static_cast<int32_t>(m.items.size())) return LB_ERR;
  const std::string& s = m.items[static_cast<size_t>(index)];
  // The caller's buffer holds the whole item and its zero.
  return text_out(layer, lparam, text, s, text && text->out ? text->capacity : s.size() + 1, true);
}

// Lines of an edit field: starts of the lines separated by CR LF.
std::vector<size_t> line_starts(const std::string& s) {
  // There is always at least one line starting at 0, even in an empty text. A lone CR or LF does
  // not split lines.
  std::vector<size_t> starts{0};
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '\r' && s[i + 1] == '\n') starts.push_back(i + 2);
  return starts;
}

std::string line_of(const std::string& s, size_t line) {
  const std::vector<size_t> starts = line_starts(s);
  // A line number past the last gives an empty string.
  if (line >= starts.size()) return {};
  const size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : s.size();
  return s.substr(starts[line], end - starts[line]);
}

int32_t edit_message(WindowLayer& layer, Window& w, uint16_t msg, uint16_t wparam, uint32_t lparam,
                     MessageText* text) {
  ControlModel& m = *w.control;
  const bool multi = (w.style & es::MULTILINE) != 0;
  const int32_t len = static_cast<int32_t>(w.title.size());
  switch (msg) {
    // Each end of the selection is cut to 16 bits.
    case EM_GETSEL: return static_cast<int32_t>(make_long(static_cast<uint16_t>(m.sel_start), static_cast<uint16_t>(m.sel_end)));
    case EM_SETSEL: {
      // The start in the low word, the end in the high one; -1 ends at the end.
      int32_t start = static_cast<int16_t>(low_word(lparam)), end = static_cast<int16_t>(high_word(lparam));
      // A start of -1 collapses the selection to position 0, whatever the high word says.
      if (start == -1) start = end = 0;
      // With a low word of 2, a high word of -1 and a 10-character text, the selection is 2..10.
      if (end == -1 || end > len) end = len;
      // Both ends end up within 0..len, but the start may lie after the end.
      m.sel_start = std::clamp(start, 0, len);
      m.sel_end = std::clamp(end, 0, len);
      m.dirty |= changed::SELECTION;
      return 1;
    }
    case EM_GETMODIFY: return m.modified ? 1 : 0;
    case EM_SETMODIFY: m.modified = wparam != 0; return 0;
    // A single-line field always reports one line.
    case EM_GETLINECOUNT: return multi ? static_cast<int32_t>(line_starts(w.title).size()) : 1;
    case EM_LINEINDEX: {
      const std::vector<size_t> starts = line_starts(w.title);
      int32_t line = as_index(wparam);
      // -1 names the line holding the selection start: the last line whose start is at or before
      // sel_start.
      if (line == -1) {
        line = 0;
        for (size_t i = 0; i < starts.size(); ++i) if (starts[i] <= static_cast<size_t>(m.sel_start)) line = static_cast<int32_t>(i);
      }
      if (!multi) return line == 0 ? 0 : -1;
      return line >= 0 && line < static_cast<int32_t>(starts.size()) ? static_cast<int32_t>(starts[static_cast<size_t>(line)]) : -1;
    }
    case EM_LINEFROMCHAR: {
      if (!multi) return 0;
      const std::vector<size_t> starts = line_starts(w.title);
      // Only 0xFFFF picks the selection start. Other values are taken unsigned, so offsets above
      // 32767 stay positive.
      const int32_t at = as_index(wparam) == -1 ? m.sel_start : static_cast<int32_t>(wparam);
      int32_t line = 0;
      // The line holding a character is the last one starting at or before it, so an offset past
      // the end gives the last line.
      for (size_t i = 0; i < starts.size(); ++i) if (starts[i] <= static_cast<size_t>(at)) line = static_cast<int32_t>(i);
      return line;
    }
    case EM_LINELENGTH: {
      // A single-line field answers the whole text length, whatever wparam is.
      if (!multi) return len;
      const std::vector<size_t> starts = line_starts(w.title);
      const int32_t at = as_index(wparam) == -1 ? m.sel_start : static_cast<int32_t>(wparam);
      size_t line = 0;
      for (size_t i = 0; i < starts.size(); ++i) if (starts[i] <= static_cast<size_t>(at)) line = i;
      // The length excludes the CR LF that ends the line.
      return static_cast<int32_t>(line_of(w.title, line).size());
    }
    case EM_GETLINE: {
      // In a multi-line field wparam is the line number, taken unsigned. A single-line field
      // always gives its whole text.
      const std::string line = multi ? line_of(w.title, wparam) : w.title;
      size_t capacity = 0;
      if (text && text->out) {
        capacity = text->capacity;
      } else {
        uint16_t first = 0;
        // Without a handed buffer, the first word at the far pointer holds the buffer size, and it
        // is read before the text overwrites it. A failed read answers 0.
        if (!layer.memory || !layer.memory->read_word(lparam, first)) return 0;
        capacity = first;
      }
      // No zero is added; the answer is the count of characters copied.
      return text_out(layer, lparam, text, line, capacity, false);
    }
    case EM_REPLACESEL: {
      std::string s;
      if (!text_in(layer, lparam, text, s)) return 0;
      // Ordering the ends makes a..b the span replaced whichever way the selection runs. An empty
      // selection just inserts at the caret.
      const int32_t a = std::min(m.sel_start, m.sel_end), b = std::max(m.sel_start, m.sel_end);
      std::string t = w.title.substr(0, static_cast<size_t>(a)) + s + w.title.substr(static_cast<size_t>(b));
      // A result longer than the limit leaves the text untouched; nothing is cut.
      if (static_cast<int32_t>(t.size()) > m.limit) return 0;
      w.title = std::move(t);
      // The caret lands just after the new text: "hello" with selection 1..3, replaced by "XY",
      // becomes "hXYlo" with the caret at 3.
      m.sel_start = m.sel_end = a + static_cast<int32_t>(s.size());
      m.modified = true;
      // This path marks the text dirty but sends no EN_CHANGE.
      m.dirty |= changed::TEXT;
      return 0;
    }
    // Zero sets the limit to 30000. A text already longer than a new limit is not cut here.
    case EM_LIMITTEXT: m.limit = wparam == 0 ? 30000 : wparam; return 0;
    // No undo is kept, so the undo messages do nothing and answer 0.
    case EM_CANUNDO: return 0;
    case EM_UNDO: return 0;
    case EM_EMPTYUNDOBUFFER: return 0;
    case EM_SETPASSWORDCHAR:
      m.password_char = static_cast<uint8_t>(wparam);
      m.dirty |= changed::TEXT;
      return 0;
    // The first visible line is always reported as 0.
    case EM_GETFIRSTVISIBLELINE: return 0;
    case EM_SETREADONLY:
      m.read_only = wparam != 0;
      m.dirty |= changed::TEXT;
      return 1;
    default: return 0;
  }
}

// List boxes: strings come in through text_in, and items change through the shared helpers above.
int32_t list_message(WindowLayer& layer, Window& w, uint16_t msg, uint16_t wparam, uint32_t lparam, MessageText* text) {
  ControlModel& m = *w.control;
  const int32_t n = static_cast<int32_t>(m.items.size());
  std::string s;
  switch (msg) {
    case LB_ADDSTRING:
      if (!text_in(layer, lparam, text, s)) return LB_ERR;
      // The answer is where the item landed, which in a sorted box need not be the end.
      return add_item(m, s, (w.style & lbs::SORT) != 0);
    case LB_INSERTSTRING:
      if (!text_in(layer, lparam, text, s)) return LB_ERR;
      // Insertion ignores the sort style and puts the item exactly at the index given.
      return insert_item(m, as_index(wparam), s);
    case LB_DELETESTRING: return delete_item(m, as_index(wparam));
    case LB_RESETCONTENT:
      m.items.clear();
      m.item_data.clear();
      m.selection = -1;
      // Unlike the combo box reset, this also sends the top index back to 0.
      m.top_index = 0;
      m.dirty |= changed::ITEMS | changed::SELECTION;
      return 0;
    case LB_SETCURSEL: return select_item(m, as_index(wparam));
    case LB_GETCURSEL: return m.selection;
    case LB_GETSEL: {
      const int32_t i = as_index(wparam);
      // Only one item can be selected, so an item answers 1 exactly when it is the selection.
      return i < 0 || i >= n ? LB_ERR : (i == m.selection ? 1 : 0);
    }
    case LB_SETSEL: return LB_ERR;  // single-selection list boxes only
    case LB_GETTEXT: return item_text(layer, m, as_index(wparam), lparam, text);
    case LB_GETTEXTLEN: {
      const int32_t i = as_index(wparam);
      return i < 0 || i >= n ? LB_ERR : static_cast<int32_t>(m.items[static_cast<size_t>(i)].size());
    }
    case LB_GETCOUNT: return n;
    case LB_SELECTSTRING: {
      if (!text_in(layer, lparam, text, s)) return LB_ERR;
      // The search starts after wparam. A failed search leaves the selection as it was.
      const int32_t i = find_item(m, as_index(wparam), s, false);
      if (i != LB_ERR) select_item(m, i);
      return i;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      if (!text_in(layer, lparam, text, s)) return LB_ERR;
      return find_item(m, as_index(wparam), s, msg == LB_FINDSTRINGEXACT);
    case LB_GETTOPINDEX: return m.top_index;
    case LB_SETTOPINDEX: {
      const int32_t i = as_index(wparam);
      // An index past the end is refused unless the list is empty; then any non-negative index is
      // stored.
      if (i < 0 || (i >= n && n > 0)) return LB_ERR;
      m.top_index = i;
      return 0;
    }
    case LB_GETITEMDATA: {
      const int32_t i = as_index(wparam);
      return i < 0 || i >= n ? LB_ERR : static_cast<int32_t>(m.item_data[static_cast<size_t>(i)]);
    }
    case LB_SETITEMDATA: {
      const int32_t i = as_index(wparam);
      if (i < 0 || i >= n) return LB_ERR;
      // The whole 32-bit lparam is stored and read back by LB_GETITEMDATA.
      m.item_data[static_cast<size_t>(i)] = lparam;
      return 0;
    }
    default: return 0;
  }
}

int32_t combo_message(WindowLayer& layer, Window& w, uint16_t msg, uint16_t wparam, uint32_t lparam, MessageText* text) {
  ControlModel& m = *w.control;
  const int32_t n = static_cast<int32_t>(m.items.size());
  std::string s;
  // Called after each change that may move the selection, so the field text and the chosen item
  // agree.
  auto show_selection = [&] {
    // The selection field of a drop-down list shows the chosen item.
    w.title = m.selection >= 0 ? m.items[static_cast<size_t>(m.selection)] : std::string();
    m.dirty |= changed::TEXT;
  };
  switch (msg) {
    case CB_ADDSTRING:
      if (!text_in(layer, lparam, text, s)) return LB_ERR;
      // The combo box's own sort style decides. The field text is left alone, since add_item keeps
      // the selection on the same item.
      return add_item(m, s, (w.style & cbs::SORT) != 0);
    case CB_INSERTSTRING:
      if (!text_in(layer, lparam, text, s)) return LB_ERR;
      return insert_item(m, as_index(wparam), s);
    case CB_DELETESTRING: {
      // After a delete the field shows the item still selected, or nothing if the selected item
      // was removed.
      const int32_t r = delete_item(m, as_index(wparam));
      show_selection();
      return r;
    }
    case CB_RESETCONTENT:
      m.items.clear();
      m.item_data.clear();
      m.selection = -1;
      m.dirty |= changed::ITEMS | changed::SELECTION;
      show_selection();
      return 0;
    case CB_GETCOUNT: return n;
    case CB_GETCURSEL: return m.selection;
    case CB_SETCURSEL: {
      // Selecting -1 empties the field and answers LB_ERR.
      const int32_t r = select_item(m, as_index(wparam));
      show_selection();
      return r;
    }
    case CB_GETLBTEXT: return item_text(layer, m, as_index(wparam), lparam, text);
    case CB_GETLBTEXTLEN: {
      const int32_t i = as_index(wparam);
      return i < 0 || i >= n ? LB_ERR : static_cast<int32_t>(m.items[static_cast<size_t>(i)].size());
    }
    case CB_SELECTSTRING: {
      if (!text_in(layer, lparam, text, s)) return LB_ERR;
      const int32_t i = find_item(m, as_index(wparam), s, false);
      // A failed search leaves both the selection and the field text unchanged.
      if (i != LB_ERR) {
        select_item(m, i);
        show_selection();
      }
      return i;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      if (!text_in(layer, lparam, text, s)) return LB_ERR;
      return find_item(m, as_index(wparam), s, msg == CB_FINDSTRINGEXACT);
    case CB_GETITEMDATA: {
      const int32_t i = as_index(wparam);
      return i < 0 || i >= n ? LB_ERR : static_cast<int32_t>(m.item_data[static_cast<size_t>(i)]);
    }
    case CB_SETITEMDATA: {
      const int32_t i = as_index(wparam);
      if (i < 0 || i >= n) return LB_ERR;
      m.item_data[static_cast<size_t>(i)] = lparam;
      return 0;
    }
    // These answer success without doing anything, and the drop-down is always reported closed.
    case CB_LIMITTEXT: return 1;
    case CB_SHOWDROPDOWN: return 1;
    case CB_GETDROPPEDSTATE: return 0;
    default: return 0;
  }
}

int32_t button_message(Window& w, uint16_t msg, uint16_t wparam) {
  ControlModel& m = *w.control;
  const uint32_t type = w.style & bs::TYPE_MASK;
  // Push buttons, group boxes and other types have no check state: for them the check messages
  // answer 0 and change nothing.
  const bool checkable = type == bs::CHECKBOX || type == bs::AUTOCHECKBOX || type == bs::RADIOBUTTON ||
                         type == bs::STATE3 || type == bs::AUTO3STATE || type == bs::AUTORADIOBUTTON;
  switch (msg) {
    case BM_GETCHECK: return checkable ? m.check : 0;
    case BM_SETCHECK:
      if (!checkable) return 0;
      // Three-state boxes take 0, 1 or 2, with anything above 2 becoming 2. Other checkable types
      // take any non-zero value as 1.
      m.check = (type == bs::STATE3 || type == bs::AUTO3STATE) ? std::min<int>(wparam, 2) : (wparam != 0 ? 1 : 0);
      m.dirty |= changed::CHECK;
      return 0;
    // The check state sits in the low two bits, and 4 is added while the button is pushed.
    case BM_GETSTATE: return (checkable ? m.check : 0) | (m.pushed ? 4 : 0);
    case BM_SETSTATE:
      // The pushed state applies to every button type, checkable or not.
      m.pushed = wparam != 0;
      m.dirty |= changed::CHECK;
      return 0;
    case BM_SETSTYLE:
      // Replaces the low word of the style, the button type among it, and keeps the high word of
      // window styles.
      w.style = (w.style & ~0xFFFFu) | wparam;
      m.dirty |= changed::CHECK;
      return 0;
    default: return 0;
  }
}

}  // namespace

// Messages every window class answers the same way: its text, font and
// enabled state.
int32_t common_message(WindowLayer& layer, Window& w, uint16_t msg, uint16_t wparam, uint32_t lparam,
                       MessageText* text, bool& handled) {
  // Assumed handled; the default case clears the flag.
  handled = true;
  switch (msg) {
    case cm::SETTEXT: {
      std::string s;
      // A text that cannot be read sets the window's text to empty instead of failing the message.
      if (!text_in(layer, lparam, text, s)) s.clear();
      layer.set_text(w.hwnd, s);
      return 1;
    }
    // wparam is the caller's buffer size, with room for the zero.
    case cm::GETTEXT: return text_out(layer, lparam, text, w.title, wparam, true);
    case cm::GETTEXTLENGTH: return static_cast<int32_t>(w.title.size());
    case cm::SETFONT:
      // A window without a control model ignores the font and reports 0.
      if (w.control) w.control->font = wparam;
      return 0;
    case cm::GETFONT: return w.control ? w.control->font : 0;
    default: handled = false; return 0;
  }
}

int32_t control_message(WindowLayer& layer, Window& w, uint16_t msg, uint16_t wparam, uint32_t lparam,
                        MessageText* text) {
  bool handled = false;
  // Text, font and length messages are answered first, so the class interpreters never see them;
  // w.control must be set for the switch below.
  const int32_t r = common_message(layer, w, msg, wparam, lparam, text, handled);
  if (handled) return r;
  switch (w.control->kind) {
    case ControlKind::BUTTON: return button_message(w, msg, wparam);
    case ControlKind::EDIT: return edit_message(layer, w, msg, wparam, lparam, text);
    case ControlKind::LISTBOX: return list_message(layer, w, msg, wparam, lparam, text);
    case ControlKind::COMBOBOX: return combo_message(layer, w, msg, wparam, lparam, text);
    case ControlKind::STATIC:
      if (msg == STM_SETICON) {
        // Answers the icon that was set before.
        const uint16_t old = w.control->icon;
        w.control->icon = wparam;
        return old;
      }
      return msg == STM_GETICON ? w.control->icon : 0;
    // Scroll bars answer 0 to every message here.
    case ControlKind::SCROLLBAR: return 0;
  }
  return 0;
}

}  // namespace vk::gui
