// The lister: which PROC and DEF lines can be named, rendering of every line
// kind, the check by re-assembly with .raw as fallback, and the propagation that
// makes callers of an unnamed PROC or DEF .raw too, and .raw for the lines the
// checks across lines would refuse.
#include "veskar_asm/lister.h"

#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "interp/tokens.h"
#include "veskar_asm/arg_text.h"
#include "veskar_asm/assembler.h"
#include "veskar_asm/chars.h"
#include "veskar_asm/raw_line.h"
#include "veskar_asm/structure.h"
#include "veskar_asm/token_lookup.h"

namespace vk::vasm {
namespace {

struct Listed {
  std::string text;
  bool raw = false;
};

// Control characters would break the listing's lines or be unreadable there.
bool printable(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if ((b < 0x20 && c != '\t') || b == 0x7F) return false;
  }
  return true;
}

bool is_def_line(std::string_view line) {
  if (line.size() < 7 || static_cast<uint8_t>(line[0]) != stmt::DEF || line.substr(1, 4) != "    ")
    return false;
  size_t i = 5;
  while (i < line.size() && is_digit(line[i])) ++i;
  return i > 5 && i < line.size() && line[i] == ')';
}

class Lister {
 public:
  explicit Lister(const std::vector<std::string>& image) {
    for (size_t i = 0; i < image.size(); ++i) {
      const int line_no = static_cast<int>(i) + 1;
      const std::string_view line = image[i];
      if (!line.empty() && static_cast<uint8_t>(line[0]) == stmt::PROC) {
        const std::string_view name = line.substr(1);
        try {
          check_proc_name(name);
        } catch (const AsmError&) {
          continue;
        }
        if (symbols_.procs.emplace(upper(name), line_no).second) proc_names_[line_no] = name;
      } else if (is_def_line(line)) {
        const std::string name = "FN" + std::to_string(line_no);
        if (function_token("@" + name)) continue;
        symbols_.defs.emplace(name, line_no);
        def_names_[line_no] = name;
      }
    }
  }

  bool names(int line_no) const { return proc_names_.count(line_no) || def_names_.count(line_no); }

  // The listing line of line `line_no` (or of the statement after a WHEN or
  // UNLESS condition on it); `refs` receives the PROC and DEF lines
  // that a readable result depends on.
  Listed list(int line_no, std::string_view bytes, std::vector<int>& refs) const {
    std::vector<int> used;
    if (const auto text = render(line_no, bytes, used); text && printable(*text) && reassembles(*text, bytes)) {
      refs.insert(refs.end(), used.begin(), used.end());
      return {*text, false};
    }
    return {format_raw(bytes), true};
  }

 private:
  bool reassembles(const std::string& text, std::string_view bytes) const {
    try {
      return assemble_line(text, symbols_) == bytes;
    } catch (const AsmError&) {
      return false;
    }
  }

  std::optional<std::string> args(std::string_view bytes, std::vector<int>& refs) const {
    auto r = render_arg_text(bytes, def_names_);
    if (!r) return std::nullopt;
    refs.insert(refs.end(), r->def_refs.begin(), r->def_refs.end());
    return std::move(r->text);
  }

  static std::string join(std::string_view head, const std::string& args) {
    return args.empty() ? std::string(head) : std::string(head) + " " + args;
  }

  std::optional<std::string> render(int line_no, std::string_view bytes, std::vector<int>& refs) const {
    if (bytes.empty()) return std::nullopt;
    const auto tok = static_cast<uint8_t>(bytes[0]);
    const std::string_view rest = bytes.substr(1);
    switch (tok) {
      case stmt::COMMENT: {
        const std::string text(rest);
        if (text.empty()) return text;
        if (text.size() >= 2 && text.back() == ':' && is_name(std::string_view(text).substr(0, text.size() - 1)))
          return text;
        return "'" + text;
      }
      case stmt::EXPRESSION: {
        auto text = args(rest, refs);
        if (!text || !text->starts_with('@')) return std::nullopt;
        return text;
      }
      case stmt::WHEN:
      case stmt::UNLESS: {
        auto cond = render_arg_text(rest, def_names_, true);
        if (!cond || cond->stop == std::string_view::npos) return std::nullopt;
        refs.insert(refs.end(), cond->def_refs.begin(), cond->def_refs.end());
        const Listed statement = list(line_no, rest.substr(cond->stop + 1), refs);
        return std::string(statement_name(tok)) + " " + cond->text + ": " + statement.text;
      }
      case stmt::PROC:
        if (!proc_names_.count(line_no)) return std::nullopt;
        return "PROC " + std::string(rest);
      case stmt::DEF: {
        const auto name = def_names_.find(line_no);
        if (name == def_names_.end() || !is_def_line(bytes)) return std::nullopt;
        const size_t close = bytes.find(')');
        auto body = args(bytes.substr(close + 1), refs);
        if (!body) return std::nullopt;
        return join("DEF @" + name->second + "(" + std::string(bytes.substr(5, close - 4)), *body);
      }
      case kProcCall: {
        if (bytes.size() < 3) return std::nullopt;
        const int target = static_cast<uint8_t>(bytes[1]) | (static_cast<uint8_t>(bytes[2]) << 8);
        const auto name = proc_names_.find(target);
        if (name == proc_names_.end()) return std::nullopt;
        auto text = args(bytes.substr(3), refs);
        if (!text) return std::nullopt;
        refs.push_back(target);
        return join(name->second, *text);
      }
      default: {
        const char* keyword = statement_name(tok);
        if (!keyword) return std::nullopt;
        auto text = args(rest, refs);
        if (!text) return std::nullopt;
        return join(keyword, *text);
      }
    }
  }

  Symbols symbols_;
  std::map<int, std::string> proc_names_, def_names_;
};

}  // namespace

std::vector<std::string> list_lines(const std::vector<std::string>& image) {
  const Lister lister(image);
  std::vector<Listed> listed;
  std::vector<std::vector<int>> callers(image.size() + 1);  // by PROC/DEF line
  std::vector<int> unnamed;                                 // PROC/DEF lines that went .raw
  listed.reserve(image.size());
  for (size_t i = 0; i < image.size(); ++i) {
    const int line_no = static_cast<int>(i) + 1;
    std::vector<int> refs;
    listed.push_back(lister.list(line_no, image[i], refs));
    for (int target : std::set<int>(refs.begin(), refs.end())) callers[target].push_back(line_no);
    if (listed.back().raw && lister.names(line_no)) unnamed.push_back(line_no);
  }
  const auto make_raw = [&](int line_no) {
    Listed& entry = listed[line_no - 1];
    if (entry.raw) return false;
    entry = {format_raw(image[line_no - 1]), true};
    if (lister.names(line_no)) unnamed.push_back(line_no);
    return true;
  };
  // A line that calls a PROC or DEF listed as .raw cannot name it: .raw as well.
  const auto propagate = [&] {
    while (!unnamed.empty()) {
      const int target = unnamed.back();
      unnamed.pop_back();
      for (int caller : callers[target]) make_raw(caller);
    }
  };
  propagate();
  // Lines that the assembler's checks across lines would refuse (unbalanced
  // blocks, jumps to labels no line has) are .raw too; those checks leave
  // .raw lines alone, so this ends once nothing more is refused.
  for (;;) {
    std::vector<bool> unchecked;
    unchecked.reserve(listed.size());
    for (const Listed& entry : listed) unchecked.push_back(has_raw_part(entry.text));
    bool changed = false;
    for (const Diagnostic& d : check_structure(image, unchecked)) changed = make_raw(d.line) || changed;
    if (!changed) break;
    propagate();
  }
  std::vector<std::string> lines;
  lines.reserve(listed.size());
  for (auto& entry : listed) lines.push_back(std::move(entry.text));
  return lines;
}

}  // namespace vk::vasm
