// SPDX-License-Identifier: MIT
#include "services/sound/alsa.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <errno.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numbers>
#include <type_traits>

#include "services/tone.h"

namespace morvenix {
namespace {

// How much sound ALSA holds ahead of the speaker.
constexpr unsigned kLatencyMicroseconds = 50000;
// A device that takes its samples late may hold a wait up this long past its
// end before the rest of that wait's sound is dropped.
constexpr auto kLateFeedLimit = std::chrono::microseconds(kLatencyMicroseconds);

// ALSA's entry points, looked up in libasound.so.2 when first needed: the
// program is not linked against it, so that starting a program that never
// sounds a tone costs nothing.
struct Alsa {
  decltype(&::snd_pcm_open) pcm_open = nullptr;
  decltype(&::snd_pcm_open_lconf) pcm_open_lconf = nullptr;
  decltype(&::snd_pcm_close) pcm_close = nullptr;
  decltype(&::snd_pcm_set_params) pcm_set_params = nullptr;
  decltype(&::snd_pcm_sw_params_malloc) sw_params_malloc = nullptr;
  decltype(&::snd_pcm_sw_params_free) sw_params_free = nullptr;
  decltype(&::snd_pcm_sw_params_current) sw_params_current = nullptr;
  decltype(&::snd_pcm_sw_params_set_start_threshold) sw_params_set_start_threshold = nullptr;
  decltype(&::snd_pcm_sw_params) pcm_sw_params = nullptr;
  decltype(&::snd_pcm_writei) pcm_writei = nullptr;
  decltype(&::snd_pcm_recover) pcm_recover = nullptr;
  decltype(&::snd_pcm_wait) pcm_wait = nullptr;
  decltype(&::snd_pcm_delay) pcm_delay = nullptr;
  decltype(&::snd_config_top) config_top = nullptr;
  decltype(&::snd_config_load) config_load = nullptr;
  decltype(&::snd_config_delete) config_delete = nullptr;
  decltype(&::snd_input_buffer_open) input_buffer_open = nullptr;
  decltype(&::snd_input_close) input_close = nullptr;
  decltype(&::snd_lib_error_set_handler) lib_error_set_handler = nullptr;
};

template <typename F>
bool Bind(void* library, const char* name, F& entry) {
  entry = reinterpret_cast<F>(dlsym(library, name));
  return entry != nullptr;
}

// ALSA reports through this instead of printing to standard error: a
// missing sound card is no news to the user.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

// The loaded library, or null when it is missing or incomplete. Loaded once;
// it stays loaded to the end of the process, as ALSA keeps global state.
const Alsa* LoadAlsa() {
  static const Alsa* alsa = []() -> const Alsa* {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Alsa loaded;
    bool complete = Bind(library, "snd_pcm_open", loaded.pcm_open) &&
                    Bind(library, "snd_pcm_open_lconf", loaded.pcm_open_lconf) &&
                    Bind(library, "snd_pcm_close", loaded.pcm_close) &&
                    Bind(library, "snd_pcm_set_params", loaded.pcm_set_params) &&
                    Bind(library, "snd_pcm_sw_params_malloc", loaded.sw_params_malloc) &&
                    Bind(library, "snd_pcm_sw_params_free", loaded.sw_params_free) &&
                    Bind(library, "snd_pcm_sw_params_current", loaded.sw_params_current) &&
                    Bind(library, "snd_pcm_sw_params_set_start_threshold",
                         loaded.sw_params_set_start_threshold) &&
                    Bind(library, "snd_pcm_sw_params", loaded.pcm_sw_params) &&
                    Bind(library, "snd_pcm_writei", loaded.pcm_writei) &&
                    Bind(library, "snd_pcm_recover", loaded.pcm_recover) &&
                    Bind(library, "snd_pcm_wait", loaded.pcm_wait) &&
                    Bind(library, "snd_pcm_delay", loaded.pcm_delay) &&
                    Bind(library, "snd_config_top", loaded.config_top) &&
                    Bind(library, "snd_config_load", loaded.config_load) &&
                    Bind(library, "snd_config_delete", loaded.config_delete) &&
                    Bind(library, "snd_input_buffer_open", loaded.input_buffer_open) &&
                    Bind(library, "snd_input_close", loaded.input_close) &&
                    Bind(library, "snd_lib_error_set_handler", loaded.lib_error_set_handler);
    if (!complete) return nullptr;
    loaded.lib_error_set_handler(Quiet);
    return &loaded;
  }();
  return alsa;
}

class AlsaDevice : public SoundDevice {
 public:
  AlsaDevice(const Alsa& alsa, snd_pcm_t* pcm, snd_config_t* configuration)
      : alsa_(alsa), pcm_(pcm), configuration_(configuration) {}
  // Closes both handles: a copy would close them twice.
  ~AlsaDevice() override;
  AlsaDevice(const AlsaDevice&) = delete;
  AlsaDevice& operator=(const AlsaDevice&) = delete;

  void Start(int hertz) override { hertz_ = hertz; }
  void Stop() override { hertz_ = 0; }
  void Feed(int units, ToneClock::Time deadline) override;

 private:
  // Fills `samples` with the current tone, or silence, carrying the wave's
  // phase on from the previous call.
  void Synthesize(std::int16_t* samples, std::size_t count);
  // Writes the samples; false once the time for them is up or the device
  // has failed for good.
  bool Write(const std::int16_t* samples, std::size_t count, ToneClock::Time give_up);

  const Alsa& alsa_;
  snd_pcm_t* pcm_;
  snd_config_t* configuration_;  // owned; null for the system's
  int hertz_ = 0;
  double phase_ = 0;  // in cycles, 0 to 1
  // Sample counts follow the units fed in total, so that rounding to whole
  // samples never accumulates over a tune.
  std::int64_t units_fed_ = 0;
  std::int64_t samples_fed_ = 0;
  bool failed_ = false;
};
static_assert(!std::is_copy_constructible_v<AlsaDevice> && !std::is_copy_assignable_v<AlsaDevice>);

AlsaDevice::~AlsaDevice() {
  // Let the sound still held in the device play out before closing, which
  // would drop it; never longer than the device holds.
  snd_pcm_sframes_t pending = 0;
  if (!failed_ && alsa_.pcm_delay(pcm_, &pending) == 0 && pending > 0) {
    auto held = std::chrono::microseconds(
        std::min<std::int64_t>(pending * 1000000 / kAlsaToneRate, kLatencyMicroseconds));
    ToneClock::SleepUntil(std::chrono::steady_clock::now() + held);
  }
  alsa_.pcm_close(pcm_);
  if (configuration_ != nullptr) alsa_.config_delete(configuration_);
}

// sin(2 pi turn) for turn in [0, 1), written out so that no program has to
// load the maths library at start-up just because it could play a tone.
double SineOfTurn(double turn) {
  double sign = 1;
  if (turn >= 0.5) {
    sign = -1;
    turn -= 0.5;
  }
  double half = 2 * turn;              // sin(pi * half), half in [0, 1)
  if (half > 0.5) half = 1 - half;     // symmetric about the quarter turn
  double a = std::numbers::pi * half;  // 0 to pi / 2
  double a2 = a * a;
  // Taylor series to a^9: off by less than 4e-6 on the quarter turn.
  return sign * a * (1 - a2 / 6 * (1 - a2 / 20 * (1 - a2 / 42 * (1 - a2 / 72))));
}

// Rounds a value that is never negative to the nearest integer.
std::int64_t RoundToNearest(double x) { return static_cast<std::int64_t>(x + 0.5); }

void AlsaDevice::Synthesize(std::int16_t* samples, std::size_t count) {
  if (hertz_ == 0) {
    std::fill(samples, samples + count, std::int16_t{0});
    phase_ = 0;  // the next tone begins at a zero crossing, without a click
    return;
  }
  double step = static_cast<double>(hertz_) / kAlsaToneRate;
  for (std::size_t i = 0; i < count; ++i) {
    double value = kAlsaToneAmplitude * SineOfTurn(phase_);
    samples[i] =
        static_cast<std::int16_t>(value < 0 ? -RoundToNearest(-value) : RoundToNearest(value));
    phase_ += step;
    if (phase_ >= 1) phase_ -= 1;
  }
}

bool AlsaDevice::Write(const std::int16_t* samples, std::size_t count, ToneClock::Time give_up) {
  while (count > 0) {
    snd_pcm_sframes_t written = alsa_.pcm_writei(pcm_, samples, count);
    if (written > 0) {
      samples += written;
      count -= static_cast<std::size_t>(written);
      continue;
    }
    if (written == 0 || written == -EAGAIN) {  // full: wait for room
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          give_up - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      alsa_.pcm_wait(pcm_, static_cast<int>(left.count()));
      continue;
    }
    // An underrun between tunes or a suspend: set the device up again.
    if (alsa_.pcm_recover(pcm_, static_cast<int>(written), 1) < 0) {
      failed_ = true;
      return false;
    }
  }
  return true;
}

void AlsaDevice::Feed(int units, ToneClock::Time deadline) {
  if (failed_) return;
  units_fed_ += units;
  auto target = static_cast<std::int64_t>(
      RoundToNearest(static_cast<double>(units_fed_) * kToneUnitSeconds * kAlsaToneRate));
  std::int64_t count = target - samples_fed_;
  samples_fed_ = target;
  ToneClock::Time give_up = deadline + kLateFeedLimit;
  std::array<std::int16_t, 1024> chunk;
  while (count > 0) {
    auto n = static_cast<std::size_t>(std::min<std::int64_t>(count, chunk.size()));
    Synthesize(chunk.data(), n);
    count -= static_cast<std::int64_t>(n);
    if (!Write(chunk.data(), n, give_up)) {
      // The rest of this wait's sound is dropped, its phase kept as if played.
      if (count > 0 && hertz_ != 0) {
        double turns = phase_ + static_cast<double>(count) * hertz_ / kAlsaToneRate;
        phase_ = turns - static_cast<double>(static_cast<std::int64_t>(turns));
      }
      return;
    }
  }
}

// Opens the PCM, in a configuration of its own when one is given; the
// configuration then lives as long as the device.
snd_pcm_t* OpenPcm(const Alsa& alsa, const AlsaTarget& target, snd_config_t*& configuration) {
  snd_pcm_t* pcm = nullptr;
  configuration = nullptr;
  // Not blocking, so that a device busy with another program is no wait.
  if (target.configuration.empty()) {
    if (alsa.pcm_open(&pcm, target.device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
      return nullptr;
    }
    return pcm;
  }
  if (alsa.config_top(&configuration) < 0) return nullptr;
  snd_input_t* input = nullptr;
  bool loaded = alsa.input_buffer_open(&input, target.configuration.data(),
                                       static_cast<ssize_t>(target.configuration.size())) >= 0;
  if (loaded) {
    loaded = alsa.config_load(configuration, input) >= 0;
    alsa.input_close(input);
  }
  if (!loaded || alsa.pcm_open_lconf(&pcm, target.device.c_str(), SND_PCM_STREAM_PLAYBACK,
                                     SND_PCM_NONBLOCK, configuration) < 0) {
    alsa.config_delete(configuration);
    configuration = nullptr;
    return nullptr;
  }
  return pcm;
}

// Playing starts with the first sample written: a chirp is shorter than the
// device's buffer, and waiting for the buffer to fill would hold it back.
void StartAtOnce(const Alsa& alsa, snd_pcm_t* pcm) {
  snd_pcm_sw_params_t* software = nullptr;
  if (alsa.sw_params_malloc(&software) < 0) return;
  if (alsa.sw_params_current(pcm, software) == 0 &&
      alsa.sw_params_set_start_threshold(pcm, software, 1) == 0) {
    alsa.pcm_sw_params(pcm, software);
  }
  alsa.sw_params_free(software);
}

}  // namespace

std::unique_ptr<SoundDevice> OpenAlsaDevice(const AlsaTarget& target) {
  const Alsa* alsa = LoadAlsa();
  if (alsa == nullptr) return nullptr;
  snd_config_t* configuration = nullptr;
  snd_pcm_t* pcm = OpenPcm(*alsa, target, configuration);
  if (pcm == nullptr) return nullptr;
  if (alsa->pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kAlsaToneRate,
                           1, kLatencyMicroseconds) < 0) {
    alsa->pcm_close(pcm);
    if (configuration != nullptr) alsa->config_delete(configuration);
    return nullptr;
  }
  StartAtOnce(*alsa, pcm);
  return std::make_unique<AlsaDevice>(*alsa, pcm, configuration);
}

}  // namespace morvenix
