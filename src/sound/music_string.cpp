// The music-string reader and the note lengths of the two players.
#include "sound/music_string.h"

#include "sound/note_tables.h"

namespace vk::sound {
namespace {

// Uppercases ASCII letters only; other characters are returned as unsigned values, so bytes above
// 127 stay positive.
int upper(char c) { return c >= 'a' && c <= 'z' ? c - 32 : static_cast<unsigned char>(c); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Only spaces are removed; tabs and other blanks remain and are later ignored as unknown commands.
MusicReader::MusicReader(std::string_view text, PlayerSettings& settings) : s_(settings) {
  for (char c : text)
    if (c != ' ') text_ += c;
}

// For example, "T120" gives 120 and "V-5" gives -5. "Lx" gives 0 and still consumes the x.
// "T12345" reads "1234" and leaves the 5, which is then ignored.
int MusicReader::number() {
  // The character after the command letter, whatever it is, and the digits
  // after it: at most four characters, a whole number or else 0.
  const size_t start = pos_;
  if (pos_ < text_.size()) ++pos_;
  while (pos_ < text_.size() && pos_ - start < 4 && is_digit(text_[pos_])) ++pos_;
  const std::string_view n(text_.data() + start, pos_ - start);
  size_t i = 0;
  const bool negative = !n.empty() && n[0] == '-';
  if (!n.empty() && (n[0] == '-' || n[0] == '+')) i = 1;
  // A sign on its own gives 0.
  if (i >= n.size()) return 0;
  int v = 0;
  for (; i < n.size(); ++i) {
    if (!is_digit(n[i])) return 0;
    v = v * 10 + (n[i] - '0');
  }
  return negative ? -v : v;
}

// Unlike number(), this consumes nothing when no digit follows, so the note keeps the default
// length.
int MusicReader::digits() {
  if (pos_ >= text_.size() || !is_digit(text_[pos_])) return -1;
  int v = 0;
  for (int k = 0; k < 4 && pos_ < text_.size() && is_digit(text_[pos_]); ++k) v = v * 10 + (text_[pos_++] - '0');
  return v;
}

bool MusicReader::next(MusicStep& step) {
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (pos_ >= text_.size()) return false;
  step = MusicStep{};
  const int c = upper(text_[pos_++]);
  if ((c >= 'A' && c <= 'G') || c == 'P') {
    step.kind = c == 'P' ? MusicStep::REST : MusicStep::NOTE;
    if (c != 'P') {
      // A flat C gives -1 and a sharp B gives 12; the octave is left unchanged.
      step.semitone = kSemitone[c - 'A'];
      if (pos_ < text_.size() && (text_[pos_] == '#' || text_[pos_] == '+')) {
        ++step.semitone;
        ++pos_;
      } else if (pos_ < text_.size() && text_[pos_] == '-') {
        --step.semitone;
        ++pos_;
      }
    }
    const int own = digits();
    // An explicit length of 0 is kept, and the note then lasts 0.
    step.length = own >= 0 ? own : s_.length;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      step.dotted = true;
      ++pos_;
    }
    return true;
  }
  switch (c) {
    case 'O': s_.octave = clamp_octave(number()); break;
    case '<': s_.octave = clamp_octave(s_.octave - 1); break;
    case '>': s_.octave = clamp_octave(s_.octave + 1); break;
    // L and T are stored unchecked; zero or negative values give a duration of 0.
    case 'L': s_.length = number(); break;
    case 'T': s_.tempo = number(); break;
    case 'M':
      // Any letter is stored as the mode, but only N, S and L play.
      if (pos_ < text_.size()) s_.mode = static_cast<char>(upper(text_[pos_++]));
      break;
    case 'V': {
      const int v = number();
      s_.volume = v > 127 ? 127 : v < 0 ? 0 : v;
      break;
    }
    case 'K': {
      const int k = number();
      s_.channel = k >= 0 && k <= 15 ? k : 0;
      break;
    }
    case 'I':
      step.kind = MusicStep::PROGRAM;
      step.program = number();
      break;
    default: break;  // any other character is ignored
  }
  // Settings and ignored characters still return true, with kind SETTING.
  return true;
}

int32_t midi_duration_ms(int tempo, int length, bool dotted) {
  if (static_cast<int64_t>(tempo) * length <= 0) return 0;
  // 240000 ms is a whole note at one quarter a minute. For example, tempo 120 and length 4 give
  // 500 ms, or 750 ms dotted.
  const double ms = 240000.0 / tempo / length * (dotted ? 1.5 : 1.0);
  return static_cast<int32_t>(ms);
}

int32_t sound_duration_units(int tempo, int length, bool dotted) {
  if (static_cast<int64_t>(tempo) * length <= 0) return 0;
  // For example, tempo 120 and length 4 give 60/120 × 376 × 4/4 = 188 units, which is half a
  // second.
  const double units = 60.0 / tempo * 376.0 * 4.0 / length * (dotted ? 1.5 : 1.0);
  return static_cast<int32_t>(units);
}

}  // namespace vk::sound
