#pragma once
// A word's features: one row of kStride floats per 10 ms frame, rows contiguous.
#include <cstddef>
#include <vector>

namespace parlomat::templates {

struct FeatureMatrix {
  // Floats per row: the feature values then zero padding, so rows stay 16-byte aligned.
  static constexpr int kStride = 40;

  int frames = 0;
  int dims = 0;  // values used in each row, at most kStride
  std::vector<float> values;

  const float* row(int i) const { return values.data() + static_cast<std::size_t>(i) * kStride; }
  float* row(int i) { return values.data() + static_cast<std::size_t>(i) * kStride; }
  bool empty() const { return frames == 0; }
  void resize(int rows, int used) {
    frames = rows;
    dims = used;
    values.assign(static_cast<std::size_t>(rows) * kStride, 0.0f);
  }
};

}  // namespace parlomat::templates
