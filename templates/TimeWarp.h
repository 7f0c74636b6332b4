#pragma once
// Dynamic time warping of two feature sequences: the symmetric step pattern (a diagonal step
// counts its frame distance twice, a horizontal or vertical step once), so a path's weight is
// always n + m and the distance divided by n + m is a mean frame distance. The path keeps within
// a band around the line from the first frame pair to the last.
#include <limits>
#include <vector>

#include "templates/FeatureMatrix.h"

namespace parlomat::templates {

struct TimeWarpOptions {
  // Half-width of the band in frames of the longer sequence: the larger of this fraction of
  // its length and minBand.
  double bandFraction = 0.25;
  int minBand = 5;
  // Sequences whose lengths differ by more than this factor do not match (infinite distance).
  double maxLengthRatio = 2.0;
};

// Euclidean distance between two feature rows of `dims` values.
float frameDistance(const float* a, const float* b, int dims);

// Half-width of the band for sequences of n and m frames, in frames of the longer one.
int timeWarpBand(int n, int m, const TimeWarpOptions& options);

class TimeWarp {
 public:
  static constexpr float kInfinite = std::numeric_limits<float>::infinity();

  explicit TimeWarp(const TimeWarpOptions& options = {}) : options_(options) {}

  // Length-normalised distance between `a` and `b`. When `abandonAbove` is finite and every
  // path is already known to end above it, stops early and returns kInfinite. Empty sequences,
  // too different lengths or a band that cannot join the ends give kInfinite.
  float distance(const FeatureMatrix& a, const FeatureMatrix& b, float abandonAbove = kInfinite);

  // The same distance, and in `path` the frame distances along the best path from the first
  // frame pair to the last (empty when there is no distance). Keeps the whole band in memory.
  float align(const FeatureMatrix& a, const FeatureMatrix& b, std::vector<float>& path);

  const TimeWarpOptions& options() const { return options_; }

 private:
  TimeWarpOptions options_;
  std::vector<float> previous_;  // cumulative costs of the row before, by column
  std::vector<float> current_;
  std::vector<float> cells_;  // align's cumulative costs, n x m
};

}  // namespace parlomat::templates
