// The ALSA PCM device and its writer thread.
#include "platform/sound/pcm_device.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/sound/pcm_format.h"

namespace vk::sound {
namespace {

// ALSA reports every problem on standard error unless told otherwise; a
// machine without a card is normal for this runtime.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

constexpr size_t kPieceFrames = 2048;
// How much the card is given ahead, in microseconds.
constexpr unsigned kLatencyUs = 200000;

class AlsaPcm final : public PcmDevice {
 public:
  explicit AlsaPcm(snd_pcm_t* pcm) : pcm_(pcm), writer_([this] { run(); }) {}
  ~AlsaPcm() override {
    // The sounds the program waited for are written out (the writer may lag
    // behind a busy machine), for two seconds at most; a loop and a long
    // wave still queued end with the run; what the card holds plays out.
    {
      std::unique_lock<std::mutex> lock(mutex_);
      loop_.clear();
      idle_.wait_for(lock, std::chrono::seconds(2), [this] { return queue_.empty() && !writing_; });
      stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
    snd_pcm_drain(pcm_);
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
        writing_ = true;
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
        // In small pieces, so that a stop is noticed soon.
        const size_t piece = std::min<size_t>(block.size() - done, kPieceFrames);
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, block.data() + done, static_cast<snd_pcm_uframes_t>(piece));
        if (n < 0) {
          if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return;
          continue;
        }
        done += static_cast<size_t>(n);
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        writing_ = false;
      }
      idle_.notify_all();
    }
  }

  snd_pcm_t* pcm_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;  // the writer has nothing left to write
  bool writing_ = false;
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
  // The card starts with the first samples written (not only once its
  // buffer is full: a short tone would never start).
  snd_pcm_sw_params_t* sw = nullptr;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1, kLatencyUs) < 0 ||
      snd_pcm_sw_params_malloc(&sw) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  if (snd_pcm_sw_params_current(pcm, sw) == 0 && snd_pcm_sw_params_set_start_threshold(pcm, sw, 1) == 0)
    snd_pcm_sw_params(pcm, sw);
  snd_pcm_sw_params_free(sw);
  return std::make_unique<AlsaPcm>(pcm);
}

}  // namespace vk::sound
