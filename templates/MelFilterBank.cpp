/*
 * Works out, for each triangular mel filter, the first FFT bin it covers and one weight per bin;
 * apply sums bin powers times those weights into one energy per filter. Filter f rises from mel
 * point f to f + 1 and falls to f + 2, out of filters + 2 points spaced evenly over the band, so
 * neighbouring filters overlap by half.
 */
#include "templates/MelFilterBank.h"

#include <cmath>
#include <stdexcept>

namespace parlomat::templates {

double MelFilterBank::hzToMel(double hz) {
  return 2595.0 * std::log10(1.0 + hz / 700.0);
}
double MelFilterBank::melToHz(double mel) {
  return 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0);
}

MelFilterBank::MelFilterBank(int filters, double lowHz, double highHz, int fftSize, int rate)
    : filters_(filters) {
  if (filters < 1 || lowHz < 0 || highHz <= lowHz || fftSize < 2 || rate <= 0 ||
      highHz > rate / 2.0)
    throw std::invalid_argument("MelFilterBank: bad band, size or rate");
  const double lowMel = hzToMel(lowHz);
  // filters + 1 steps make filters + 2 edge points: 24 filters split the band into 25 mel steps.
  const double step = (hzToMel(highHz) - lowMel) / (filters + 1);
  const int bins = fftSize / 2 + 1;
  const double binHz = static_cast<double>(rate) / fftSize;
  bank_.resize(static_cast<size_t>(filters));
  for (int f = 0; f < filters; ++f) {
    const double left = melToHz(lowMel + f * step);
    const double centre = melToHz(lowMel + (f + 1) * step);
    const double right = melToHz(lowMel + (f + 2) * step);
    Weights& w = bank_[static_cast<size_t>(f)];
    // Rounded up so the first bin lies on or inside the left edge, where the weight is 0 or more.
    w.firstBin = static_cast<int>(std::ceil(left / binHz));
    // Each bin stands for binHz of spectrum, so a filter's sum does not depend on the FFT size.
    for (int b = w.firstBin; b < bins && b * binHz < right; ++b) {
      const double hz = b * binHz;
      const double weight =
          hz <= centre ? (hz - left) / (centre - left) : (right - hz) / (right - centre);
      w.weights.push_back(static_cast<float>(std::max(0.0, weight) * binHz));
    }
  }
}

// Reads power from firstBin on, one bin per weight. Weights stop below fftSize / 2 + 1 bins, so
// power must hold that many.
void MelFilterBank::apply(std::span<const float> power, std::span<float> out) const {
  for (int f = 0; f < filters_; ++f) {
    const Weights& w = bank_[static_cast<size_t>(f)];
    double sum = 0;
    for (size_t k = 0; k < w.weights.size(); ++k)
      sum += static_cast<double>(power[static_cast<size_t>(w.firstBin) + k]) * w.weights[k];
    out[static_cast<size_t>(f)] = static_cast<float>(sum);
  }
}

}  // namespace parlomat::templates
