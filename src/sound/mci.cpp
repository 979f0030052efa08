// The MCI command interpreter.
#include "sound/mci.h"

#include <algorithm>

#include "sound/square_wave.h"
#include "sound/wav_reader.h"

namespace vk::sound {
namespace {

// ASCII-only case change: bytes outside 'a'..'z' pass through untouched, so aliases and file names
// with other characters keep them as written.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}
// The ASCII mirror of upper; keywords are lowered with it before they are compared against the
// lower-case literals in send, open, play, status and capability.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Splits at blanks; a double-quoted word may hold blanks.
bool split(std::string_view text, std::vector<std::string>& out) {
  // Blanks and tabs only separate words and never become part of one. For example, open "my
  // song.wav" alias x gives the three words open, my song.wav and x, with the quotes dropped.
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (text[i] == '"') {
      const size_t end = text.find('"', i + 1);
      // An opening quote with no closing one fails the whole split, and send turns that into
      // NO_CLOSING_QUOTE.
      if (end == std::string_view::npos) return false;
      word = std::string(text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') word += text[i++];
    }
    out.push_back(word);
  }
  return true;
}

bool number(const std::string& s, uint32_t& v) {
  // Nine digits at most keeps the value within uint32_t: 999,999,999 is under 4,294,967,295, so v
  // * 10 + digit cannot wrap. A sign, a blank or any other non-digit fails.
  if (s.empty() || s.size() > 9) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  return true;
}

std::string extension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  // A dot counts only if it comes after the last path separator, so "C:\DIR.X\FILE" has no
  // extension and gives "", while "a\song.wav" gives "WAV".
  const size_t sep = name.find_last_of("\\/:");
  return dot == std::string::npos || (sep != std::string::npos && sep > dot) ? "" : upper(name.substr(dot + 1));
}

// The word at `i` in lower case, or "" past the end.
std::string word_at(const std::vector<std::string>& w, size_t i) { return i < w.size() ? lower(w[i]) : std::string(); }

}  // namespace

std::string Mci::error_text(uint32_t code) {
  // Any number not listed here, 0 included, gives "Unknown error.".
  switch (code) {
    case mcierr::INVALID_DEVICE_ID: return "Invalid MCI device ID. Use the ID returned when opening the MCI device.";
    case mcierr::UNRECOGNIZED_KEYWORD: return "The driver cannot recognize the specified command parameter.";
    case mcierr::UNRECOGNIZED_COMMAND: return "The driver cannot recognize the specified command.";
    case mcierr::INVALID_DEVICE_NAME: return "The specified device is not open or is not recognized by MCI.";
    case mcierr::MISSING_COMMAND_STRING: return "No command was specified.";
    case mcierr::BAD_INTEGER: return "The specified integer is invalid for this command.";
    case mcierr::MISSING_PARAMETER: return "The specified command requires a parameter. Please supply one.";
    case mcierr::UNSUPPORTED_FUNCTION: return "The MCI device you are using does not support the specified command.";
    case mcierr::FILE_NOT_FOUND: return "Cannot find the specified file. Make sure the path and filename are correct.";
    case mcierr::EXTENSION_NOT_FOUND:
      return "The specified extension has no device type associated with it. Specify a device type.";
    case mcierr::OUTOFRANGE: return "The specified parameter is out of range for the specified command.";
    case mcierr::DUPLICATE_ALIAS: return "The specified alias is already being used in this application. Use a unique alias.";
    case mcierr::BAD_TIME_FORMAT: return "The specified value for the time format is invalid.";
    case mcierr::NO_CLOSING_QUOTE: return "A closing double-quotation mark is missing from the parameter value.";
    case mcierr::INVALID_FILE:
      return "The specified file cannot be played on the specified MCI device. The file may be corrupt, or not in the "
             "correct format.";
    case mcierr::FILENAME_REQUIRED: return "A valid filename must be specified.";
    case mcierr::DEVICE_NOT_INSTALLED:
      return "The specified device is not installed on the system. Use the Drivers option in Control Panel to install "
             "the device.";
    case mcierr::SEQ_NOMIDIPRESENT:
      return "There are no MIDI devices installed on the system. Use the Drivers option in Control Panel to install a "
             "MIDI driver.";
    default: return "Unknown error.";
  }
}

uint32_t Mci::send(std::string_view command, std::string& reply) {
  reply.clear();
  // Every command first brings all devices up to the present tick, and drops the ones that play
  // opened on its own once they have stopped, so the lookups below see current modes.
  sweep();
  Words w;
  if (!split(command, w)) return mcierr::NO_CLOSING_QUOTE;
  if (w.empty()) return mcierr::MISSING_COMMAND_STRING;
  const std::string verb = lower(w[0]);
  // Names outside this list fail here, before any word count or alias is checked.
  static const char* const kKnown[] = {"open", "close", "play", "stop", "pause", "resume", "seek",
                                       "status", "set", "capability", "sound", "info"};
  if (std::none_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return verb == k; }))
    return mcierr::UNRECOGNIZED_COMMAND;
  // sound needs no device or alias, so it is answered before the alias is required.
  if (verb == "sound") {
    host_.system_sound();
    return 0;
  }
  if (verb == "open") return open(w, reply);
  if (w.size() < 2) return mcierr::MISSING_PARAMETER;
  // Aliases are stored in upper case, so the alias in a command matches in any case.
  const std::string alias = upper(w[1]);
  if (verb == "close" && alias == "ALL") {
    close_all();
    return 0;
  }
  auto it = devices_.find(alias);
  if (it == devices_.end()) {
    // "play NAME.WAV" opens the file for as long as it plays.
    if (verb != "play" || extension(w[1]).empty()) return mcierr::INVALID_DEVICE_NAME;
    std::string ignored;
    // The file name becomes the alias, because open uses its second word as the alias when no
    // alias keyword is given. That is why the lookup below finds the new device under upper(w[1]).
    if (const uint32_t e = open({"open", w[1]}, ignored)) return e;
    it = devices_.find(alias);
    it->second.auto_close = true;
  }
  Device& d = it->second;
  // Settling before acting makes mode and position reflect the time that has passed since play
  // began.
  settle(d);
  if (verb == "close") {
    close(alias);
    return 0;
  }
  if (verb == "play") {
    const uint32_t e = play(d, w, 2);
    // A failed play does not leave a device that play opened on its own still open.
    if (e && d.auto_close) close(alias);
    return e;
  }
  if (verb == "stop") {
    halt(d, Device::STOPPED);
    return 0;
  }
  if (verb == "pause") {
    halt(d, Device::PAUSED);
    return 0;
  }
  if (verb == "resume") {
    if (d.mode != Device::PAUSED) return 0;
    // An empty word list makes play resume toward the earlier end point d.to instead of the full
    // length.
    return play(d, {}, 0);
  }
  if (verb == "seek") {
    // Only the form seek ALIAS to VALUE is accepted, where VALUE is start, end or a millisecond
    // count no greater than the length. The device is stopped there, not left playing.
    const std::string to = word_at(w, 3);
    if (word_at(w, 2) != "to" || to.empty()) return mcierr::MISSING_PARAMETER;
    uint32_t v = 0;
    if (to == "start") v = 0;
    else if (to == "end") v = d.length;
    else if (!number(to, v)) return mcierr::BAD_INTEGER;
    if (v > d.length) return mcierr::OUTOFRANGE;
    halt(d, Device::STOPPED);
    d.position = v;
    return 0;
  }
  if (verb == "status") return status(d, w, reply);
  if (verb == "capability") return capability(d, w, reply);
  if (verb == "info") {
    // Only the product item is answered. With no item it reports a missing parameter, and with any
    // other item an unrecognised keyword.
    if (word_at(w, 2) != "product") return w.size() < 3 ? mcierr::MISSING_PARAMETER : mcierr::UNRECOGNIZED_KEYWORD;
    reply = d.is_wave ? "Waveform Audio" : "MIDI Sequencer";
    return 0;
  }
  // set
  if (word_at(w, 2) == "time" && word_at(w, 3) == "format") {
    const std::string f = word_at(w, 4);
    if (f == "milliseconds" || f == "ms") return 0;
    return f.empty() ? mcierr::MISSING_PARAMETER : mcierr::BAD_TIME_FORMAT;
  }
  // Every other set command, and any verb in the list without a branch of its own, ends here.
  return w.size() < 3 ? mcierr::MISSING_PARAMETER : mcierr::UNSUPPORTED_FUNCTION;
}

uint32_t Mci::open(const Words& w, std::string& reply) {
  if (w.size() < 2) return mcierr::MISSING_PARAMETER;
  std::string type, alias = w[1];
  for (size_t i = 2; i < w.size(); ++i) {
    const std::string k = lower(w[i]);
    // type and alias each take the next word. When one of them is the last word it falls through
    // to the check below and is rejected as unrecognised.
    if ((k == "type" || k == "alias") && i + 1 < w.size()) (k == "type" ? type : alias) = w[++i];
    else if (k != "shareable" && k != "wait" && k != "notify") return mcierr::UNRECOGNIZED_KEYWORD;
  }
  const std::string first = lower(w[1]);
  // A first word that names a device type selects that type. For example, open waveaudio with no
  // file then fails with FILENAME_REQUIRED below, because first equals type.
  if (type.empty() && (first == "waveaudio" || first == "sequencer" || first == "cdaudio")) type = first;
  type = lower(type);
  if (type == "cdaudio") return mcierr::DEVICE_NOT_INSTALLED;
  if (type.empty()) {
    const std::string ext = extension(w[1]);
    if (ext == "WAV") type = "waveaudio";
    else if (ext == "MID" || ext == "RMI") type = "sequencer";
    else return mcierr::EXTENSION_NOT_FOUND;
  }
  if (type != "waveaudio" && type != "sequencer") return mcierr::DEVICE_NOT_INSTALLED;
  if (first == type) return mcierr::FILENAME_REQUIRED;
  if (devices_.count(upper(alias))) return mcierr::DUPLICATE_ALIAS;
  std::vector<uint8_t> bytes;
  if (!host_.read_file(w[1], bytes)) return mcierr::FILE_NOT_FOUND;
  Device d;
  d.is_wave = type == "waveaudio";
  std::string why;
  if (d.is_wave) {
    Wave wave;
    if (!read_wav(bytes.data(), bytes.size(), wave, why)) return mcierr::INVALID_FILE;
    // The wave is brought to the mixing rate once, at open. Its length in ms is the sample count
    // times 1000 divided by kSampleRate, so 1.5 × kSampleRate samples give 1500.
    d.pcm = resample(wave, kSampleRate);
    d.length = static_cast<uint32_t>(d.pcm.size() * 1000 / kSampleRate);
  } else {
    if (!read_midi_file(bytes.data(), bytes.size(), d.song, why)) return mcierr::INVALID_FILE;
    d.length = d.song.length_ms;
  }
  // Ids only grow and are never reused after a close; the reply to open is the new id.
  d.id = next_id_++;
  reply = std::to_string(d.id);
  devices_.emplace(upper(alias), std::move(d));
  return 0;
}

uint32_t Mci::play(Device& d, const Words& w, size_t at) {
  // A resumed device plays on to where it was to stop.
  uint32_t from = d.position, to = d.mode == Device::PAUSED && w.empty() ? d.to : d.length;
  bool wait = false;
  for (size_t i = at; i < w.size(); ++i) {
    const std::string k = lower(w[i]);
    if ((k == "from" || k == "to") && i + 1 < w.size()) {
      uint32_t v;
      if (!number(w[++i], v)) return mcierr::BAD_INTEGER;
      // Each from or to value is checked against the length separately; the order of the two is
      // checked after halt.
      if (v > d.length) return mcierr::OUTOFRANGE;
      (k == "from" ? from : to) = v;
    } else if (k == "wait") {
      wait = true;
    } else if (k != "notify") {
      return mcierr::UNRECOGNIZED_KEYWORD;
    }
  }
  if (!d.is_wave && !host_.midi_available()) return mcierr::SEQ_NOMIDIPRESENT;
  // The running stretch is stopped first, so a play that then fails on to < from leaves the device
  // stopped.
  halt(d, Device::STOPPED);
  if (to < from) return mcierr::OUTOFRANGE;
  d.from = from;
  d.to = to;
  d.since = host_.now();
  d.mode = Device::PLAYING;
  if (d.is_wave) {
    // The millisecond values are multiplied in 64 bits so the product cannot overflow. The end
    // index is clamped to the samples there are, and when a >= b no stream starts, yet the device
    // still counts as playing for the whole stretch.
    const size_t a = static_cast<size_t>(uint64_t{from} * kSampleRate / 1000);
    const size_t b = std::min(d.pcm.size(), static_cast<size_t>(uint64_t{to} * kSampleRate / 1000));
    if (a < b) d.stream = host_.start_pcm(d.since, std::vector<int16_t>(d.pcm.begin() + a, d.pcm.begin() + b));
  } else {
    // lower_bound finds the first event at or after from, so events before the starting point are
    // never sent.
    d.next_event = static_cast<size_t>(
        std::lower_bound(d.song.events.begin(), d.song.events.end(), from,
                         [](const TimedMidi& e, uint32_t ms) { return e.ms < ms; }) -
        d.song.events.begin());
  }
  if (wait) {
    // Each MIDI message goes out at its own moment, not all at the end.
    while (d.mode == Device::PLAYING) {
      // The loop wakes at the end of the stretch or at the next MIDI event, whichever is sooner.
      // settle then sends the events that are due and sets the device to stopped at the end.
      uint64_t next = d.since + (to - from);
      if (!d.is_wave && d.next_event < d.song.events.size() && d.song.events[d.next_event].ms < to)
        next = std::min(next, d.since + (std::max(d.song.events[d.next_event].ms, from) - from));
      host_.wait_until(next);
      settle(d);
    }
  }
  return 0;
}

void Mci::deliver_midi(Device& d, uint32_t until) {
  while (d.next_event < d.song.events.size() && d.song.events[d.next_event].ms <= until) {
    const TimedMidi& e = d.song.events[d.next_event++];
    // Events before from are used up without being sent. Each sent event is timed relative to when
    // play began.
    if (e.ms < d.from) continue;
    host_.midi(d.since + (e.ms - d.from), e.bytes, e.size);
    const uint8_t kind = e.bytes[0] & 0xF0, channel = e.bytes[0] & 0x0F;
    // The note table follows the MIDI standard: note-on with velocity above 0 starts a note, while
    // note-off, or note-on with velocity 0, ends it. halt sends note-off for the notes still in
    // the set.
    if (kind == 0x90 && e.bytes[2] > 0) d.sounding.insert({channel, e.bytes[1]});
    else if (kind == 0x80 || kind == 0x90) d.sounding.erase({channel, e.bytes[1]});
  }
}

void Mci::settle(Device& d) {
  if (d.mode != Device::PLAYING) return;
  const uint64_t now = host_.now();
  const uint64_t end = d.since + (d.to - d.from);
  if (now < end) {
    // The song time is from plus the ticks elapsed. For example, from 1000, since 5000 and now
    // 5300 deliver the events up to 1300 ms.
    if (!d.is_wave) deliver_midi(d, static_cast<uint32_t>(d.from + (now - d.since)));
    return;
  }
  if (!d.is_wave) deliver_midi(d, d.to);
  halt(d, Device::STOPPED);
  d.position = d.to;
}

void Mci::halt(Device& d, Device::Mode mode) {
  if (d.mode == Device::PLAYING) {
    const uint64_t now = host_.now();
    // Elapsed ticks are clamped at zero in case now is before since, and at the stretch length.
    // For example, since 5000, now 7000 and a stretch of 1500 give played 1500.
    const uint64_t played = std::min<uint64_t>(now - std::min(now, d.since), d.to - d.from);
    d.position = d.from + static_cast<uint32_t>(played);
    if (d.is_wave) {
      if (d.stream >= 0) host_.stop_pcm(d.stream, d.since + played);
      d.stream = -1;
    } else {
      deliver_midi(d, d.position);
      // Notes still sounding end with the song.
      for (const auto& [channel, note] : d.sounding) {
        const uint8_t off[3] = {static_cast<uint8_t>(0x80 | channel), note, 0};
        host_.midi(d.since + played, off, 3);
      }
      d.sounding.clear();
    }
  }
  // Pausing a device that is neither playing nor paused leaves it stopped.
  d.mode = mode == Device::PAUSED && d.mode != Device::STOPPED ? Device::PAUSED : Device::STOPPED;
}

uint32_t Mci::status(Device& d, const Words& w, std::string& reply) {
  std::string item;
  // The item words from the third on are joined with single spaces, so multi-word items such as
  // media present match in any case and spacing.
  for (size_t i = 2; i < w.size(); ++i) item += (item.empty() ? "" : " ") + lower(w[i]);
  if (item.empty()) return mcierr::MISSING_PARAMETER;
  // While a device plays, its position is worked out from the tick count rather than read from the
  // stored value.
  if (item == "mode") reply = d.mode == Device::PLAYING ? "playing" : d.mode == Device::PAUSED ? "paused" : "stopped";
  else if (item == "length") reply = std::to_string(d.length);
  else if (item == "position")
    reply = std::to_string(d.mode == Device::PLAYING ? d.from + static_cast<uint32_t>(host_.now() - d.since) : d.position);
  else if (item == "ready" || item == "media present") reply = "true";
  else if (item == "number of tracks" || item == "current track") reply = "1";
  else if (item == "time format") reply = "milliseconds";
  else if (item == "start position") reply = "0";
  else return mcierr::UNRECOGNIZED_KEYWORD;
  return 0;
}

uint32_t Mci::capability(Device& d, const Words& w, std::string& reply) {
  std::string item;
  // The item is built the same way as in status.
  for (size_t i = 2; i < w.size(); ++i) item += (item.empty() ? "" : " ") + lower(w[i]);
  if (item.empty()) return mcierr::MISSING_PARAMETER;
  if (item == "can play" || item == "has audio" || item == "uses files" || item == "compound device") reply = "true";
  else if (item == "can record" || item == "can save" || item == "can eject" || item == "has video" ||
           item == "can reverse")
    reply = "false";
  else if (item == "device type") reply = d.is_wave ? "waveaudio" : "sequencer";
  else return mcierr::UNRECOGNIZED_KEYWORD;
  return 0;
}

void Mci::close(const std::string& alias) {
  auto it = devices_.find(alias);
  // An alias that is not open is ignored.
  if (it == devices_.end()) return;
  halt(it->second, Device::STOPPED);
  devices_.erase(it);
}

void Mci::sweep() {
  for (auto it = devices_.begin(); it != devices_.end();) {
    settle(it->second);
    // erase returns the next iterator, so the walk goes on safely after a removal.
    if (it->second.auto_close && it->second.mode == Device::STOPPED) it = devices_.erase(it);
    else ++it;
  }
}

void Mci::close_all() {
  for (auto& [alias, d] : devices_) {
    // Settling first sends the MIDI events that are already due, and halt then ends the notes
    // still sounding and stops any wave stream.
    settle(d);
    halt(d, Device::STOPPED);
  }
  devices_.clear();
}

}  // namespace vk::sound
