// The listing assembler: line classification (comment, label, expression, .raw,
// statement, procedure call), the forms WHEN/UNLESS, PROC and DEF, and
// the whole-listing driver with its limits.
#include "veskar_asm/assembler.h"

#include <algorithm>

#include "interp/tokens.h"
#include "runtime/image_format.h"
#include "veskar_asm/arg_text.h"
#include "veskar_asm/chars.h"
#include "veskar_asm/listing_text.h"
#include "veskar_asm/raw_line.h"
#include "veskar_asm/structure.h"
#include "veskar_asm/token_lookup.h"

namespace vk::vasm {
namespace {

// The first blank-delimited word of a line and whatever follows it once the blanks after that word
// are skipped.
struct Words {
  std::string_view first, rest;
};

// Example: "WHEN  x: y" gives first "WHEN" and rest "x: y". A line with no blank gives an empty
// rest, and an empty line gives two empty views.
Words split_first_word(std::string_view line) {
  size_t end = 0;
  while (end < line.size() && !is_blank(line[end])) ++end;
  size_t rest = end;
  while (rest < line.size() && is_blank(line[rest])) ++rest;
  return {line.substr(0, end), line.substr(rest)};
}

// Needs at least one name character before the final ':', so a lone ":" is not a label while
// "loop:" is.
bool is_label(std::string_view line) {
  return line.size() >= 2 && line.back() == ':' && is_name(line.substr(0, line.size() - 1));
}

// Position of the ":" ending a WHEN/UNLESS condition, or npos.
size_t find_condition_colon(std::string_view text) {
  // A quote toggles the literal state before the skip, so the quote itself is never counted.
  // Colons inside literals or inside parentheses are passed by; for @F("a:b",(c:d)):PRINT the
  // match is the ':' before PRINT.
  bool quoted = false;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ':' && depth == 0) return i;
  }
  return std::string_view::npos;
}

// Statement and marker tokens are single bytes, and each branch of assemble_line starts its output
// with one.
std::string token(uint8_t t) { return std::string(1, static_cast<char>(t)); }

// The image form is the token, the condition's argument bytes, ':', and the statement assembled by
// a recursive call to assemble_line. A chained "WHEN a: UNLESS b: X" therefore nests one condition
// inside another.
std::string assemble_condition(uint8_t tok, std::string_view keyword, std::string_view rest,
                               const Symbols& symbols) {
  const size_t colon = find_condition_colon(rest);
  if (colon == std::string_view::npos)
    throw AsmError(std::string(keyword) + " needs ':' and a statement after the condition");
  const std::string_view statement = trim_line(rest.substr(colon + 1));
  if (statement.empty()) throw AsmError(std::string(keyword) + ": no statement after ':'");
  return token(tok) + assemble_arg_text(rest.substr(0, colon), symbols) + ':' +
         assemble_line(statement, symbols);
}

}  // namespace

// Follows WHEN/UNLESS chains to their final statement, so "WHEN a: .RAW ..." counts as raw. A
// condition without a ':' counts as not raw.
bool has_raw_part(std::string_view line) {
  const auto [word, rest] = split_first_word(trim_line(line));
  const std::string keyword = upper(word);
  if (keyword == ".RAW") return true;
  if (keyword != "WHEN" && keyword != "UNLESS") return false;
  const size_t colon = find_condition_colon(rest);
  return colon != std::string_view::npos && has_raw_part(rest.substr(colon + 1));
}

// Shared by collect_symbols and assemble_line, so a bad name is rejected in the same way in both
// passes.
void check_proc_name(std::string_view name) {
  if (name.empty()) throw AsmError("PROC needs a name");
  if (!is_name(name)) throw AsmError("'" + std::string(name) + "' is not a procedure name");
  if (statement_token(name))
    throw AsmError("procedure name '" + std::string(name) + "' is a statement keyword");
}

DefHead parse_def(std::string_view rest) {
  // Blanks are removed first, so "DEF @ F ( 2 ) X+1" parses like "DEF @F(2)X+1". This gives name
  // "F", count "2" and body "X+1".
  const std::string s = remove_blanks(rest);
  const auto bad = [&] { return AsmError("DEF must be written DEF @NAME(n) body, n the number of parameters"); };
  if (s.empty() || s[0] != '@') throw bad();
  const size_t open = s.find('(');
  if (open == std::string::npos) throw bad();
  const size_t close = s.find(')', open);
  if (close == std::string::npos) throw bad();
  // The name ends at the first '(' and the count ends at the first ')' after it. Everything past
  // that ')' is the body.
  DefHead head{s.substr(1, open - 1), s.substr(open + 1, close - open - 1), s.substr(close + 1)};
  size_t end = 0;
  while (end < head.name.size() && is_ident(head.name[end])) ++end;
  if (end < head.name.size() && is_type_char(head.name[end])) ++end;
  // The name must start with a letter, hold only identifier characters, and may end in one type
  // character, such as "SUM%".
  if (head.name.empty() || !is_alpha(head.name[0]) || end != head.name.size())
    throw AsmError("DEF: '@" + head.name + "' is not a function name");
  if (function_token("@" + head.name))
    throw AsmError("DEF: @" + head.name + " is the name of a built-in function");
  // The parameter count is one to three decimal digits.
  if (head.count.empty() || head.count.size() > 3) throw bad();
  for (char c : head.count)
    if (!is_digit(c)) throw bad();
  return head;
}

// This first pass maps upper-cased names to 1-based line numbers so that calls can refer to
// procedures and DEFs declared later. Errors are pushed in ascending line order, and
// assemble_listing depends on that order.
Symbols collect_symbols(const std::vector<std::string>& lines, std::vector<Diagnostic>& errors) {
  Symbols symbols;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int line_no = static_cast<int>(i) + 1;
    const auto [word, rest] = split_first_word(trim_line(lines[i]));
    const std::string keyword = upper(word);
    const bool proc = keyword == "PROC";
    std::string name;  // as written
    try {
      if (proc) {
        check_proc_name(rest);
        name = rest;
      } else if (keyword == "DEF") {
        name = "@" + parse_def(rest).name;
      } else {
        continue;
      }
    } catch (const AsmError&) {
      // A malformed declaration is not entered in the table. The same parse fails again in
      // assemble_line, which reports it there.
      continue;  // reported when the line itself is assembled
    }
    auto& table = proc ? symbols.procs : symbols.defs;
    // DEF keys drop the '@', matching the lookup in assemble_call. On a duplicate the first line
    // stays in the table and the later line gets the error.
    const auto [it, added] = table.emplace(upper(proc ? name : name.substr(1)), line_no);
    if (!added)
      errors.push_back({line_no, std::string(proc ? "procedure " : "DEF ") + name +
                                     " is already defined on line " + std::to_string(it->second)});
  }
  return symbols;
}

// The order of these checks decides how ambiguous lines are read: comment, expression and label
// forms are tested before any keyword lookup.
std::string assemble_line(std::string_view line, const Symbols& symbols) {
  const std::string_view text = trim_line(line);
  if (text.empty()) return token(stmt::COMMENT);
  // The apostrophe itself is dropped. A label, by contrast, is kept whole with its ':'.
  if (text[0] == '\'') return token(stmt::COMMENT) + std::string(text.substr(1));
  // The whole text, including the leading '@', goes through the argument scanner.
  if (text[0] == '@') return token(stmt::EXPRESSION) + assemble_arg_text(text, symbols);
  if (is_label(text)) return token(stmt::COMMENT) + std::string(text);

  const auto [word, rest] = split_first_word(text);
  const std::string keyword = upper(word);
  if (keyword == ".RAW") return parse_raw(rest);
  if (keyword == "WHEN") return assemble_condition(stmt::WHEN, word, rest, symbols);
  if (keyword == "UNLESS") return assemble_condition(stmt::UNLESS, word, rest, symbols);
  if (keyword == "PROC") {
    check_proc_name(rest);
    return token(stmt::PROC) + std::string(rest);
  }
  if (keyword == "DEF") {
    const DefHead head = parse_def(rest);
    // The image form is the DEF token, four blanks, the count digits, ')' and then the assembled
    // body. The name is not part of it, since calls refer to the DEF by line number.
    return token(stmt::DEF) + "    " + head.count + ")" + assemble_arg_text(head.body, symbols);
  }
  // Statement keywords are looked up before procedures. check_proc_name already forbids a
  // procedure from taking a keyword's name.
  if (const auto tok = statement_token(keyword)) return token(*tok) + assemble_arg_text(rest, symbols);
  if (const auto proc = symbols.procs.find(keyword); proc != symbols.procs.end()) {
    std::string out = token(kProcCall);
    out += static_cast<char>(proc->second & 0xFF);
    out += static_cast<char>(proc->second >> 8);
    return out + assemble_arg_text(rest, symbols);
  }
  throw AsmError("unknown statement '" + std::string(word) + "'");
}

// Every listing line yields exactly one entry in result.lines, which is empty on error, so image
// line i stays listing line i+1.
Assembly assemble_listing(std::string_view file_bytes) {
  Assembly result;
  const std::vector<std::string> lines = split_lines(decode_listing(file_bytes));
  // When there are too many lines, a single error placed at the first line past the limit is
  // reported and no lines are produced.
  if (lines.size() > static_cast<size_t>(image::kMaxLines)) {
    result.errors.push_back({image::kMaxLines + 1, "the listing has " + std::to_string(lines.size()) +
                                                       " lines; an image holds at most " +
                                                       std::to_string(image::kMaxLines)});
    return result;
  }
  std::vector<Diagnostic> declaration_errors;
  const Symbols symbols = collect_symbols(lines, declaration_errors);
  auto next_declaration_error = declaration_errors.begin();
  result.lines.reserve(lines.size());
  // What the checks across lines see: the image lines, and for a line that
  // failed the token its keyword stands for, so that one mistake is not
  // reported again as an unbalanced block.
  std::vector<std::string> checked_lines(lines.size());
  // Raw lines are marked so that check_structure can treat them separately.
  std::vector<bool> unchecked(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const int line_no = static_cast<int>(i) + 1;
    unchecked[i] = has_raw_part(lines[i]);
    const auto keyword_token = [&] {
      const auto tok = statement_token(split_first_word(trim_line(lines[i])).first);
      return tok ? token(*tok) : std::string();
    };
    // A line with a duplicate declaration is not assembled, so only its duplicate error is
    // reported. The iterator advances only because the errors arrive in line order.
    if (next_declaration_error != declaration_errors.end() && next_declaration_error->line == line_no) {
      result.errors.push_back(*next_declaration_error++);
      result.lines.emplace_back();
      // Standing in the keyword's token keeps a failed PROC or similar opener from also being
      // reported as an unbalanced block.
      checked_lines[i] = keyword_token();
      continue;
    }
    try {
      std::string bytes = assemble_line(lines[i], symbols);
      if (bytes.size() > static_cast<size_t>(image::kMaxLineLength))
        throw AsmError("the line assembles to " + std::to_string(bytes.size()) + " bytes; at most " +
                       std::to_string(image::kMaxLineLength) + " fit in an image line");
      checked_lines[i] = bytes;
      result.lines.push_back(std::move(bytes));
    } catch (const AsmError& e) {
      result.errors.push_back({line_no, e.what()});
      result.lines.emplace_back();
      checked_lines[i] = keyword_token();
    }
  }
  const std::vector<Diagnostic> structure_errors = check_structure(checked_lines, unchecked);
  result.errors.insert(result.errors.end(), structure_errors.begin(), structure_errors.end());
  // A stable sort keeps each line's own error ahead of structure errors for that same line, since
  // those were appended later.
  std::stable_sort(result.errors.begin(), result.errors.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return result;
}

}  // namespace vk::vasm
