// Block nesting with a stack of open blocks, and label look-ups with the
// runtime's own rule (the first line whose text after the token starts with the
// label and ":", compared in upper case).
#include "veskar_asm/structure.h"

#include <algorithm>
#include <map>

#include "interp/scanner.h"
#include "interp/text.h"
#include "interp/tokens.h"

namespace vk::vasm {
namespace {

// IF and IFNOT share one kind, and so do WHILE and WHILENOT, so that either opener is closed by
// the same ENDIF or ENDWHILE.
enum class Block { If, While, Proc };

// One entry of the open-block stack. `line` is 1-based, so an `else_line` of 0 can mean that no
// ELSE has been seen yet.
struct Open {
  Block kind;
  int line;
  std::string what;   // "IF", "WHILENOT", "PROC Draw"
  int else_line = 0;  // the block's ELSE, once seen
};

const char* opener_name(Block kind) {
  switch (kind) {
    case Block::If: return "IF";
    case Block::While: return "WHILE";
    default: return "PROC";
  }
}

const char* closer_name(Block kind) {
  switch (kind) {
    case Block::If: return "ENDIF";
    case Block::While: return "ENDWHILE";
    default: return "ENDPROC";
  }
}

// Keeps a stack of open blocks. line() must be called for each checked line in listing order, then
// finish() once. Every problem is appended to the shared `out` vector.
class BlockCheck {
 public:
  explicit BlockCheck(std::vector<Diagnostic>& out) : out_(out) {}

  void line(int line_no, const std::string& bytes) {
    // Callers skip empty lines, so bytes[0], the statement token, always exists. Tokens outside
    // the block statements fall to the default case and are ignored.
    const auto token = static_cast<uint8_t>(bytes[0]);
    switch (token) {
      case stmt::IF:
      case stmt::IFNOT:
        open_.push_back({Block::If, line_no, statement_name(token)});
        break;
      case stmt::WHILE:
      case stmt::WHILENOT:
        open_.push_back({Block::While, line_no, statement_name(token)});
        break;
      case stmt::PROC:
        // The bytes after the PROC token go into the message text as they stand.
        open_.push_back({Block::Proc, line_no, bytes.size() > 1 ? "PROC " + bytes.substr(1) : "PROC"});
        break;
      case stmt::ELSE:
      case stmt::ELSEIF:
        branch(line_no, token);
        break;
      case stmt::ENDIF:
        close(line_no, Block::If);
        break;
      case stmt::ENDWHILE:
        close(line_no, Block::While);
        break;
      case stmt::ENDPROC:
        close(line_no, Block::Proc);
        break;
      default:
        break;
    }
  }

  // Blocks still open at the end of the listing.
  void finish() {
    for (const Open& o : open_)
      report(o.line, o.what + " without " + closer_name(o.kind));
    open_.clear();
  }

 private:
  void report(int line_no, std::string message) { out_.push_back({line_no, std::move(message)}); }

  // Searches the whole stack, not just the top, to tell a statement inside the wrong block from
  // one with no opener at all.
  bool is_open(Block kind) const {
    return std::any_of(open_.begin(), open_.end(), [&](const Open& o) { return o.kind == kind; });
  }

  // A statement that belongs to an outer block while the innermost one is
  // another kind: reported, and otherwise ignored.
  void misplaced(int line_no, const char* statement, Block belongs_to) {
    if (is_open(belongs_to)) {
      const Open& inner = open_.back();
      report(line_no, std::string(statement) + " while the " + inner.what + " of line " +
                          std::to_string(inner.line) + " is still open");
    } else {
      report(line_no, std::string(statement) + " without " + opener_name(belongs_to));
    }
  }

  // ELSE and ELSEIF count only when an If block is on top. After its first ELSE, each further ELSE
  // or ELSEIF of that block is reported and the first ELSE's line is kept. An ELSEIF before any
  // ELSE changes nothing.
  void branch(int line_no, uint8_t token) {
    const char* statement = statement_name(token);
    if (open_.empty() || open_.back().kind != Block::If) return misplaced(line_no, statement, Block::If);
    Open& block = open_.back();
    if (block.else_line != 0) {
      report(line_no, std::string(statement) + " after the ELSE of line " + std::to_string(block.else_line) +
                          " (the " + block.what + " of line " + std::to_string(block.line) + ")");
    } else if (token == stmt::ELSE) {
      block.else_line = line_no;
    }
  }

  // Only a matching top block is popped. Otherwise the stack is left as it is, so one stray closer
  // does not make the later closers fail too.
  void close(int line_no, Block kind) {
    if (!open_.empty() && open_.back().kind == kind) {
      open_.pop_back();
      return;
    }
    // misplaced() adds exactly one message, so out_[before] is that message and can be extended.
    const size_t before = out_.size();
    misplaced(line_no, closer_name(kind), kind);
    if (kind == Block::Proc && is_open(Block::Proc)) out_[before].message += " (RETURN leaves a procedure early)";
  }

  std::vector<Diagnostic>& out_;
  std::vector<Open> open_;
};

// A single '"' also counts, since its front and back are the same byte.
bool is_literal(Bytes a) { return a.n > 0 && a.front() == '"' && a.back() == '"'; }

class JumpCheck {
 public:
  JumpCheck(const std::vector<std::string>& image, std::vector<Diagnostic>& out) : image_(image), out_(out) {}

  void line(int line_no, const std::string& bytes) {
    Bytes statement = Bytes::of(bytes);
    // The statement after WHEN/UNLESS conditions, split where the runtime splits.
    while (!statement.empty() && (statement.front() == stmt::WHEN || statement.front() == stmt::UNLESS)) {
      const Bytes rest = statement.drop(1);
      const int colon = find_separator(':', rest);
      if (colon == 0) return;
      statement = rest.drop(colon);
    }
    if (statement.empty() || (statement.front() != stmt::GOTO && statement.front() != stmt::GOSUB)) return;
    const Bytes args = statement.drop(1);
    if (!is_literal(args)) return;  // computed: known at run time only
    // Strips both quotes; a lone '"' leaves an empty label.
    const Bytes written = args.n > 1 ? Bytes{args.p + 1, args.n - 2} : Bytes{};
    // The key is the label with its escapes applied, then ":" and upper case; for example, GOTO
    // "loop" looks for "LOOP:".
    Text key;
    apply_escapes(key, written, false);
    key.push(':');
    upper_case(key);
    if (!found(key))
      out_.push_back({line_no, std::string(statement_name(statement.front())) + " \"" +
                                   std::string(written.view()) + "\": no line starts with the label " +
                                   std::string(key.view())});
  }

 private:
  // The memo entry is added as false before the search and set to true only on a hit, so each key
  // scans the image once. Line bytes are compared from index 1, after the token byte, and
  // upper-cased. All image lines are scanned, unchecked ones included.
  bool found(const Text& key) {
    const auto [memo, added] = found_.emplace(key.str(), false);
    if (!added) return memo->second;
    for (const std::string& line : image_) {
      // The +1 is for the token byte ahead of the label text.
      if (line.size() < static_cast<size_t>(key.len) + 1) continue;
      int i = 0;
      while (i < key.len && upper_byte(static_cast<uint8_t>(line[static_cast<size_t>(i) + 1])) == key.b[i]) ++i;
      if (i == key.len) return memo->second = true;
    }
    return false;
  }

  const std::vector<std::string>& image_;
  std::vector<Diagnostic>& out_;
  std::map<std::string, bool> found_;
};

}  // namespace

// Each checked line goes to both checkers in order. Empty lines and lines flagged in `unchecked`
// are skipped, so `unchecked` must be at least as long as `image`.
std::vector<Diagnostic> check_structure(const std::vector<std::string>& image,
                                        const std::vector<bool>& unchecked) {
  std::vector<Diagnostic> out;
  BlockCheck blocks(out);
  JumpCheck jumps(image, out);
  for (size_t i = 0; i < image.size(); ++i) {
    if (unchecked[i] || image[i].empty()) continue;
    const int line_no = static_cast<int>(i) + 1;
    blocks.line(line_no, image[i]);
    jumps.line(line_no, image[i]);
  }
  blocks.finish();
  // The stable sort keeps the order of messages within a line and moves finish()'s messages, which
  // were appended last, to their opening lines.
  std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return out;
}

}  // namespace vk::vasm
