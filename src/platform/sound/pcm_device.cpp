// The ALSA PCM device and its writer thread.
#include "platform/sound/pcm_device.h"

#include <alsa/asoundlib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "sound/square_wave.h"

namespace vk::sound {
namespace {

// ALSA reports every problem on standard error unless told otherwise; a
// machine without a card is normal for this runtime.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

class AlsaPcm final : public PcmDevice {
 public:
  explicit AlsaPcm(snd_pcm_t* pcm) : pcm_(pcm), writer_([this] { run(); }) {}
  ~AlsaPcm() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
  }
  void write(const std::vector<int16_t>& samples) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(samples);
    }
    wake_.notify_one();
  }
  void loop(std::vector<int16_t> samples) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      loop_ = std::move(samples);
    }
    wake_.notify_one();
  }
  void stop() override {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    loop_.clear();
    ++generation_;  // the block being written is given up
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
  }

 private:
  void run() {
    for (;;) {
      std::vector<int16_t> block;
      uint64_t generation;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !queue_.empty() || !loop_.empty(); });
        if (stop_) return;
        if (!queue_.empty()) {
          block = std::move(queue_.front());
          queue_.pop_front();
        } else {
          block = loop_;
        }
        generation = generation_;
      }
      size_t done = 0;
      while (done < block.size()) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          if (stop_) return;
          if (generation != generation_) break;
        }
        const snd_pcm_sframes_t n =
            snd_pcm_writei(pcm_, block.data() + done, static_cast<snd_pcm_uframes_t>(block.size() - done));
        if (n < 0) {
          if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return;
          continue;
        }
        done += static_cast<size_t>(n);
      }
    }
  }

  snd_pcm_t* pcm_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::vector<int16_t>> queue_;
  std::vector<int16_t> loop_;
  uint64_t generation_ = 0;
  bool stop_ = false;
  std::thread writer_;
};

}  // namespace

std::unique_ptr<PcmDevice> PcmDevice::open_default() {
  snd_lib_error_set_handler(quiet_alsa);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1, 200000) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaPcm>(pcm);
}

}  // namespace vk::sound
