// @MCI$ and &MCIERROR: MCI command strings carried out by the engine's MCI
// devices, which play through the same output as the sound statements.
#include <string>

#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "sound/sound_vocabulary.h"

namespace vk {
namespace {

class RuntimeMciHost final : public sound::MciHost {
 public:
  // The record is passed in, not looked up: the devices are also closed while
  // the record is being torn down.
  RuntimeMciHost(Runtime& rt, Sound& s) : rt_(rt), s_(s) {}
  uint64_t now() override { return rt_.clock.ticks(); }
  bool read_file(const std::string& name, std::vector<uint8_t>& bytes) override {
    return read_sound_file(rt_, name, bytes);
  }
  int start_pcm(uint64_t at, std::vector<int16_t> samples) override {
    return s_.out.start_stream(at, std::move(samples));
  }
  void stop_pcm(int stream, uint64_t at) override { s_.out.stop_stream(stream, at); }
  bool midi_available() override { return s_.out.midi_available(); }
  void midi(uint64_t at, const uint8_t* bytes, int size) override { s_.out.midi(at, bytes, size); }
  void wait_until(uint64_t at) override { wait_until_tick(rt_, static_cast<uint32_t>(at)); }
  void system_sound() override { start_default_sound(rt_); }

 private:
  Runtime& rt_;
  Sound& s_;
};

void fn_mci(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_RAW_TEXT);
  const std::string command = rt.in.r.text().str();
  std::string reply;
  const uint32_t result = mci_command(rt, command, reply);
  if (result != 0) reply = sound::Mci::error_text(result);
  if (reply.size() > 255) reply.resize(255);
  set_text_result(rt, reply);
}

bool sv_mcierror(Runtime& rt) {
  rt.in.r.long_value = sound_state(rt).mci_result;
  rt.in.r.int_value = static_cast<int16_t>(sound_state(rt).mci_result);
  return true;
}

}  // namespace

uint32_t mci_command(Runtime& rt, const std::string& command, std::string& reply) {
  Sound& s = sound_state(rt);
  if (!s.mci) {
    s.mci_host = std::make_unique<RuntimeMciHost>(rt, s);
    s.mci = std::make_unique<sound::Mci>(*s.mci_host);
  }
  const uint32_t result = s.mci->send(command, reply);
  s.mci_result = static_cast<int32_t>(result);
  return result;
}

void install_mci_vocabulary(Dispatch& d) {
  d.functions[fn::MCI_TEXT] = fn_mci;
  d.sysvars[sysv::MCIERROR] = sv_mcierror;
}

}  // namespace vk
