// System variables over the event state and the main window: mouse, keys,
// menu command, timer and repaint flags, handles, window edges, screen.
#include "interp/tokens.h"
#include "ui/events.h"
#include "ui/input_functions.h"
#include "ui/main_window.h"

namespace vk {
namespace {

// The constant that DESKTOP reports; no window in the layer is looked up for it.
constexpr int16_t kDesktopWindow = 0x0F28;

// The value is kept to 16 bits: 70000 becomes 4464. The result is always true.
bool set_int(Runtime& rt, int32_t v) {
  rt.in.r.int_value = static_cast<int16_t>(v);
  return true;
}

// Takes a flag for the program: its value, cleared; a poll that finds it
// clear lets scripted input or the virtual clock move on.
bool take_flag(Runtime& rt, bool& flag) {
  // Reading TIMERFIRED after a timer gives 1, and reading it again gives 0; only that second,
  // empty read calls idle_poll.
  const bool was = flag;
  flag = false;
  if (!was) idle_poll(rt);
  return set_int(rt, was ? 1 : 0);
}

// Messages are pumped first so a fresh press counts. The left button wins when both are down,
// giving 1.
int mouse_state(Runtime& rt) {
  pump_messages(rt);
  const int v = ui(rt).ev.left_button_down ? 1 : ui(rt).ev.right_button_down ? 2 : 0;
  if (v == 0) idle_poll(rt);
  return v;
}

bool sv_dlgresult(Runtime& rt) { return set_int(rt, ui(rt).ev.dialog_result); }
bool sv_mousex(Runtime& rt) { return set_int(rt, ui(rt).ev.mouse_x); }
bool sv_mousey(Runtime& rt) { return set_int(rt, ui(rt).ev.mouse_y); }
bool sv_mousebutton(Runtime& rt) {
  const int v = mouse_state(rt);
  // MOUSEBUTTON clears both flags, so each press is reported once; MOUSEDOWN leaves them set.
  ui(rt).ev.left_button_down = ui(rt).ev.right_button_down = false;
  return set_int(rt, v);
}
bool sv_mousedown(Runtime& rt) { return set_int(rt, mouse_state(rt)); }
bool sv_menucommand(Runtime& rt) { return set_int(rt, rt.in.menu_command); }
bool sv_keyresult(Runtime& rt) { return set_int(rt, ui(rt).ev.key_result); }
bool sv_virtualkey(Runtime& rt) { return set_int(rt, ui(rt).ev.last_virtual_key); }
// Without a main window the surface handle reads 0.
bool sv_surface(Runtime& rt) { return set_int(rt, ui(rt).ev.main_window ? ui(rt).window_dc.handle : 0); }
bool sv_memsurface(Runtime& rt) { return set_int(rt, ui(rt).ev.main_window ? ui(rt).memory_dc.handle : 0); }
bool sv_hwnd(Runtime& rt) { return set_int(rt, ui(rt).ev.main_window); }
bool sv_focus(Runtime& rt) { return set_int(rt, ui(rt).layer.focus); }
bool sv_desktop(Runtime& rt) { return set_int(rt, kDesktopWindow); }
bool sv_inputseen(Runtime& rt) { return take_flag(rt, ui(rt).ev.input_seen); }
bool sv_lastmessage(Runtime& rt) { return set_int(rt, ui(rt).ev.last_message); }
bool sv_ddepartner(Runtime& rt) {
  // DDEPARTNER alone is stored as a long, so the partner handle is not narrowed to 16 bits.
  rt.in.r.long_value = ui(rt).ev.dde_partner;
  return true;
}
bool sv_timerfired(Runtime& rt) { return take_flag(rt, ui(rt).ev.timer_fired); }
bool sv_repaintrequest(Runtime& rt) { return take_flag(rt, ui(rt).ev.repaint_requested); }

// Edges of the main window in screen coordinates: 0 left, 1 top, 2 right,
// 3 bottom.
int window_edge(Runtime& rt, int edge) {
  // With no main window, or one the layer no longer knows, every edge reads 0.
  if (!ui(rt).ev.main_window) return 0;
  const gui::Window* w = ui(rt).layer.find(ui(rt).ev.main_window);
  if (!w) return 0;
  switch (edge) {
    case 0: return w->x;
    case 1: return w->y;
    // A window at x 10 with width 300 has its right edge at 310.
    case 2: return w->x + w->width;
    // Any edge number above 2 gives the bottom edge.
    default: return w->y + w->height;
  }
}
bool sv_winleft(Runtime& rt) { return set_int(rt, window_edge(rt, 0)); }
bool sv_wintop(Runtime& rt) { return set_int(rt, window_edge(rt, 1)); }
bool sv_winright(Runtime& rt) { return set_int(rt, window_edge(rt, 2)); }
bool sv_winbottom(Runtime& rt) { return set_int(rt, window_edge(rt, 3)); }

int screen_value(Runtime& rt, int which) {
  int w, h, bits;
  // The display is queried on every read, so changes to the screen show up at once.
  ui_display(rt).screen(w, h, bits);
  return which == 0 ? w : which == 1 ? h : bits;
}
bool sv_screenwidth(Runtime& rt) { return set_int(rt, screen_value(rt, 0)); }
bool sv_screenheight(Runtime& rt) { return set_int(rt, screen_value(rt, 1)); }
bool sv_colorbits(Runtime& rt) { return set_int(rt, screen_value(rt, 2)); }

}  // namespace

// Registers twenty-five system variables with the dispatcher.
void install_event_variables(Dispatch& d) {
  d.sysvars[sysv::DLGRESULT] = sv_dlgresult;
  d.sysvars[sysv::MOUSEX] = sv_mousex;
  d.sysvars[sysv::MOUSEY] = sv_mousey;
  d.sysvars[sysv::MOUSEBUTTON] = sv_mousebutton;
  d.sysvars[sysv::MOUSEDOWN] = sv_mousedown;
  d.sysvars[sysv::MENUCOMMAND] = sv_menucommand;
  d.sysvars[sysv::KEYRESULT] = sv_keyresult;
  d.sysvars[sysv::VIRTUALKEY] = sv_virtualkey;
  d.sysvars[sysv::SURFACE] = sv_surface;
  d.sysvars[sysv::MEMSURFACE] = sv_memsurface;
  d.sysvars[sysv::HWND] = sv_hwnd;
  d.sysvars[sysv::FOCUS] = sv_focus;
  d.sysvars[sysv::DESKTOP] = sv_desktop;
  d.sysvars[sysv::INPUTSEEN] = sv_inputseen;
  d.sysvars[sysv::LASTMESSAGE] = sv_lastmessage;
  d.sysvars[sysv::DDEPARTNER] = sv_ddepartner;
  d.sysvars[sysv::TIMERFIRED] = sv_timerfired;
  d.sysvars[sysv::REPAINTREQUEST] = sv_repaintrequest;
  d.sysvars[sysv::WINLEFT] = sv_winleft;
  d.sysvars[sysv::WINTOP] = sv_wintop;
  d.sysvars[sysv::WINRIGHT] = sv_winright;
  d.sysvars[sysv::WINBOTTOM] = sv_winbottom;
  d.sysvars[sysv::SCREENWIDTH] = sv_screenwidth;
  d.sysvars[sysv::SCREENHEIGHT] = sv_screenheight;
  d.sysvars[sysv::COLORBITS] = sv_colorbits;
}

}  // namespace vk
