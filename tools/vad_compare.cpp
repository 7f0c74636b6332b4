// Compares the endpointer's energy-over-floor rule with the voice activity detectors of WebRTC's
// audio processing (0.3) and SpeexDSP's preprocessor on the spoken digits: single takes (one word
// each), long recordings of 30 digits with 1 s pauses at several levels and noise levels, and
// noise alone. The detectors' 10 ms decisions are grouped into words by the endpointer's rules
// (gaps under 250 ms inside a word, at least 100 ms long).
//   vad_compare [DIGITS_FOLDER [PART_OF_A_DETECTOR_NAME]]
#include <speex/speex_preprocess.h>
#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/SoundFile.h"
#include "templates/Endpointer.h"

using namespace parlomat;
using namespace parlomat::templates;

namespace {

// Every detector gets the same 8-bit unsigned mono sound at this rate, and each one's word spans
// are sample positions at this rate.
constexpr int kRate = 22050;
const char* const kSpeakers[] = {"george", "jackson", "lucas"};

using Detector = std::function<std::vector<WordSpan>(const std::vector<uint8_t>&)>;

// 10 ms decisions to words: runs joined across gaps under 25 frames, kept from 10 frames on.
std::vector<WordSpan> group(const std::vector<bool>& speech, int frameSamples) {
  std::vector<WordSpan> words;
  int first = -1, last = -1;
  // Emits a run only if it spans at least 10 frames, end exclusive, then resets. For example,
  // frames 5..14 with 160-sample frames give the span [800, 2400).
  auto close = [&] {
    if (first >= 0 && last - first + 1 >= 10)
      words.push_back({static_cast<int64_t>(first) * frameSamples,
                       static_cast<int64_t>(last + 1) * frameSamples});
    first = last = -1;
  };
  for (int f = 0; f < static_cast<int>(speech.size()); ++f) {
    if (!speech[static_cast<size_t>(f)]) continue;
    // `f - last > 25` means at least 25 silent frames lie between. With last=10, a voiced frame at
    // 36 starts a new word, while one at 35 (24 silent frames) is joined to it.
    if (first >= 0 && f - last > 25) close();
    if (first < 0) first = f;
    last = f;
  }
  // Flushes the run still open when the decisions end.
  close();
  return words;
}

std::vector<WordSpan> webrtcWords(const std::vector<uint8_t>& sound,
                                  webrtc::VoiceDetection::Likelihood likelihood) {
  // Unsigned 8-bit samples are centred on 128, so 0..255 maps to [-1, 127/128].
  std::vector<float> x(sound.size());
  for (size_t i = 0; i < sound.size(); ++i) x[i] = (sound[i] - 128.0f) / 128.0f;
  // WebRTC's detector is fed 16 kHz audio here, 160 samples per 10 ms frame.
  const std::vector<float> at16k = resampleMono(x, kRate, 16000);
  std::unique_ptr<webrtc::AudioProcessing> apm(webrtc::AudioProcessing::Create());
  apm->voice_detection()->Enable(true);
  apm->voice_detection()->set_likelihood(likelihood);
  apm->voice_detection()->set_frame_size_ms(10);
  std::vector<bool> speech;
  webrtc::AudioFrame frame;
  // A trailing part shorter than 160 samples gets no decision.
  for (size_t at = 0; at + 160 <= at16k.size(); at += 160) {
    frame.sample_rate_hz_ = 16000;
    frame.num_channels_ = 1;
    frame.samples_per_channel_ = 160;
    // Resampling can push values slightly past ±1, so the clamp keeps the int16 conversion in
    // range.
    for (int i = 0; i < 160; ++i)
      frame.data_[i] = static_cast<int16_t>(
          std::clamp(at16k[at + static_cast<size_t>(i)] * 32768.0f, -32768.0f, 32767.0f));
    apm->ProcessStream(&frame);
    speech.push_back(apm->voice_detection()->stream_has_voice());
  }
  // Frames of 160 samples at 16 kHz are 10 ms: positions back at 22050.
  std::vector<WordSpan> words = group(speech, 160);
  for (WordSpan& w : words) {
    // Maps 16 kHz positions back: start 1600 (0.1 s) becomes 1600*22050/16000 = 2205. Ends are
    // capped at the sound's length, since scaling can land past the last sample.
    w.start = w.start * kRate / 16000;
    w.end = std::min<int64_t>(static_cast<int64_t>(sound.size()), w.end * kRate / 16000);
  }
  return words;
}

std::vector<WordSpan> speexWords(const std::vector<uint8_t>& sound) {
  // 22050/100 truncates to 220 samples, slightly under 10 ms. Positions stay exact because group
  // multiplies by this same frame length.
  const int frame = kRate / 100;
  SpeexPreprocessState* st = speex_preprocess_state_init(frame, kRate);
  int on = 1, off = 0;
  speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_VAD, &on);
  // Only the detector is switched on, so the preprocessor's return value is its speech decision
  // for the frame.
  speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_DENOISE, &off);
  speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_AGC, &off);
  std::vector<bool> speech;
  std::vector<spx_int16_t> buffer(static_cast<size_t>(frame));
  for (size_t at = 0; at + static_cast<size_t>(frame) <= sound.size();
       at += static_cast<size_t>(frame)) {
    for (int i = 0; i < frame; ++i)
      buffer[static_cast<size_t>(i)] =
          static_cast<spx_int16_t>((sound[at + static_cast<size_t>(i)] - 128) * 256);
    speech.push_back(speex_preprocess_run(st, buffer.data()) != 0);
  }
  speex_preprocess_state_destroy(st);
  return group(speech, frame);
}

// Digit 3, speaker "lucas", index 12 gives FOLDER/3_lucas_12.wav.
std::string fileOf(const std::string& folder, int digit, const char* speaker, int index) {
  return folder + "/" + std::to_string(digit) + "_" + speaker + "_" + std::to_string(index) +
         ".wav";
}

// 30 test takes of a speaker with 1 s pauses of noise of `noise` RMS, scaled by `gain`; the true
// spans.
std::vector<uint8_t> longRecording(const std::string& folder, const char* speaker, double gain,
                                   double noise, std::vector<WordSpan>& truth) {
  // The fixed seed gives every detector the same noise for a given speaker and condition.
  std::mt19937 rng(7);
  std::normal_distribution<float> n(0.0f, static_cast<float>(noise));
  std::vector<float> sound;
  auto pause = [&] {
    // One pause is kRate samples, one second.
    for (int i = 0; i < kRate; ++i) sound.push_back(n(rng));
  };
  pause();
  for (int k = 0; k < 30; ++k) {
    SoundFileInfo info;
    const std::vector<float> own =
        readSoundMono(fileOf(folder, k % 10, speaker, 10 + k / 10 * 3 + (k * 7) % 3), &info);
    const std::vector<float> take = resampleMono(own, info.rate, kRate);
    const int64_t start = static_cast<int64_t>(sound.size());
    // Gain scales only the speech, while noise runs on under it at full level.
    for (float v : take) sound.push_back(static_cast<float>(v * gain) + n(rng));
    // True spans are end-exclusive positions in the finished recording, matching how group builds
    // its spans.
    truth.push_back({start, static_cast<int64_t>(sound.size())});
    pause();
  }
  return quantiseTo8Bit(sound);
}

// Found words that overlap exactly one true word, one to one.
int matched(const std::vector<WordSpan>& found, const std::vector<WordSpan>& truth) {
  int good = 0;
  for (const WordSpan& t : truth) {
    int overlapping = 0;
    for (const WordSpan& f : found)
      if (f.start < t.end && t.start < f.end) ++overlapping;
    bool alone = overlapping == 1;
    // The single overlapping found span must also touch no other true word. A span covering two
    // digits therefore counts for neither.
    for (const WordSpan& f : found)
      if (f.start < t.end && t.start < f.end)
        for (const WordSpan& u : truth)
          if (&u != &t && f.start < u.end && u.start < f.end) alone = false;
    good += alone;
  }
  return good;
}

}  // namespace

int main(int argc, char** argv) {
  // Line buffering makes each result appear as soon as it is printed, even through a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string folder = argc > 1 ? argv[1] : "/work/shared/speech/digits";
  const std::vector<std::pair<std::string, Detector>> detectors = {
      {"energy over floor (ours)",
       [](const std::vector<uint8_t>& s) { return findWords(s, kRate); }},
      {"WebRTC VAD, moderate",
       [](const std::vector<uint8_t>& s) {
         return webrtcWords(s, webrtc::VoiceDetection::kModerateLikelihood);
       }},
      {"WebRTC VAD, very low",
       [](const std::vector<uint8_t>& s) {
         return webrtcWords(s, webrtc::VoiceDetection::kVeryLowLikelihood);
       }},
      {"SpeexDSP preprocessor VAD", [](const std::vector<uint8_t>& s) { return speexWords(s); }},
  };
  // An empty filter matches every name, since find("") returns 0.
  const std::string only = argc > 2 ? argv[2] : "";
  for (const auto& [name, detect] : detectors) {
    if (name.find(only) == std::string::npos) continue;
    std::printf("== %s\n", name.c_str());
    for (double gain : {1.0, 0.1}) {
      int one = 0, total = 0;
      for (const char* speaker : kSpeakers)
        for (int d = 0; d < 10; ++d)
          for (int i = 0; i < 50; ++i) {
            // A take passes only when the detector reports exactly one word. There are 3 speakers
            // × 10 digits × 50 takes, so 1500 per gain.
            one += detect(readSoundAs8BitMono(fileOf(folder, d, speaker, i), kRate, nullptr, gain))
                       .size() == 1;
            ++total;
          }
      std::printf("  single takes at gain %.1f: %d of %d give one word\n", gain, one, total);
    }
    struct Condition {
      double gain, noise;
    };
    for (const Condition c : {Condition{1.0, 0.002}, Condition{1.0, 0.01}, Condition{0.1, 0.0005},
                              Condition{0.1, 0.002}}) {
      int words = 0, good = 0;
      for (const char* speaker : kSpeakers) {
        std::vector<WordSpan> truth;
        const auto found = detect(longRecording(folder, speaker, c.gain, c.noise, truth));
        words += static_cast<int>(found.size());
        // Each long recording holds 30 true words, so three speakers give the 90 printed below.
        good += matched(found, truth);
      }
      std::printf(
          "  long recordings, gain %.1f, noise %.4f: %d words found, %d of 90 found alone\n",
          c.gain, c.noise, words, good);
    }
    // Any word found in noise alone is a false alarm.
    for (double noise : {0.0, 0.002, 0.01, 0.03}) {
      // Reseeding with 3 gives each detector the same hiss at each level.
      std::mt19937 rng(3);
      std::normal_distribution<float> n(0.0f, static_cast<float>(noise));
      std::vector<float> hiss(static_cast<size_t>(60 * kRate));
      // A noise level of 0 writes exact zeros without drawing from the distribution.
      for (float& v : hiss) v = noise > 0 ? n(rng) : 0.0f;
      std::printf("  60 s of noise of RMS %.3f: %zu words\n", noise,
                  detect(quantiseTo8Bit(hiss)).size());
    }
  }
  return 0;
}
