// The Standard MIDI File reader.
#include "sound/midi_file.h"

#include <algorithm>

namespace vk::sound {
namespace {

// Reads n bytes (at most 4) as a big-endian number; for example 00 00 01 E0 gives 480. The caller
// must make sure n bytes are there.
uint32_t be(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

// One channel message or tempo change at its absolute tick, held until all tracks are merged and
// converted to milliseconds.
struct TickEvent {
  uint64_t tick;
  uint32_t order;  // keeps the file's order among events at the same tick
  uint8_t bytes[3];
  uint8_t size;
  uint32_t tempo;  // for tempo changes (size 0): microseconds a quarter note
};

// Data bytes that follow a status byte.
int data_bytes(uint8_t status) {
  // Only the high nibble counts: program change (C0) and channel pressure (D0) carry one data
  // byte, and every other channel message carries two.
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 1;
    default: return 2;
  }
}

// Reads one track's events; false when it runs past its end.
bool read_track(const uint8_t* p, size_t n, std::vector<TickEvent>& out, std::string& why) {
  size_t i = 0;
  uint64_t tick = 0;
  uint8_t running = 0;
  // Reads a variable-length number, 7 bits a byte, where a set high bit means more bytes follow.
  // For example, 81 00 gives 128. A fifth continuation byte or running out of bytes fails.
  auto var = [&](uint32_t& v) {
    v = 0;
    for (int k = 0; k < 4; ++k) {
      if (i >= n) return false;
      const uint8_t b = p[i++];
      v = v << 7 | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  };
  while (i < n) {
    uint32_t delta;
    if (!var(delta)) {
      why = "damaged delta time";
      return false;
    }
    tick += delta;
    // A delta time at the very end of the track, with no event after it, ends the track without an
    // error.
    if (i >= n) break;
    uint8_t status = p[i];
    if (status == 0xFF) {  // meta event
      // A meta event cut off before its type byte ends the track rather than failing.
      if (i + 2 > n) break;
      const uint8_t type = p[i + 1];
      i += 2;
      uint32_t len;
      if (!var(len) || len > n - i) {
        why = "damaged meta event";
        return false;
      }
      // Only a tempo meta event of exactly three bytes is kept, as a size-0 event carrying
      // microseconds per quarter note; all other meta events are skipped.
      if (type == 0x51 && len == 3) out.push_back({tick, 0, {}, 0, be(p + i, 3)});
      i += len;
      if (type == 0x2F) break;  // end of track
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {  // system exclusive: skipped
      ++i;
      uint32_t len;
      if (!var(len) || len > n - i) {
        why = "damaged system exclusive message";
        return false;
      }
      i += len;
      continue;
    }
    // A status byte becomes the running status for later messages. A data byte with no status
    // before it in this track fails, because running starts at 0 for each track.
    if (status & 0x80) {
      if (status >= 0xF0) {
        why = "unknown system message";
        return false;
      }
      running = status;
      ++i;
    } else if (!running) {
      why = "data without a status byte";
      return false;
    } else {
      status = running;
    }
    const int k = data_bytes(status);
    if (i + static_cast<size_t>(k) > n) {
      why = "message cut off";
      return false;
    }
    // The size is 1 + k, so 2 or 3; one-data-byte messages store 0 as the third byte.
    TickEvent e{tick, 0, {status, p[i], static_cast<uint8_t>(k == 2 ? p[i + 1] : 0)}, static_cast<uint8_t>(1 + k), 0};
    // An explicit status may be followed by bytes with the high bit set, so the data bytes are
    // masked to 0..127.
    e.bytes[1] &= 0x7F;
    e.bytes[2] &= 0x7F;
    out.push_back(e);
    i += static_cast<size_t>(k);
    // `out` collects every track, so the limit counts the events of all tracks together, tempo
    // changes included.
    if (out.size() > kMostMidiEvents) {
      why = "too many events";
      return false;
    }
  }
  return true;
}

}  // namespace

bool read_midi_file(const uint8_t* data, size_t size, MidiSong& out, std::string& why) {
  out = MidiSong{};
  // Needs the 8-byte chunk header and the three 2-byte fields, with a declared header length of at
  // least 6.
  if (size < 14 || be(data, 4) != 0x4D546864 || be(data + 4, 4) < 6) {  // "MThd"
    why = "not a Standard MIDI File";
    return false;
  }
  const uint32_t header = be(data + 4, 4);
  const uint32_t format = be(data + 8, 2), tracks = be(data + 10, 2), division = be(data + 12, 2);
  // Division 0 would divide by zero in the tick conversion below. Bit 15 set selects SMPTE timing,
  // which is refused.
  if (format > 1 || division == 0 || (division & 0x8000)) {
    why = "format or time division not played";
    return false;
  }
  if (header > size - 8) {
    why = "header cut off";
    return false;
  }
  std::vector<TickEvent> events;
  size_t pos = 8 + header;
  // Reading stops after the declared number of tracks or when no 8-byte chunk header fits. Fewer
  // tracks than declared is not an error.
  for (uint32_t t = 0; t < tracks && pos + 8 <= size; ++t) {
    const uint32_t len = be(data + pos + 4, 4);
    const size_t body = pos + 8;
    if (len > size - body) {
      why = "track cut off";
      return false;
    }
    // Chunks other than MTrk are stepped over by their length.
    if (be(data + pos, 4) == 0x4D54726B && !read_track(data + body, len, events, why)) return false;  // "MTrk"
    pos = body + len;
  }
  // Numbers events in reading order, track 0 before track 1. The stable sort then keeps that order
  // among events at the same tick, so a tempo change in track 0 takes effect before track 1's
  // notes at that tick.
  for (size_t i = 0; i < events.size(); ++i) events[i].order = static_cast<uint32_t>(i);
  std::stable_sort(events.begin(), events.end(), [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
  // Ticks to milliseconds through the tempo map (120 quarter notes a minute
  // until the first tempo change), counted from the last change so that
  // rounding does not pile up.
  double base_us = 0;
  uint64_t base_tick = 0;
  uint32_t tempo = 500000;
  for (const TickEvent& e : events) {
    // For example, with division 480 and tempo 500000, tick 960 gives 960 × 500000 / 480 =
    // 1,000,000 µs, which is 1000 ms.
    const double us = base_us + static_cast<double>(e.tick - base_tick) * tempo / division;
    const double ms = us / 1000.0;
    // Times are capped at 4,000,000,000 ms so they fit in 32 bits.
    const uint32_t at = ms < 4.0e9 ? static_cast<uint32_t>(ms) : 4000000000u;
    out.length_ms = std::max(out.length_ms, at);
    if (e.size == 0) {
      // A tempo of 0 is ignored rather than freezing time.
      if (e.tempo > 0) {
        base_us = us;
        base_tick = e.tick;
        tempo = e.tempo;
      }
      continue;
    }
    TimedMidi m;
    m.ms = at;
    std::copy(e.bytes, e.bytes + 3, m.bytes);
    m.size = e.size;
    out.events.push_back(m);
  }
  return true;
}

}  // namespace vk::sound
