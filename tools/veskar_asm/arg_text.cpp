// Argument text: the listing <-> image conversion of the text after a statement
// token. Literals are copied untouched; everything else is scanned once.
#include "veskar_asm/arg_text.h"

#include <algorithm>
#include <cstdio>

#include "interp/tokens.h"
#include "veskar_asm/chars.h"
#include "veskar_asm/token_lookup.h"

namespace vk::vasm {
namespace {

// Line-number bytes of a DEF that the runtime's argument scanner would take for
// a literal, a parenthesis or a separator.
bool cuts_arguments(uint8_t b) {
  switch (b) {
    case '"': case '(': case ')': case ',': case ';': case '-': case '=': case '>': case ':':
      return true;
    default:
      return false;
  }
}

std::string describe_byte(uint8_t b) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%02X '%c'", b, b);
  return buf;
}

// "@..." at s[at]: appends the call's bytes and returns the position after the
// dropped "(".
size_t assemble_call(const std::string& s, size_t at, const Symbols& symbols, std::string& out) {
  size_t end = at + 1;
  while (end < s.size() && is_ident(s[end])) ++end;
  const size_t ident_end = end;
  if (end < s.size() && is_type_char(s[end])) ++end;
  const std::string name = s.substr(at + 1, end - at - 1);
  if (end >= s.size() || s[end] != '(') {
    if (name.empty()) throw AsmError("'@' must be followed by a function name and '('");
    throw AsmError("'@" + name + "' must be followed by '('");
  }
  out += '@';
  if (ident_end == at + 1) {  // @$( @%( @&( @!(: parameter access
    if (name.empty()) throw AsmError("'@(' names no function");
    out += name;
    return end + 1;
  }
  if (const auto token = function_token("@" + name)) {
    out += static_cast<char>(*token);
    return end + 1;
  }
  const auto def = symbols.defs.find(upper(name));
  if (def == symbols.defs.end()) throw AsmError("unknown function @" + name);
  const int line = def->second;
  const auto lo = static_cast<uint8_t>(line & 0xFF), hi = static_cast<uint8_t>(line >> 8);
  for (uint8_t b : {lo, hi})
    if (cuts_arguments(b))
      throw AsmError("@" + name + " calls the DEF on line " + std::to_string(line) +
                     ", whose line number would be written as the byte " + describe_byte(b) +
                     " that the runtime takes for a separator; move the DEF to another line");
  out += static_cast<char>(fn::USER_MARKER);
  out += static_cast<char>(lo);
  out += static_cast<char>(hi);
  return end + 1;
}

bool is_hex_digit(char c) { return is_digit(c) || (upper(c) >= 'A' && upper(c) <= 'F'); }

// A prefix at the start of an argument followed by a name that no system
// variable has: the runtime would fail on it. Left alone: "$" hexadecimal
// literals, names not starting with a letter or "_", and names running into
// anything but the end of the argument (the runtime would not read them as a
// system variable alone).
bool names_no_sysvar(char prefix, std::string_view name, char after) {
  if (!(is_alpha(name[0]) || name[0] == '_')) return false;
  if (after != '\0' && after != ')' && !is_sysvar_lead(after)) return false;
  return !(prefix == '$' && std::all_of(name.begin(), name.end(), is_hex_digit));
}

}  // namespace

std::string remove_blanks(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && is_blank(c)) continue;
    s += c;
  }
  return s;
}

std::string assemble_arg_text(std::string_view text, const Symbols& symbols) {
  const std::string s = remove_blanks(text);
  std::string out;
  out.reserve(s.size());
  bool quoted = false;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (quoted || c == '"') {
      if (c == '"') quoted = !quoted;
      out += c;
      ++i;
      continue;
    }
    if (c == '@') {
      i = assemble_call(s, i, symbols, out);
      continue;
    }
    if (is_type_char(c) && (i == 0 || is_sysvar_lead(s[i - 1]))) {
      size_t end = i + 1;
      while (end < s.size() && is_ident(s[end])) ++end;
      if (end > i + 1) {
        const std::string_view name = std::string_view(s).substr(i + 1, end - i - 1);
        if (const auto token = sysvar_token(name)) {
          out += c;
          out += static_cast<char>(*token);
          i = end;
          continue;
        }
        if (names_no_sysvar(c, name, end < s.size() ? s[end] : '\0')) {
          const std::string similar = similar_sysvar(name);
          throw AsmError("unknown system variable " + std::string(1, c) + std::string(name) +
                         (similar.empty() ? "" : " (did you mean " + std::string(1, c) + similar + "?)"));
        }
      }
    }
    out += c;
    ++i;
  }
  if (quoted) throw AsmError("unterminated string literal");
  return out;
}

std::optional<RenderedArgs> render_arg_text(std::string_view b,
                                            const std::map<int, std::string>& def_names,
                                            bool stop_at_colon) {
  RenderedArgs r;
  std::string& out = r.text;
  bool quoted = false;
  int depth = 0;
  for (size_t i = 0; i < b.size();) {
    const char c = b[i];
    if (quoted || c == '"') {
      if (c == '"') quoted = !quoted;
      out += c;
      ++i;
      continue;
    }
    if (is_blank(c)) return std::nullopt;
    if (c == ':' && depth == 0 && stop_at_colon) {
      r.stop = i;
      return r;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == '@') {
      if (i + 1 >= b.size()) return std::nullopt;
      const char t = b[i + 1];
      if (is_type_char(t)) {
        out += '@';
        out += t;
        out += '(';
        i += 2;
      } else if (static_cast<uint8_t>(t) == fn::USER_MARKER) {
        if (i + 3 >= b.size()) return std::nullopt;
        const int line = static_cast<uint8_t>(b[i + 2]) | (static_cast<uint8_t>(b[i + 3]) << 8);
        const auto name = def_names.find(line);
        if (name == def_names.end()) return std::nullopt;
        out += '@' + name->second + '(';
        r.def_refs.push_back(line);
        i += 4;
      } else if (const char* name = function_name(static_cast<uint8_t>(t))) {
        out += name;
        out += '(';
        i += 2;
      } else {
        return std::nullopt;
      }
      ++depth;
      continue;
    }
    if (is_type_char(c) && i + 1 < b.size() && (out.empty() || is_sysvar_lead(out.back()))) {
      if (const char* name = sysvar_name(static_cast<uint8_t>(b[i + 1]))) {
        out += c;
        out += name;
        i += 2;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return r;
}

}  // namespace vk::vasm
