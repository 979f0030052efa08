// Parsing scripted input: one step per line, "#" starts a comment.
#include "platform/gui/event_script.h"

#include <cctype>
#include <sstream>

#include "platform/gui/gui.h"
#include "platform/text/cp1252.h"

namespace vk::gui {
namespace {

// A named key: its virtual key and the character a press of it types, 0 for keys that type none.
struct NamedKey {
  const char* name;
  uint8_t vkey;
  uint8_t character;
};

// Matched against the lowered word, so names work in any case; "enter"/"return" and "escape"/"esc"
// name the same key.
constexpr NamedKey kNamedKeys[] = {
    {"enter", vkey::RETURN, 13}, {"return", vkey::RETURN, 13}, {"escape", vkey::ESCAPE, 27},
    {"esc", vkey::ESCAPE, 27},   {"tab", vkey::TAB, 9},        {"backspace", vkey::BACK, 8},
    {"space", vkey::SPACE, ' '}, {"up", vkey::UP, 0},          {"down", vkey::DOWN, 0},
    {"left", vkey::LEFT, 0},     {"right", vkey::RIGHT, 0},    {"home", vkey::HOME, 0},
    {"end", vkey::END, 0},       {"pageup", vkey::PRIOR, 0},   {"pagedown", vkey::NEXT, 0},
    {"insert", vkey::INSERT, 0}, {"delete", vkey::DELETE_, 0}, {"break", vkey::CANCEL, 0},
    {"shift", vkey::SHIFT, 0},   {"ctrl", vkey::CONTROL, 0},   {"alt", vkey::MENU, 0},
};

std::string lower(std::string s) {
  // tolower gets the byte as unsigned char, because passing a negative char value is undefined.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The virtual key of a typed character (0 when it has none of its own).
uint8_t vkey_of_char(uint8_t c) {
  // A lower-case letter has the virtual key of its capital: 'a' gives 'A'. Characters not listed,
  // such as '!', give 0.
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  switch (c) {
    case ' ': return vkey::SPACE;
    case 13: return vkey::RETURN;
    case ',': return 0xBC;
    case '-': return 0xBD;
    case '.': return 0xBE;
    case '+': return 0xBB;
    case '#': return 0xBF;
    default: return 0;
  }
}

// A key name with optional "Ctrl+", "Alt+", "Shift+" prefixes.
bool parse_key(const std::string& word, ScriptStep& step, std::string& error) {
  std::string rest = word;
  // Prefixes are stripped in any order and any case: "Ctrl+Shift+a" sets ctrl and shift and leaves
  // "a". The size checks keep a bare "ctrl+" whole, and it then fails as an unknown key.
  for (;;) {
    const std::string l = lower(rest);
    if (l.rfind("ctrl+", 0) == 0 && rest.size() > 5) { step.ctrl = true; rest = rest.substr(5); }
    else if (l.rfind("alt+", 0) == 0 && rest.size() > 4) { step.alt = true; rest = rest.substr(4); }
    else if (l.rfind("shift+", 0) == 0 && rest.size() > 6) { step.shift = true; rest = rest.substr(6); }
    else break;
  }
  const std::string l = lower(rest);
  for (const NamedKey& k : kNamedKeys) {
    if (l == k.name) {
      step.vkey = k.vkey;
      step.character = k.character;
      return true;
    }
  }
  // "f1" to "f12"; the round trip through to_string rejects "f01" or "f1x", whose leading digits
  // atoi would still read. "f13" falls through and fails as three bytes.
  if (l.size() >= 2 && l[0] == 'f' && std::isdigit(static_cast<unsigned char>(l[1]))) {
    const int n = std::atoi(l.c_str() + 1);
    if (n >= 1 && n <= 12 && l == "f" + std::to_string(n)) {
      step.vkey = static_cast<uint8_t>(vkey::F1 + n - 1);
      return true;
    }
  }
  // Any other word must convert to exactly one code page 1252 byte that is not zero.
  const std::string bytes = cp1252::from_utf8(rest, '\0');
  if (bytes.size() != 1 || bytes[0] == '\0') {
    error = "unknown key \"" + rest + "\"";
    return false;
  }
  uint8_t c = static_cast<uint8_t>(bytes[0]);
  // Shift makes a lower-case letter a capital: "Shift+a" types 'A'.
  if (step.shift && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
  step.vkey = vkey_of_char(c);
  step.character = c;
  // With Ctrl a letter types its control code, with case folded by | 0x20: Ctrl+C gives 'C' & 0x1F
  // = 3. Ctrl with any other key types nothing. Alt alone keeps the character.
  if (step.ctrl && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) step.character = static_cast<uint8_t>(c & 0x1F);
  else if (step.ctrl || step.alt) step.character = (step.alt && !step.ctrl) ? c : 0;
  return true;
}

// A message box button id from an English or German name in any case, or from a number 1 to 7; 0
// means no answer, which the caller treats as an error.
int answer_id(const std::string& word) {
  static const std::pair<const char*, int> kNames[] = {
      {"ok", 1}, {"abbrechen", 2}, {"cancel", 2}, {"abort", 3}, {"wiederholen", 4}, {"retry", 4},
      {"ignorieren", 5}, {"ignore", 5}, {"ja", 6}, {"yes", 6}, {"nein", 7}, {"no", 7}};
  const std::string l = lower(word);
  for (const auto& [name, id] : kNames) if (l == name) return id;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  // "3" gives 3. "8" and "3x" give 0.
  return (end && *end == '\0' && v >= 1 && v <= 7) ? static_cast<int>(v) : 0;
}

// Reads one blank-separated word. The range -32768 to 65535 admits both signed and unsigned 16-bit
// values; trailing text such as "12px" fails.
bool read_int(std::istringstream& in, int& v) {
  std::string w;
  if (!(in >> w)) return false;
  char* end = nullptr;
  const long n = std::strtol(w.c_str(), &end, 10);
  if (!end || *end != '\0' || n < -32768 || n > 65535) return false;
  v = static_cast<int>(n);
  return true;
}

}  // namespace

// Appends to `steps` without clearing it, and stops at the first bad line with "line N: reason" in
// `error`. Steps from earlier lines stay appended.
bool parse_event_script(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Files with CR LF line ends read like LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    // Blank and comment lines are skipped but still counted, so step numbers match the file's
    // lines.
    if (first == std::string::npos || line[first] == '#') continue;
    line = line.substr(first);
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    verb = lower(verb);
    ScriptStep step;
    step.line = number;
    step.source = line;
    std::string why;
    bool ok = true;
    if (verb == "key") {
      std::string word;
      ok = static_cast<bool>(in >> word) && parse_key(word, step, why);
    } else if (verb == "type") {
      // Every character after "type " is typed as it stands.
      const std::string chars = cp1252::from_utf8(line.size() > 5 ? line.substr(5) : std::string());
      for (char ch : chars) {
        ScriptStep k = step;
        k.character = static_cast<uint8_t>(ch);
        k.vkey = vkey_of_char(k.character);
        // Each character becomes its own step, sharing the line number and source.
        k.shift = ch >= 'A' && ch <= 'Z';
        steps.push_back(k);
      }
      // The extra-word check below does not apply, and no step of its own is added.
      continue;
    } else if (verb == "move" || verb == "press" || verb == "release" || verb == "click") {
      step.kind = verb == "move" ? ScriptStep::MOVE : verb == "press" ? ScriptStep::PRESS
                  : verb == "release" ? ScriptStep::RELEASE : ScriptStep::CLICK;
      ok = read_int(in, step.x) && read_int(in, step.y);
      std::string button;
      // After the coordinates, an optional "left" or "right" in any case; any other word is an
      // error.
      if (ok && in >> button) {
        button = lower(button);
        if (button == "right") step.right = true;
        else if (button != "left") ok = false;
      }
    } else if (verb == "menu") {
      step.kind = ScriptStep::MENU;
      ok = read_int(in, step.value);
    } else if (verb == "close") {
      step.kind = ScriptStep::CLOSE;
    } else if (verb == "tick") {
      step.kind = ScriptStep::TICK;
      ok = read_int(in, step.value) && step.value >= 0;
    } else if (verb == "answer") {
      step.kind = ScriptStep::ANSWER;
      std::string word;
      // Assigns the id inside the condition, so 0 (no valid name) fails the line.
      ok = static_cast<bool>(in >> word) && (step.value = answer_id(word)) != 0;
    } else if (verb == "snapshot") {
      step.kind = ScriptStep::SNAPSHOT;
      // The file name is the rest of the line, blanks included.
      std::getline(in >> std::ws, step.path);
      ok = !step.path.empty();
    } else if (verb == "push" || verb == "check" || verb == "focus") {
      step.kind = verb == "push" ? ScriptStep::PUSH : verb == "check" ? ScriptStep::CHECK : ScriptStep::FOCUS;
      ok = read_int(in, step.value);
    } else if (verb == "scroll") {
      step.kind = ScriptStep::SCROLL;
      ok = read_int(in, step.value) && read_int(in, step.index);
    } else if (verb == "select") {
      step.kind = ScriptStep::SELECT;
      ok = read_int(in, step.value);
      std::string rest;
      std::getline(in >> std::ws, rest);
      // A quoted item text selects by text, with index -1; otherwise a non-negative item index is
      // read.
      if (ok && rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        step.index = -1;
        step.path = rest.substr(1, rest.size() - 2);  // UTF-8, as the view shows it
      } else if (ok) {
        std::istringstream number(rest);
        ok = read_int(number, step.index) && step.index >= 0;
      }
    } else if (verb == "popup") {
      step.kind = ScriptStep::POPUP;
      std::string word;
      ok = static_cast<bool>(in >> word);
      // "cancel" in any case leaves value untouched; any other word must be a positive command id.
      if (ok && lower(word) != "cancel") {
        std::istringstream number(word);
        ok = read_int(number, step.value) && step.value > 0;
      }
    } else if (verb == "windowshot") {
      step.kind = ScriptStep::WINDOWSHOT;
      std::string rest;
      std::getline(in >> std::ws, rest);
      // An optional window handle follows the file name.
      const size_t blank = rest.find_last_of(' ');
      if (blank != std::string::npos) {
        std::istringstream number(rest.substr(blank + 1));
        int handle = 0;
        if (read_int(number, handle)) {
          step.value = handle;
          rest.resize(blank);
        }
      }
      step.path = rest;
      ok = !step.path.empty();
    } else {
      why = "unknown step \"" + verb + "\"";
      ok = false;
    }
    std::string extra;
    // A leftover word makes the line an error; "close now" is rejected.
    if (ok && in >> extra) ok = false;
    if (!ok) {
      // Uses the specific reason when there is one, else quotes the whole line.
      error = "line " + std::to_string(number) + ": " + (why.empty() ? "cannot read \"" + line + "\"" : why);
      return false;
    }
    steps.push_back(step);
  }
  return true;
}

std::string describe(const ScriptStep& step) {
  return "line " + std::to_string(step.line) + " \"" + step.source + "\"";
}

}  // namespace vk::gui
