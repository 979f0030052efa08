// What one listing line needs to know about the others: the procedures and
// user-defined functions of the listing, and the error a line can fail with.
#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace vk::vasm {

// Statement token of a procedure call line: the token, the PROC's line number
// (low byte first), then the arguments.
inline constexpr uint8_t kProcCall = 0x30;

// Names are upper-cased; the value is the (1-based) line of the PROC or DEF.
struct Symbols {
  std::map<std::string, int> procs;  // "DRAWFRAME"
  std::map<std::string, int> defs;   // without "@": "SQUARE"
};

// A listing line that cannot be assembled; the caller adds file and line.
class AsmError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vk::vasm
