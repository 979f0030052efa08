// Character classes and ASCII case folding shared by the assembler and the lister.
// Listing text is code page 1252 bytes; only ASCII letters fold case.
#pragma once
#include <string>
#include <string_view>

namespace vk::vasm {

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline bool is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_high(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Characters of a function or system-variable name in argument text.
inline bool is_ident(char c) { return is_alpha(c) || is_digit(c) || c == '_'; }

// Type suffix of a value (and prefix of a system variable).
inline bool is_type_char(char c) { return c == '$' || c == '%' || c == '&' || c == '!'; }

// Characters after which a type prefix starts a system variable.
inline bool is_sysvar_lead(char c) {
  return c == '(' || c == ',' || c == ';' || c == '=' || c == ':' || c == '-' || c == '>';
}

inline char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

inline std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

// Procedure and label names: a letter, "_" or a non-ASCII byte first, then also
// digits and ".".
inline bool is_name(std::string_view s) {
  if (s.empty() || !(is_alpha(s[0]) || s[0] == '_' || is_high(s[0]))) return false;
  for (char c : s)
    if (!(is_ident(c) || is_high(c) || c == '.')) return false;
  return true;
}

}  // namespace vk::vasm
