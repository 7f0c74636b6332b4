#pragma once
// Triangular filters equally spaced on the mel scale over a fixed band in hertz, applied to a
// power spectrum of a given FFT size and sample rate: the same band at every rate.
#include <span>
#include <vector>

namespace parlomat::templates {

class MelFilterBank {
 public:
  // `fftSize` points at `rate`; bins above the Nyquist frequency are never used.
  MelFilterBank(int filters, double lowHz, double highHz, int fftSize, int rate);

  int filters() const { return filters_; }
  // `power` holds fftSize / 2 + 1 bins; `out` receives one energy per filter.
  void apply(std::span<const float> power, std::span<float> out) const;

  static double hzToMel(double hz);
  static double melToHz(double mel);

 private:
  struct Weights {
    int firstBin = 0;
    std::vector<float> weights;
  };
  int filters_;
  std::vector<Weights> bank_;
};

}  // namespace parlomat::templates
