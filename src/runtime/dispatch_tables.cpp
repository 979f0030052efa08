// Fills the dispatch tables with the handlers of every subsystem.
#include "runtime/dispatch_tables.h"

#include "runtime/unbuilt_tokens.h"

#include "builtins/date_time.h"
#include "db/sql_vocabulary.h"
#include "dll/dll_call.h"
#include "db/table_vocabulary.h"
#include "sound/sound_vocabulary.h"
#include "gfx/draw_vocabulary.h"
#include "gfx/print_vocabulary.h"
#include "builtins/function_dispatch.h"
#include "builtins/numeric_functions.h"
#include "builtins/system_variables.h"
#include "builtins/text_functions.h"
#include "interp/arrays.h"
#include "interp/control_flow.h"
#include "interp/statement_loop.h"
#include "interp/tokens.h"
#include "interp/variables.h"
#include "mem/area_vocabulary.h"
#include "sys/command_line.h"
#include "sys/console_io.h"
#include "sys/environment.h"
#include "sys/files.h"
#include "sys/io_ports.h"
#include "sys/modules.h"
#include "sys/programs.h"
#include "sys/profiles.h"
#include "sys/serial_ports.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/standard_dialogs.h"
#include "ui/clipboard.h"
#include "ui/console.h"
#include "ui/dde_client.h"
#include "ui/input_functions.h"
#include "ui/item_list.h"
#include "ui/send_keys.h"
#include "ui/wait_statements.h"
#include "ui/window_statements.h"

namespace vk {
namespace {

// Fills one Dispatch by plain assignment into its tables. When two steps assign the same slot, the
// later one wins, so the order of the installers below matters.
Dispatch build() {
  Dispatch d;
  // These three are single entry points, not table slots. Every function call, system variable and
  // DLL call goes through them.
  d.call_function = call_function;
  d.eval_sysvar = eval_system_variable;
  d.call_dll = call_dll;

  // Installed before the explicit statement entries below; an entry below for one of their tokens
  // would replace theirs.
  install_loop_statements(d);
  install_control_flow(d);

  // Each statement token is an index into d.statements; the handler is stored under its stmt::
  // constant.
  d.statements[stmt::DECLARE] = stmt_declare;
  d.statements[stmt::LET] = stmt_let;
  d.statements[stmt::INC] = stmt_inc;
  d.statements[stmt::DEC] = stmt_dec;
  d.statements[stmt::INCBY] = stmt_incby;
  d.statements[stmt::DECBY] = stmt_decby;
  d.statements[stmt::DIM_INT] = stmt_dim_int;
  d.statements[stmt::DIM_LONG] = stmt_dim_long;
  d.statements[stmt::DIM_FLOAT] = stmt_dim_float;
  d.statements[stmt::DIM_TEXT] = stmt_dim_text;
  d.statements[stmt::ELEM_INT] = stmt_elem_int;
  d.statements[stmt::ELEM_LONG] = stmt_elem_long;
  d.statements[stmt::ELEM_FLOAT] = stmt_elem_float;
  d.statements[stmt::ELEM_TEXT] = stmt_elem_text;
  d.statements[stmt::PARAMETERS] = stmt_parameters;
  d.statements[stmt::PRINT] = stmt_print;
  d.statements[stmt::INPUT] = stmt_input;
  d.statements[stmt::TEXTWIDTH] = stmt_textwidth;
  d.statements[stmt::FILEMODE] = stmt_filemode;

  // The ELEM tokens exist both as statements and as functions. Each form has its own handler in
  // its own table.
  d.functions[fn::ELEM_INT] = fn_elem_int;
  d.functions[fn::ELEM_LONG] = fn_elem_long;
  d.functions[fn::ELEM_FLOAT] = fn_elem_float;
  d.functions[fn::ELEM_TEXT] = fn_elem_text;

  // Each installer fills the slots of its own subsystem. Keeping them in one sequence makes this
  // function the single place where a token gets its handler.
  install_core_system_variables(d);
  install_text_functions(d);
  install_numeric_functions(d);
  install_date_time_functions(d);
  install_file_handles(d);
  install_command_line(d);
  install_directories(d);
  install_profiles(d);
  install_environment(d);
  install_io_ports(d);
  install_serial_ports(d);
  install_programs(d);
  install_modules(d);
  install_item_list(d);
  install_area_vocabulary(d);
  install_table_vocabulary(d);
  install_sql_vocabulary(d);
  install_sound_vocabulary(d);
  install_mci_vocabulary(d);
  install_console(d);
  install_window_statements(d);
  install_control_functions(d);
  install_window_functions(d);
  install_list_functions(d);
  install_dialog_windows(d);
  install_menus(d);
  install_standard_dialogs(d);
  install_draw_vocabulary(d);
  install_bitmap_vocabulary(d);
  install_icon_vocabulary(d);
  install_cursor_vocabulary(d);
  install_font_vocabulary(d);
  install_print_vocabulary(d);
  install_wait_statements(d);
  install_send_keys(d);
  install_dde_client(d);
  install_clipboard(d);
  install_input_functions(d);
  install_event_variables(d);
  // Last: whatever token of the language is still without a handler.
  install_unbuilt_tokens(d);
  // Returned by value into the static below, so the tables are built exactly once.
  return d;
}

}  // namespace

// A function-local static: built on the first call, with initialisation that C++ makes
// thread-safe. Every later call returns the same const tables, so handlers cannot change during a
// run.
const Dispatch& dispatch_tables() {
  static const Dispatch d = build();
  return d;
}

}  // namespace vk
