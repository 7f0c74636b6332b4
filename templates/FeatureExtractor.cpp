/*
 * Turns a stretch of unsigned 8-bit sound into cepstral feature rows. Each 25 ms frame, taken
 * every 10 ms, has its own mean removed and is windowed. It is zero-padded to a power of two and
 * transformed by one reused single-precision FFTW real plan, and the mel bank sums the bin powers.
 * Expected rounding noise is then subtracted, and the energies are floored and logged. A cosine
 * transform gives cepstra whose mean, and optionally spread, over the whole stretch is removed
 * before deltas are appended, so every row depends on every frame of the stretch. The constructor
 * works out window, noise, floor and transform once; compute reuses the plan's buffers and
 * energies_, so one extractor serves one thread at a time.
 */
#include "templates/FeatureExtractor.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <stdexcept>

namespace parlomat::templates {

namespace {

// FFTW's planner and its allocation and destroy calls are not thread-safe, so every Plan is built
// and torn down under this single mutex, created on first use.
std::mutex& plannerLock() {
  static std::mutex m;
  return m;
}

// Smallest power of two at or above n: 200 gives 256, and n of 1 or less gives 1.
int nextPowerOfTwo(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

// Samples in one 25 ms frame, rounded: 8000 Hz gives 200, and 11025 Hz gives 275.625, rounded to
// 276.
int frameLengthAt(int rate) {
  if (rate < 1000 || rate > 384000) throw std::invalid_argument("FeatureExtractor: bad rate");
  return static_cast<int>(std::lround(rate * FeatureExtractor::kFrameMs / 1000.0));
}

// First sample of frame k: rounded down from k x 10 ms, without drift at fractional steps.
std::size_t frameStart(int k, int rate) {
  // The product is formed in 64 bits before the one division, so each start is floored from its
  // exact time. At 11025 Hz frames 1 to 4 start at 110, 220, 330 and 441, with no error carried
  // from step to step.
  return static_cast<std::size_t>(static_cast<int64_t>(k) * rate * FeatureExtractor::kStepMs /
                                  1000);
}

}  // namespace

// Owns the input buffer of n reals, the output of n / 2 + 1 complex bins and the real-to-complex
// plan that joins them. FFTW_ESTIMATE plans without trial transforms, so construction is quick.
struct FeatureExtractor::Plan {
  explicit Plan(int n) : size(n) {
    std::lock_guard<std::mutex> lock(plannerLock());
    in = fftwf_alloc_real(static_cast<size_t>(n));
    out = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
    plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
  }
  ~Plan() {
    std::lock_guard<std::mutex> lock(plannerLock());
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
  }
  int size;
  float* in;
  fftwf_complex* out;
  fftwf_plan plan;
};

// Initialisers run in declaration order, which sets frameLength_ before fftSize_ and fftSize_
// before the bank and plan that use it. highHz is clipped to the Nyquist frequency: 3800 Hz at a
// 6000 Hz rate becomes 3000 Hz.
FeatureExtractor::FeatureExtractor(int rate, const FeatureOptions& options)
    : rate_(rate),
      options_(options),
      frameLength_(frameLengthAt(rate)),
      fftSize_(nextPowerOfTwo(frameLength_)),
      bank_(options.filters, options.lowHz, std::min(options.highHz, rate / 2.0), fftSize_, rate),
      plan_(std::make_unique<Plan>(fftSize_)) {
  // dims() reads options_, already set here; with the defaults, 13 cepstra plus deltas make 26
  // values, under the matrix's limit.
  if (options.cepstra < 1 || options.cepstra > options.filters || dims() > FeatureMatrix::kMaxDims)
    throw std::invalid_argument("FeatureExtractor: bad number of cepstra");
  window_.resize(static_cast<size_t>(frameLength_));
  double windowPower = 0;
  for (int i = 0; i < frameLength_; ++i) {
    // A Hamming window, 0.08 at both ends and 1 in the middle, with the sum of its squares kept
    // for the scaling below.
    window_[static_cast<size_t>(i)] =
        static_cast<float>(0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / (frameLength_ - 1)));
    windowPower += window_[static_cast<size_t>(i)] * window_[static_cast<size_t>(i)];
  }
  // Scale the window so a bin's power is a density per hertz whatever the rate and length.
  const float scale = static_cast<float>(1.0 / std::sqrt(windowPower * rate));
  // After this the squared window sums to 1 / rate, which the flat noise spectrum below relies on.
  for (float& w : window_) w *= scale;
  power_.resize(static_cast<size_t>(fftSize_ / 2 + 1));
  // White noise of variance v gives every bin a power of v / rate with this window's scale.
  const double stepVariance = 1.0 / 12.0 / (128.0 * 128.0);
  // A flat spectrum at that density, run through the bank, gives each filter's expected
  // rounding-noise energy; wider filters get more.
  std::vector<float> flat(power_.size(), static_cast<float>(stepVariance / rate));
  noise_.resize(static_cast<size_t>(options.filters));
  bank_.apply(flat, noise_);
  // floor_ is copied before noise_ is scaled, so each is its own fraction of the raw noise energy:
  // with the defaults the floor is a third of it, and all of it is subtracted.
  floor_ = noise_;
  for (float& v : floor_) v *= static_cast<float>(options.noiseFloor);
  for (float& v : noise_) v *= static_cast<float>(options.quantisationNoise);
  // Orthonormal DCT-II of the log energies.
  const int n = options.filters;
  dct_.resize(static_cast<size_t>(options.cepstra * n));
  // Row c holds basis c over the filters. With 24 filters every c0 weight is sqrt(1/24), so c0 is
  // the sum of the log energies divided by sqrt(24).
  for (int c = 0; c < options.cepstra; ++c)
    for (int f = 0; f < n; ++f)
      dct_[static_cast<size_t>(c * n + f)] = static_cast<float>(
          std::sqrt((c == 0 ? 1.0 : 2.0) / n) * std::cos(std::numbers::pi * c * (f + 0.5) / n));
}

FeatureExtractor::~FeatureExtractor() = default;

int FeatureExtractor::dims() const {
  return options_.cepstra * (1 + (options_.deltas ? 1 : 0) + (options_.deltaDeltas ? 1 : 0));
}

// The first estimate divides the spare samples by the step length, and the two loops correct it
// against frameStart's rounding. At 8000 Hz with 1000 samples the estimate is 800 * 1000 / 80000 =
// 10; frame 10 spans 800 to 1000 and frame 11 would end at 1080, so 11 frames.
int FeatureExtractor::framesFor(std::size_t samples) const {
  if (samples < static_cast<size_t>(frameLength_)) return 0;
  // Largest k with frameStart(k) + frameLength <= samples.
  int k =
      static_cast<int>((samples - frameLength_) * 1000 / (static_cast<size_t>(rate_) * kStepMs));
  while (frameStart(k + 1, rate_) + frameLength_ <= samples) ++k;
  while (k > 0 && frameStart(k, rate_) + frameLength_ > samples) --k;
  return k + 1;
}

FeatureMatrix FeatureExtractor::compute(std::span<const uint8_t> samples) {
  FeatureMatrix out;
  compute(samples, out);
  return out;
}

namespace {

// Regression deltas over +-2 frames, the edges repeated.
void addDeltas(FeatureMatrix& m, int from, int to, int count) {
  const int last = m.frames - 1;
  // compute passes disjoint source and target blocks, so the values written here never feed a
  // later row's delta.
  for (int t = 0; t < m.frames; ++t) {
    float* r = m.row(t);
    for (int d = 0; d < count; ++d) {
      float sum = 0;
      for (int k = 1; k <= 2; ++k) {
        const float* ahead = m.row(std::min(last, t + k));
        const float* behind = m.row(std::max(0, t - k));
        sum += static_cast<float>(k) * (ahead[from + d] - behind[from + d]);
      }
      // The divisor is 2 x (1 + 4) = 10, so a value rising by 1 each frame gets a delta of exactly
      // 1.
      r[to + d] = sum / 10.0f;
    }
  }
}

}  // namespace

void FeatureExtractor::compute(std::span<const uint8_t> samples, FeatureMatrix& out) {
  const int frames = framesFor(samples.size());
  const int filters = options_.filters;
  const int cepstra = options_.cepstra;
  // The matrix is resized and zeroed even when no frame fits, so a stretch shorter than 25 ms
  // yields zero rows with dims still set.
  out.resize(frames, dims());
  if (frames == 0) return;
  energies_.resize(static_cast<size_t>(frames * filters));
  // The largest noise-subtracted filter energy over all frames; it stays 0 when none is positive.
  float loudest = 0;
  for (int t = 0; t < frames; ++t) {
    const uint8_t* frame = samples.data() + frameStart(t, rate_);
    // The frame's own mean is removed: 8-bit sound may sit a little off 128.
    int sum = 0;
    for (int i = 0; i < frameLength_; ++i) sum += frame[i];
    const float mean = static_cast<float>(sum) / static_cast<float>(frameLength_);
    for (int i = 0; i < frameLength_; ++i)
      plan_->in[i] =
          (static_cast<float>(frame[i]) - mean) / 128.0f * window_[static_cast<size_t>(i)];
    // Only the padding past frameLength_ is refilled here; the loop above overwrites the rest for
    // each frame.
    std::fill(plan_->in + frameLength_, plan_->in + fftSize_, 0.0f);
    fftwf_execute(plan_->plan);
    for (size_t k = 0; k < power_.size(); ++k)
      power_[k] = plan_->out[k][0] * plan_->out[k][0] + plan_->out[k][1] * plan_->out[k][1];
    std::span<float> e(energies_.data() + static_cast<size_t>(t * filters),
                       static_cast<size_t>(filters));
    bank_.apply(power_, e);
    for (int f = 0; f < filters; ++f) {
      // Subtracting the expected noise can leave zero or negative values; the flooring below lifts
      // them before the log.
      e[static_cast<size_t>(f)] -= noise_[static_cast<size_t>(f)];
      loudest = std::max(loudest, e[static_cast<size_t>(f)]);
    }
  }
  // The default 50 dB puts the floor at loudest x 1e-5; the 1e-30 keeps the log finite when
  // loudest is 0.
  const float floor =
      std::max(loudest * static_cast<float>(std::pow(10.0, -options_.dynamicRangeDb / 10)), 1e-30f);
  for (int t = 0; t < frames; ++t)
    for (int f = 0; f < filters; ++f) {
      float& v = energies_[static_cast<size_t>(t * filters + f)];
      // Each energy is raised to the higher of the stretch's relative floor and the filter's fixed
      // noise floor, then takes the natural log.
      v = std::log(std::max({v, floor, floor_[static_cast<size_t>(f)]}));
    }
  // Cepstra, then their mean over the stretch removed: a fixed channel or level is a constant
  // added to every frame's log spectrum, and goes with the mean.
  std::vector<double> mean(static_cast<size_t>(cepstra), 0.0);
  for (int t = 0; t < frames; ++t) {
    const float* e = energies_.data() + static_cast<size_t>(t * filters);
    float* r = out.row(t);
    for (int c = 0; c < cepstra; ++c) {
      float s = 0;
      const float* basis = dct_.data() + static_cast<size_t>(c * filters);
      for (int f = 0; f < filters; ++f) s += basis[f] * e[f];
      r[c] = s;
      mean[static_cast<size_t>(c)] += s;
    }
  }
  std::vector<double> scale(static_cast<size_t>(cepstra), 0.0);
  for (int t = 0; t < frames; ++t) {
    float* r = out.row(t);
    for (int c = 0; c < cepstra; ++c) {
      // c0 is always centred, the others only with meanNormaliseAll. In the same pass, scale
      // collects each cepstrum's sum of squares after centring.
      if (c == 0 || options_.meanNormaliseAll)
        r[c] -= static_cast<float>(mean[static_cast<size_t>(c)] / frames);
      scale[static_cast<size_t>(c)] += static_cast<double>(r[c]) * r[c];
    }
  }
  // With minDeviation 0.8, a cepstrum with deviation 0.3 is divided by about 0.8 and one with
  // deviation 2 by 2. The added 1e-6 keeps a zero minDeviation from dividing by zero on a constant
  // cepstrum.
  for (int c = 0; c < cepstra; ++c)
    scale[static_cast<size_t>(c)] =
        options_.varianceNormalise
            ? 1.0 / std::max(std::sqrt(scale[static_cast<size_t>(c)] / frames),
                             options_.minDeviation + 1e-6)
            : 1.0;
  for (int t = 0; t < frames; ++t) {
    float* r = out.row(t);
    for (int c = 0; c < cepstra; ++c) r[c] *= static_cast<float>(scale[static_cast<size_t>(c)]);
  }
  // Deltas come from the normalised cepstra, and energyWeight scales c0 only afterwards, so a
  // weight of 0 leaves c0's deltas as they were.
  if (options_.deltas) addDeltas(out, 0, cepstra, cepstra);
  if (options_.deltas && options_.deltaDeltas) addDeltas(out, cepstra, 2 * cepstra, cepstra);
  for (int t = 0; t < frames; ++t) out.row(t)[0] *= static_cast<float>(options_.energyWeight);
}

}  // namespace parlomat::templates
