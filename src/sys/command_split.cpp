// Splitting a Windows command line into its words.
#include "sys/command_split.h"

namespace vk {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Leading blanks are skipped. An empty or all-blank line gives an empty vector, not an empty
// program name.
std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size() && blank(line[i])) ++i;
  if (i >= line.size()) return words;
  // The program name.
  std::string name;
  // The quoted name ends at the next quote, with no backslash escapes. If the quote is never
  // closed the name takes the rest of the line. A bare `""` gives an empty name.
  if (line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') name += line[i++];
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && !blank(line[i])) name += line[i++];
  }
  words.push_back(name);
  for (;;) {
    while (i < line.size() && blank(line[i])) ++i;
    if (i >= line.size()) break;
    std::string word;
    bool quoted = false;
    while (i < line.size() && (quoted || !blank(line[i]))) {
      // Counts the whole backslash run first. For `a\\\"b` (three backslashes, then a quote), n =
      // 3 adds one backslash, and the odd count adds a literal quote, giving `a\"b`.
      if (line[i] == '\\') {
        size_t n = 0;
        while (i < line.size() && line[i] == '\\') ++n, ++i;
        if (i < line.size() && line[i] == '"') {
          word.append(n / 2, '\\');
          if (n % 2) {
            word += '"';
            ++i;
          }
        } else {
          word.append(n, '\\');
        }
      } else if (line[i] == '"') {
        // Only inside quotes does "" become one literal quote, consuming both. Elsewhere each
        // quote toggles quoting, so `""` alone still pushes an empty word.
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          word += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        word += line[i++];
      }
    }
    words.push_back(word);
  }
  return words;
}

}  // namespace vk
