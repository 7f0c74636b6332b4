/*
 * Measures how far apart two feature sequences are by dynamic time warping, within a band around
 * the diagonal. distance keeps only two rows of cumulative cost, swapping them row by row, and can
 * stop early. align fills the whole n x m grid and walks back from the last cell to record the
 * frame distances along the best path. Both use the same band, length-ratio test and step costs,
 * so they return the same distance. The previous_, current_ and cells_ buffers are members that
 * each call overwrites.
 */
#include "templates/TimeWarp.h"

#include <algorithm>
#include <cmath>

namespace parlomat::templates {

namespace {

// Eight partial sums in a fixed order: vectorises without reassociating, so stays exact under
// -fno-fast-math. Rows are padded with zeros to a multiple of eight.
[[gnu::always_inline]] inline float rowDistance(const float* a, const float* b, int dims) {
  float partial[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  // Rounds dims up to a multiple of eight: 13 dims read 16 values, and the three zero pads add
  // nothing.
  const int padded = (dims + 7) / 8 * 8;
  for (int i = 0; i < padded; i += 8)
    for (int k = 0; k < 8; ++k) {
      const float d = a[i + k] - b[i + k];
      partial[k] += d * d;
    }
  const float sum = ((partial[0] + partial[1]) + (partial[2] + partial[3])) +
                    ((partial[4] + partial[5]) + (partial[6] + partial[7]));
  return std::sqrt(sum);
}

}  // namespace

float frameDistance(const float* a, const float* b, int dims) {
  return rowDistance(a, b, dims);
}

int timeWarpBand(int n, int m, const TimeWarpOptions& options) {
  const int longer = std::max(n, m);
  // With 30 frames in the longer sequence and a fraction of 0.25, lround(7.5) gives 8, which beats
  // minBand 5. The band is never below 1.
  return std::max(
      {1, options.minBand, static_cast<int>(std::lround(options.bandFraction * longer))});
}

namespace {

// Floor and ceiling of p / q for q > 0.
int64_t floorDiv(int64_t p, int64_t q) {
  // Integer division truncates toward zero, so negatives need this: p = -7, q = 2 gives -((7 + 1)
  // / 2) = -4, which is floor(-3.5).
  return p >= 0 ? p / q : -((-p + q - 1) / q);
}
int64_t ceilDiv(int64_t p, int64_t q) {
  // ceilDiv(7, 2) = -floorDiv(-7, 2) = 4.
  return -floorDiv(-p, q);
}

}  // namespace

float TimeWarp::distance(const FeatureMatrix& a, const FeatureMatrix& b, float abandonAbove) {
  const int n = a.frames;
  const int m = b.frames;
  if (n == 0 || m == 0 || a.dims != b.dims) return kInfinite;
  // With n = 10 and m = 25, 25 > 2 x 10, so there is no match.
  if (std::max(n, m) > options_.maxLengthRatio * std::min(n, m)) return kInfinite;
  const int dims = a.dims;
  // Cell (i, j) is in the band when |i (m - 1) - j (n - 1)| <= band x max(n - 1, m - 1): the
  // band's width counted along the longer sequence, the same whichever sequence comes first.
  const int64_t reach = static_cast<int64_t>(timeWarpBand(n, m, options_)) * std::max(n - 1, m - 1);
  // Cumulative costs are sums not yet divided by n + m, so the per-frame limit is scaled to match
  // them.
  const float abandon = abandonAbove * static_cast<float>(n + m);
  previous_.assign(static_cast<size_t>(m), kInfinite);
  current_.assign(static_cast<size_t>(m), kInfinite);
  // An empty previous range, so row 0 has no up or diagonal predecessor.
  int prevLo = 0, prevHi = -1;
  for (int i = 0; i < n; ++i) {
    int lo = 0, hi = m - 1;
    // A single row spans every column, and this also avoids dividing by n - 1 = 0.
    if (n > 1) {
      const int64_t centre = static_cast<int64_t>(i) * (m - 1);
      lo = static_cast<int>(std::max<int64_t>(0, ceilDiv(centre - reach, n - 1)));
      hi = static_cast<int>(std::min<int64_t>(m - 1, floorDiv(centre + reach, n - 1)));
    }
    const float* ra = a.row(i);
    float rowMin = kInfinite;
    float left = kInfinite;  // current_[j - 1]
    for (int j = lo; j <= hi; ++j) {
      const float d = rowDistance(ra, b.row(j), dims);
      float best;
      // The first pair counts twice, as if reached diagonally, so every path weighs n + m.
      if (i == 0 && j == 0) {
        best = 2 * d;
      } else {
        // After the swap, previous_ is valid only in the last row's band; other columns still hold
        // older rows.
        const bool up = j >= prevLo && j <= prevHi;
        const bool diag = j - 1 >= prevLo && j - 1 <= prevHi;
        const float viaUp = up ? previous_[static_cast<size_t>(j)] + d : kInfinite;
        const float viaDiag = diag ? previous_[static_cast<size_t>(j - 1)] + 2 * d : kInfinite;
        const float viaLeft = left + d;
        best = std::min(viaDiag, std::min(viaUp, viaLeft));
      }
      current_[static_cast<size_t>(j)] = best;
      left = best;
      rowMin = std::min(rowMin, best);
    }
    // Frame distances are never negative and every path crosses every row, so no path can end
    // under the limit.
    if (rowMin > abandon) return kInfinite;
    std::swap(previous_, current_);
    prevLo = lo;
    prevHi = hi;
  }
  const float total = previous_[static_cast<size_t>(m - 1)];
  // The last row's band must reach the last column for the two ends to be joined.
  if (prevHi != m - 1 || !std::isfinite(total)) return kInfinite;
  return total / static_cast<float>(n + m);
}

float TimeWarp::align(const FeatureMatrix& a, const FeatureMatrix& b, std::vector<float>& path) {
  path.clear();
  const int n = a.frames;
  const int m = b.frames;
  if (n == 0 || m == 0 || a.dims != b.dims) return kInfinite;
  if (std::max(n, m) > options_.maxLengthRatio * std::min(n, m)) return kInfinite;
  const int64_t reach = static_cast<int64_t>(timeWarpBand(n, m, options_)) * std::max(n - 1, m - 1);
  auto inBand = [&](int i, int j) {
    const int64_t off = static_cast<int64_t>(i) * (m - 1) - static_cast<int64_t>(j) * (n - 1);
    return (off < 0 ? -off : off) <= reach;
  };
  // Cells outside the band stay infinite, so steps from them never win.
  cells_.assign(static_cast<size_t>(n) * static_cast<size_t>(m), kInfinite);
  auto cell = [&](int i, int j) -> float& { return cells_[static_cast<size_t>(i) * m + j]; };
  auto at = [&](int i, int j) { return i < 0 || j < 0 ? kInfinite : cell(i, j); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      if (!inBand(i, j)) continue;
      const float d = frameDistance(a.row(i), b.row(j), a.dims);
      cell(i, j) = i == 0 && j == 0
                       ? 2 * d
                       : std::min({at(i - 1, j) + d, at(i, j - 1) + d, at(i - 1, j - 1) + 2 * d});
    }
  const float total = cell(n - 1, m - 1);
  if (!std::isfinite(total)) return kInfinite;
  // Back from the last pair, each step to the predecessor the cost came from.
  int i = n - 1, j = m - 1;
  for (;;) {
    const float d = frameDistance(a.row(i), b.row(j), a.dims);
    path.push_back(d);
    if (i == 0 && j == 0) break;
    const float diag = at(i - 1, j - 1), up = at(i - 1, j), left = at(i, j - 1);
    // Ties go first to the diagonal, then to up, so the path is the same every time.
    if (diag <= up && diag <= left) {
      --i;
      --j;
    } else if (up <= left) {
      --i;
    } else {
      --j;
    }
  }
  std::reverse(path.begin(), path.end());
  return total / static_cast<float>(n + m);
}

}  // namespace parlomat::templates
