// Time warping against a plain cell-by-cell reference written here: full matrix, the same steps,
// band and normalisation, no early stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "templates/TimeWarp.h"

namespace parlomat::testing {
namespace {

using templates::FeatureMatrix;
using templates::TimeWarp;
using templates::TimeWarpOptions;

// Each value is unit Gaussian noise plus 0.05 times the frame index, so every dimension drifts
// upward over the frames.
FeatureMatrix randomMatrix(int frames, int dims, std::mt19937& rng) {
  std::normal_distribution<float> g(0, 1);
  FeatureMatrix m;
  m.resize(frames, dims);
  for (int t = 0; t < frames; ++t)
    for (int d = 0; d < dims; ++d) m.row(t)[d] = g(rng) + 0.05f * t;
  return m;
}

// Fills the whole n by m grid without stopping early. Cells outside the band stay infinite, a step
// along one sequence adds d, a diagonal step adds 2d, and the end cell is divided by n + m.
double referenceDistance(const FeatureMatrix& a, const FeatureMatrix& b, const TimeWarpOptions& o) {
  const int n = a.frames, m = b.frames;
  const int band = templates::timeWarpBand(n, m, o);
  // Compares i*(m-1) with j*(n-1) in long integers rather than dividing, so the band follows the
  // straight line from corner to corner even when the lengths differ.
  auto inBand = [&](int i, int j) {
    return std::abs(static_cast<long>(i) * (m - 1) - static_cast<long>(j) * (n - 1)) <=
           static_cast<long>(band) * std::max(n - 1, m - 1);
  };
  auto dist = [&](int i, int j) {
    double s = 0;
    for (int d = 0; d < a.dims; ++d) s += std::pow(a.row(i)[d] - b.row(j)[d], 2);
    return std::sqrt(s);
  };
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<std::vector<double>> g(n, std::vector<double>(m, inf));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      if (!inBand(i, j)) continue;
      const double d = dist(i, j);
      // The start cell weighs 2d, like a diagonal step, so every path's weights add up to n + m.
      // For n = m = 1 the result is 2d / 2 = d.
      if (i == 0 && j == 0) {
        g[i][j] = 2 * d;
        continue;
      }
      double best = inf;
      if (i > 0) best = std::min(best, g[i - 1][j] + d);
      if (j > 0) best = std::min(best, g[i][j - 1] + d);
      if (i > 0 && j > 0) best = std::min(best, g[i - 1][j - 1] + 2 * d);
      g[i][j] = best;
    }
  return g[n - 1][m - 1] / (n + m);
}

TEST(TimeWarp, AgreesWithTheCellByCellReference) {
  struct Case {
    int n, m, dims;
    double bandFraction;
  };
  // The cases cover single frames, unequal lengths in both orders, and band fractions of 0 (the
  // diagonal alone) and 1.
  const Case cases[] = {
      {1, 1, 3, 0.15},    {1, 2, 39, 0.15},    {2, 1, 39, 0.15},   {5, 5, 1, 0.15},
      {40, 40, 39, 0.15}, {40, 55, 39, 0.15},  {55, 40, 39, 0.15}, {30, 59, 8, 0.1},
      {80, 41, 39, 0.3},  {100, 100, 40, 0.0}, {73, 97, 13, 1.0},
  };
  std::mt19937 rng(3);
  TimeWarp warp;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.n << "x" << c.m << " dims " << c.dims);
    TimeWarpOptions o;
    o.bandFraction = c.bandFraction;
    TimeWarp w(o);
    const FeatureMatrix a = randomMatrix(c.n, c.dims, rng), b = randomMatrix(c.m, c.dims, rng);
    const double expected = referenceDistance(a, b, o);
    // The relative tolerance absorbs the rounding of the warp's float result against this double
    // reference.
    EXPECT_NEAR(w.distance(a, b), expected, 1e-4 * expected);
    // Symmetric in its arguments, and a sequence is at distance 0 from itself.
    EXPECT_NEAR(w.distance(b, a), expected, 1e-4 * expected);
    EXPECT_EQ(w.distance(a, a), 0.0f);
  }
}

// Lengths run from 30 against 45 to 49 against 36. A limit just above the full distance leaves it
// unchanged, while half of it must give kInfinite.
TEST(TimeWarp, EarlyStopOnlyAboveTheLimit) {
  std::mt19937 rng(5);
  TimeWarp warp;
  for (int k = 0; k < 20; ++k) {
    const FeatureMatrix a = randomMatrix(30 + k, 39, rng), b = randomMatrix(45 - k / 2, 39, rng);
    const float full = warp.distance(a, b);
    ASSERT_TRUE(std::isfinite(full));
    EXPECT_EQ(warp.distance(a, b, full * 1.001f), full);
    EXPECT_EQ(warp.distance(a, b, full * 0.5f), TimeWarp::kInfinite);
  }
}

TEST(TimeWarp, NoDistanceForEmptyMismatchedOrTooDifferentSequences) {
  std::mt19937 rng(7);
  TimeWarp warp;
  const FeatureMatrix a = randomMatrix(20, 39, rng);
  EXPECT_EQ(warp.distance(a, FeatureMatrix{}), TimeWarp::kInfinite);
  EXPECT_EQ(warp.distance(a, randomMatrix(20, 13, rng)), TimeWarp::kInfinite);
  // With default options, 41 frames against 20 (ratio 2.05) get no distance, while 40 (ratio 2)
  // still do.
  EXPECT_EQ(warp.distance(a, randomMatrix(41, 39, rng)), TimeWarp::kInfinite);
  EXPECT_TRUE(std::isfinite(warp.distance(a, randomMatrix(40, 39, rng))));
}

}  // namespace
}  // namespace parlomat::testing
