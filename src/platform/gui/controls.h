// The standard control classes as models: what a push button, check box,
// static text, edit field, list box, drop-down list or scroll bar holds
// (texts, items, selection, check state, range and position), the control
// messages of Windows 3.1 that read and change it, and the notifications the
// classes send their parent. A view (a Qt widget) only shows a model and
// reports what the user did; headless runs have the models alone.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/gui.h"

namespace vk::gui {

enum class ControlKind { BUTTON, STATIC, EDIT, LISTBOX, COMBOBOX, SCROLLBAR };

// The control kind of a class name (case-insensitive), false for others.
bool control_kind_of(const std::string& class_name, ControlKind& kind);

// Style bits of the control classes.
namespace bs {
inline constexpr uint32_t PUSHBUTTON = 0, DEFPUSHBUTTON = 1, CHECKBOX = 2, AUTOCHECKBOX = 3, RADIOBUTTON = 4,
                          STATE3 = 5, AUTO3STATE = 6, GROUPBOX = 7, AUTORADIOBUTTON = 9, TYPE_MASK = 0x0F;
}
namespace es {
inline constexpr uint32_t MULTILINE = 0x0004, PASSWORD = 0x0020, AUTOVSCROLL = 0x0040, AUTOHSCROLL = 0x0080,
                          READONLY = 0x0800, WANTRETURN = 0x1000;
}
namespace lbs {
inline constexpr uint32_t NOTIFY = 0x0001, SORT = 0x0002, HASSTRINGS = 0x0040, USETABSTOPS = 0x0080;
}
namespace cbs {
inline constexpr uint32_t SIMPLE = 1, DROPDOWN = 2, DROPDOWNLIST = 3, TYPE_MASK = 3, SORT = 0x0100;
}
namespace ss {
inline constexpr uint32_t LEFT = 0, ICON = 3, TYPE_MASK = 0x0F;
}
namespace sbs {
inline constexpr uint32_t HORZ = 0, VERT = 1;
}
// General window styles controls use.
namespace ws {
inline constexpr uint32_t BORDER = 0x00800000u, VSCROLL = 0x00200000u, HSCROLL = 0x00100000u,
                          GROUP = 0x00020000u, TABSTOP = 0x00010000u, DISABLED = 0x08000000u;
}

// Control messages (Windows 3.1 numbers).
namespace cm {
inline constexpr uint16_t ENABLE = 0x000A, SETTEXT = 0x000C, GETTEXT = 0x000D, GETTEXTLENGTH = 0x000E,
                          SETFONT = 0x0030, GETFONT = 0x0031, GETDLGCODE = 0x0087;
// Buttons.
inline constexpr uint16_t BM_GETCHECK = 0x0400, BM_SETCHECK = 0x0401, BM_GETSTATE = 0x0402,
                          BM_SETSTATE = 0x0403, BM_SETSTYLE = 0x0404;
// Edit fields.
inline constexpr uint16_t EM_GETSEL = 0x0400, EM_SETSEL = 0x0401, EM_GETMODIFY = 0x0408, EM_SETMODIFY = 0x0409,
                          EM_GETLINECOUNT = 0x040A, EM_LINEINDEX = 0x040B, EM_LINELENGTH = 0x0411,
                          EM_REPLACESEL = 0x0412, EM_GETLINE = 0x0414, EM_LIMITTEXT = 0x0415,
                          EM_CANUNDO = 0x0416, EM_UNDO = 0x0417, EM_LINEFROMCHAR = 0x0419,
                          EM_SETPASSWORDCHAR = 0x041C, EM_EMPTYUNDOBUFFER = 0x041D,
                          EM_GETFIRSTVISIBLELINE = 0x041E, EM_SETREADONLY = 0x041F;
// List boxes.
inline constexpr uint16_t LB_ADDSTRING = 0x0401, LB_INSERTSTRING = 0x0402, LB_DELETESTRING = 0x0403,
                          LB_RESETCONTENT = 0x0405, LB_SETSEL = 0x0406, LB_SETCURSEL = 0x0407,
                          LB_GETSEL = 0x0408, LB_GETCURSEL = 0x0409, LB_GETTEXT = 0x040A,
                          LB_GETTEXTLEN = 0x040B, LB_GETCOUNT = 0x040C, LB_SELECTSTRING = 0x040D,
                          LB_GETTOPINDEX = 0x040F, LB_FINDSTRING = 0x0410, LB_SETTOPINDEX = 0x0418,
                          LB_GETITEMDATA = 0x041A, LB_SETITEMDATA = 0x041B, LB_FINDSTRINGEXACT = 0x0423;
// Combo boxes.
inline constexpr uint16_t CB_LIMITTEXT = 0x0401, CB_ADDSTRING = 0x0403, CB_DELETESTRING = 0x0404,
                          CB_GETCOUNT = 0x0406, CB_GETCURSEL = 0x0407, CB_GETLBTEXT = 0x0408,
                          CB_GETLBTEXTLEN = 0x0409, CB_INSERTSTRING = 0x040A, CB_RESETCONTENT = 0x040B,
                          CB_FINDSTRING = 0x040C, CB_SELECTSTRING = 0x040D, CB_SETCURSEL = 0x040E,
                          CB_SHOWDROPDOWN = 0x040F, CB_GETITEMDATA = 0x0410, CB_SETITEMDATA = 0x0411,
                          CB_GETDROPPEDSTATE = 0x0417, CB_FINDSTRINGEXACT = 0x0418;
// Statics.
inline constexpr uint16_t STM_SETICON = 0x0400, STM_GETICON = 0x0401;
inline constexpr int32_t LB_ERR = -1;
}  // namespace cm

// Notification codes (high word of WM_COMMAND's second parameter).
namespace notify {
inline constexpr uint16_t BN_CLICKED = 0, BN_DOUBLECLICKED = 5, LBN_SELCHANGE = 1, LBN_DBLCLK = 2,
                          LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5, CBN_SELCHANGE = 1, CBN_DBLCLK = 2,
                          CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, EN_SETFOCUS = 0x0100,
                          EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300;
}

// Scroll requests (first parameter of WM_HSCROLL / WM_VSCROLL).
namespace sb {
inline constexpr uint16_t LINEUP = 0, LINEDOWN = 1, PAGEUP = 2, PAGEDOWN = 3, THUMBPOSITION = 4,
                          THUMBTRACK = 5, TOP = 6, BOTTOM = 7, ENDSCROLL = 8;
}

// What changed in a model since its view was last brought up to date.
namespace changed {
inline constexpr unsigned TEXT = 1, CHECK = 2, ITEMS = 4, SELECTION = 8, SCROLL = 16, ENABLED = 32,
                          GEOMETRY = 64, VISIBLE = 128, ALL = 0xFFFF;
}

struct ControlModel {
  ControlKind kind = ControlKind::STATIC;
  int check = 0;             // buttons: 0, 1, 2 (indeterminate)
  bool pushed = false;       // buttons: drawn pressed (BM_SETSTATE)
  std::vector<std::string> items;  // list boxes, drop-down lists (code page 1252)
  std::vector<uint32_t> item_data;
  int selection = -1;
  int top_index = 0;
  // Edit fields: selection as character offsets, the modified flag, the
  // limit of the text's length, the password character.
  int sel_start = 0, sel_end = 0;
  bool modified = false;
  int limit = 30000;
  uint8_t password_char = 0;
  bool read_only = false;
  int scroll_min = 0, scroll_max = 100, scroll_pos = 0;
  uint16_t font = 0;         // WM_SETFONT's font handle
  uint16_t icon = 0;         // STM_SETICON
  unsigned dirty = changed::ALL;
};

std::unique_ptr<ControlModel> make_control_model(ControlKind kind, uint32_t style);

}  // namespace vk::gui
