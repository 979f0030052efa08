// The interpreter state: value registers, program lines, variable tables,
// arrays, call and loop stacks, parameter slots, error state and number format,
// gathered in one Runtime object that every handler receives.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interp/item_list.h"
#include "interp/scan_cache.h"
#include "interp/subsystems.h"
#include "interp/text.h"
#include "platform/clock/clock.h"
#include "platform/host.h"

namespace vk {

struct Runtime;
using Handler = void (*)(Runtime&);
// Evaluates one system variable into the registers; false when the token names
// no system variable.
using SysvarHandler = bool (*)(Runtime&);

// The three numeric views of one scanned argument, as a built-in reads them.
struct Operand {
  int32_t l;
  int16_t i;
  double x;
};
// The computation of a built-in with two operands, once they are scanned:
// leaves the result in the registers as the function's handler does.
using OperandHandler = void (*)(Runtime&, const Operand&, const Operand&);

// Value kinds and the kinds a handler may expect of an argument.
enum Kind : uint8_t { KIND_NONE = 0, KIND_TEXT = 1, KIND_INT = 2, KIND_LONG = 3, KIND_FLOAT = 4 };
enum Expect : uint8_t { EXPECT_ANY = 0, EXPECT_TEXT = 1, EXPECT_NUMBER = 2, EXPECT_RAW_TEXT = 9 };

// Separators a handler passes to scan_argument besides the single characters.
inline constexpr uint8_t SEP_REST = ' ';  // the whole rest of the arguments
inline constexpr uint8_t SEP_LIST = 'p';  // the first "," or ";" of a print list

// The text register is filled lazily: reading a number variable or system
// variable makes its decimal form the register's text, but the formatting
// happens only when someone reads the text. text() gives the text (formatting
// a pending number first); new_text() gives it for overwriting.
struct Registers {
  uint8_t value_kind = KIND_NONE;
  int16_t int_value = 0;
  int32_t long_value = 0;
  double float_value = 0.0;
  uint8_t separator_found = ' ';
  bool end_of_args = false;

  Text& text() {
    if (pending_) materialize();
    return text_;
  }
  Text& new_text() {
    pending_ = PENDING_NONE;
    return text_;
  }
  // The text becomes v in decimal, right-aligned in `width`.
  void pend_long(int32_t v, int16_t width) {
    pending_ = PENDING_LONG;
    pending_long_ = v;
    pending_width_ = width;
  }
  // The text becomes the upper case of bytes that stay put (program lines).
  void pend_upper(Bytes b) {
    pending_ = PENDING_UPPER;
    pending_bytes_ = b;
  }
  // The text becomes v formatted with `decimals`, right-aligned in `width`.
  void pend_float(double v, int16_t decimals, int16_t width) {
    pending_ = PENDING_FLOAT;
    pending_float_ = v;
    pending_decimals_ = decimals;
    pending_width_ = width;
  }

 private:
  enum : uint8_t { PENDING_NONE, PENDING_LONG, PENDING_FLOAT, PENDING_UPPER };
  void materialize();
  Text text_;
  uint8_t pending_ = PENDING_NONE;
  int16_t pending_width_ = 0, pending_decimals_ = 0;
  int32_t pending_long_ = 0;
  double pending_float_ = 0.0;
  Bytes pending_bytes_;
};

// The loaded program: line n (1-based) is token byte plus argument text.
struct ProgramLines {
  std::vector<uint8_t> data;
  std::vector<uint32_t> offset{0};
  std::vector<uint8_t> length{0};
  int count = 0;

  Bytes line(int n) const { return Bytes{data.data() + offset[n], length[n]}; }
  void add(const uint8_t* p, int n) {
    offset.push_back(static_cast<uint32_t>(data.size()));
    length.push_back(static_cast<uint8_t>(n));
    data.insert(data.end(), p, p + n);
    ++count;
  }
};

// Variable tables: 199 records per kind, newest last; a name is upper case with
// its suffix, at most 32 bytes.
inline constexpr int kMaxVariables = 199;
inline constexpr int kMaxNameLength = 32;

struct VarName {
  uint8_t len = 0;
  uint8_t b[kMaxNameLength];
  bool equals(Bytes n) const { return n.n == len && std::memcmp(b, n.p, len) == 0; }
};

struct AreaBlock {
  uint32_t address = 0;  // far pointer of the block (selector:0); 0: no block yet
  uint16_t size = 0;     // the block's highest offset
};

template <class V>
struct VarTable {
  int count = 0;
  VarName names[kMaxVariables + 1];  // index 0 unused
  V values[kMaxVariables + 1];

  // Index of the newest record named `name`, or 0.
  int find(Bytes name) const {
    for (int i = count; i >= 1; --i)
      if (names[i].equals(name)) return i;
    return 0;
  }
};

enum VarKind : uint8_t { VAR_INT, VAR_LONG, VAR_TEXT, VAR_FLOAT, VAR_AREA };

struct Variables {
  VarTable<int16_t> ints;
  VarTable<int32_t> longs;
  VarTable<Text> texts;
  VarTable<double> floats;
  VarTable<AreaBlock> areas;
};

// One array per value kind; bound -1 means not dimensioned.
struct Arrays {
  std::vector<int16_t> ints;
  std::vector<int32_t> longs;
  std::vector<double> floats;
  std::vector<Text> texts;
  int16_t int_bound = -1, long_bound = -1, float_bound = -1, text_bound = -1;
};

// Parameter slots 0..12 of each kind; slot 0 carries a return value.
inline constexpr int kParamSlots = 13;
struct ParamSlots {
  int16_t ints[kParamSlots] = {};
  int32_t longs[kParamSlots] = {};
  double floats[kParamSlots] = {};
  Text texts[kParamSlots];
};

inline constexpr int kMaxCallDepth = 50;
inline constexpr int kMaxWhileDepth = 10;

struct Frame {
  int return_line = 0;
  uint16_t counts[4] = {};  // int, long, text, float variable counts at the call
};

// The label a GOTO or GOSUB line jumped to last, and where it was found.
struct LabelMemo {
  Text key;
  int target = 0;  // 0: none yet, -1: not found
};

struct Interp {
  Registers r;

  ProgramLines lines;
  int current_line = 0;  // 0 before the first statement
  uint8_t statement_token = 0;
  Bytes args;  // argument text still to be read
  // Set by the statement loop: the line's statement was run by a handler or
  // skipped by its condition; false when the line became a procedure call.
  bool handled = false;
  bool stop_requested = false;
  int statement_counter = 0;

  Variables vars;
  Arrays arrays;

  ParamSlots params;
  // The copy the innermost argument scan keeps of the slots before they are
  // first written (interp/param_guard.h); nullptr outside such scans.
  std::optional<ParamSlots>* params_keeper = nullptr;
  Frame frames[kMaxCallDepth + 1];
  int gosub_depth = 0;
  int16_t while_stack[kMaxWhileDepth + 1] = {};
  int while_depth = 0;

  int16_t error_mode = 1;
  uint16_t last_error_code = 0;
  uint16_t last_error_kind = 0;

  int call_nesting = 0;  // user-defined function calls in progress

  // The menu command last chosen, set by the window procedures; the loop
  // turns 255 (the empty menu bar's item) into 254 after one statement.
  int16_t menu_command = 0;

  // Memos of pure work on program lines (argument cuts and classes, block
  // targets, labels); off with --no-cache, which must change nothing else.
  bool cache_enabled = true;
  ScanCache scan_cache;
  uint32_t decl_epoch = 1;  // advances with every declaration and release
  std::vector<int32_t> memo_next_branch;  // per line: next ELSE/ELSEIF/ENDIF at its level
  std::vector<int32_t> memo_block_end;    // per line: the line closing its block
  std::vector<std::unique_ptr<LabelMemo>> memo_labels;  // per GOTO/GOSUB line

  int16_t number_decimals = 6;
  int16_t number_width = 0;
};

// State of text input and output shared by the console and the file handles.
struct IoState {
  uint16_t pending_error = 0;  // the pending I/O error; silences text I/O
  uint16_t dos_error = 0;
  int16_t text_width = 0;
  // Texts shown on the console are in the OEM code page (FONT 1 chose the
  // OEM font); field texts of tables are converted for it.
  bool oem_text = false;
  int16_t input_int = 0;
  int32_t input_long = 0;
  double input_float = 0.0;
  Text input_text;
};

// What start-up found out: where the program came from and its arguments.
struct StartInfo {
  std::string program_path;          // host path of the file holding the image
  uint32_t image_offset = 0;
  std::vector<std::string> arguments;  // the program's command line (code page 1252)
  int16_t long_name_mode = -1;       // set by LONGNAMES; negative: by Windows version
  uint8_t file_open_mode = 2;
};

// State of the built-in functions: the random seed, the scramble key of
// @CRYPT$, and the number separators of the international settings.
struct BuiltinState {
  uint32_t random_seed = 0;
  Text crypt_key;
  uint8_t decimal_separator = ',';
  uint8_t thousand_separator = '.';
};

// The dispatch tables, filled in by the runtime layer (the one place that
// names every subsystem).
struct Dispatch {
  Handler statements[256] = {};
  Handler functions[256] = {};
  SysvarHandler sysvars[256] = {};
  // Built-ins whose handler scans two operands ("," then ")") and then runs
  // this computation; the scanner runs such calls from plans.
  OperandHandler operand_functions[256] = {};
  // The function dispatcher, called by the scanner for "@" arguments.
  void (*call_function)(Runtime&, uint8_t token) = nullptr;
  // The system-variable evaluator, called by the scanner for a prefixed
  // argument held in text_value; answers whether the argument was found.
  bool (*eval_sysvar)(Runtime&) = nullptr;
  // The call of a DEF line whose body begins with "*" (a DLL function): the
  // parameter count and the DEF line; args hold the body.
  void (*call_dll)(Runtime&, int count, int line) = nullptr;
};

struct Runtime {
  Interp in;
  IoState io;
  StartInfo start;
  BuiltinState fn;
  ItemList item_list;
  Clock clock;
  Host* host = nullptr;
  const Dispatch* dispatch = nullptr;
  // Declared last, so torn down first, while the interpreter still stands;
  // the runtime makes them (runtime/subsystems.cpp).
  Subsystems subsystems;
};

// Thrown to end the program; `main` turns it into the process exit code.
struct ProgramEnd {
  int exit_code;
};

}  // namespace vk
