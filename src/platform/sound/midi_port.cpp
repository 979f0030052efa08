// The ALSA sequencer client of the runtime and its connection to a port.
#include "platform/sound/midi_port.h"

#include <alsa/asoundlib.h>

#include <cstring>

namespace vk::sound {
namespace {

// Owns the sequencer handle and the MIDI byte encoder and frees both when destroyed; messages go
// out from its own port to whatever is subscribed to it, which is the connection open_first()
// makes.
class AlsaMidiPort final : public MidiPort {
 public:
  AlsaMidiPort(snd_seq_t* seq, int port, snd_midi_event_t* coder) : seq_(seq), port_(port), coder_(coder) {}
  ~AlsaMidiPort() override {
    snd_midi_event_free(coder_);
    snd_seq_close(seq_);
  }
  void send(const uint8_t* bytes, int size) override {
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    // The encoder is reset before each message, so no state is carried over from the message
    // before.
    snd_midi_event_reset_encode(coder_);
    // Encoding must use all `size` bytes and give a complete event; an incomplete message, such as
    // a note-on with two of its three bytes, gives no event and is dropped.
    if (snd_midi_event_encode(coder_, bytes, size, &ev) != size || ev.type == SND_SEQ_EVENT_NONE) return;
    snd_seq_ev_set_source(&ev, static_cast<unsigned char>(port_));
    // Goes to every subscriber of the port, with no queue, so it is delivered at once.
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    snd_seq_event_output_direct(seq_, &ev);
  }

 private:
  snd_seq_t* seq_;
  int port_;
  snd_midi_event_t* coder_;
};

// The first port of another client that accepts subscribed MIDI input.
bool find_destination(snd_seq_t* seq, int& client, int& port) {
  snd_seq_client_info_t* ci;
  snd_seq_port_info_t* pi;
  snd_seq_client_info_alloca(&ci);
  snd_seq_port_info_alloca(&pi);
  snd_seq_client_info_set_client(ci, -1);
  const int self = snd_seq_client_id(seq);
  while (snd_seq_query_next_client(seq, ci) >= 0) {
    const int c = snd_seq_client_info_get_client(ci);
    // Skips this client itself, the system client and "Midi Through".
    if (c == self || c == SND_SEQ_CLIENT_SYSTEM || std::strcmp(snd_seq_client_info_get_name(ci), "Midi Through") == 0)
      continue;
    snd_seq_port_info_set_client(pi, c);
    snd_seq_port_info_set_port(pi, -1);
    while (snd_seq_query_next_port(seq, pi) >= 0) {
      const unsigned caps = snd_seq_port_info_get_capability(pi);
      const unsigned want = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
      // The port must accept writes and write subscriptions, and be of generic MIDI type.
      if ((caps & want) == want && (snd_seq_port_info_get_type(pi) & SND_SEQ_PORT_TYPE_MIDI_GENERIC)) {
        client = c;
        port = snd_seq_port_info_get_port(pi);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<MidiPort> MidiPort::open_first() {
  snd_seq_t* seq = nullptr;
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) return nullptr;
  snd_seq_set_client_name(seq, "veskar");
  int client = 0, dest = 0;
  snd_midi_event_t* coder = nullptr;
  // Readable and subscribable by others, so that snd_seq_connect_to can subscribe the destination
  // to it.
  const int port = snd_seq_create_simple_port(seq, "veskar MIDI out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                              SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  // On any failure only the sequencer has to be closed: the encoder is created last.
  if (port < 0 || !find_destination(seq, client, dest) || snd_seq_connect_to(seq, port, client, dest) < 0 ||
      snd_midi_event_new(16, &coder) < 0) {
    snd_seq_close(seq);
    return nullptr;
  }
  return std::make_unique<AlsaMidiPort>(seq, port, coder);
}

}  // namespace vk::sound
