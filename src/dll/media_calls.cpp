// Provided MMSYSTEM calls over the runtime's sound: sndPlaySound as PLAYWAVE
// plays, mciSendString as @MCI$ carries commands out.
#include <string>

#include "dll/provided_exports.h"
#include "sound/sound_vocabulary.h"

namespace vk {
namespace {

// sndPlaySound(name, flags): true when the named wave played; a null name
// stops the wave that plays.
uint32_t snd_play_sound(ApiCall& c) {
  std::string name;
  bool null = false;
  if (!c.text(1, name, &null) && !null) return 0;
  return play_wave(c.rt, name, c.word(2)) ? 1 : 0;
}

// mciSendString(command, reply, size, callback window): the error code; the
// reply cut to the buffer's size.
uint32_t mci_send_string(ApiCall& c) {
  std::string command, reply;
  c.text(1, command);  // a null or refused pointer: the empty command and its error
  const uint32_t error = mci_command(c.rt, command, reply);
  c.put_text(2, reply, c.word(3));
  return error;
}

}  // namespace

void add_media_exports(std::vector<ProvidedExport>& out) {
  out.insert(out.end(), {
      {"MMSYSTEM", "sndPlaySound", 2, snd_play_sound},
      {"MMSYSTEM", "mciSendString", 702, mci_send_string},
  });
}

}  // namespace vk
