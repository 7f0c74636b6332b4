#pragma once
// A word's features: one row per 10 ms frame, rows contiguous, each row `dims` values padded with
// zeros to a multiple of eight floats (the frame distance works on eight at a time).
#include <cstddef>
#include <vector>

namespace parlomat::templates {

struct FeatureMatrix {
  static constexpr int kMaxDims = 64;

  int frames = 0;
  int dims = 0;    // values used in each row
  int stride = 0;  // floats from one row to the next
  std::vector<float> values;

  const float* row(int i) const { return values.data() + static_cast<std::size_t>(i) * stride; }
  float* row(int i) { return values.data() + static_cast<std::size_t>(i) * stride; }
  bool empty() const { return frames == 0; }
  void resize(int rows, int used) {
    frames = rows;
    dims = used;
    stride = (used + 7) / 8 * 8;
    values.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(stride), 0.0f);
  }
};

}  // namespace parlomat::templates
