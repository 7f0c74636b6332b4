/*
 * Holds two helpers: one stores ranked entries by 1-based index, the other formats numbers as
 * decimal text.
 */
#include "matching/MatchingSupport.h"

#include <cmath>
#include <cstdio>

namespace parlomat {

void storeRankedEntry(ResultList& array, int32_t index, std::string value) {
  // Index 0 and negative indexes store nothing.
  if (index < 1) return;
  array.store(static_cast<size_t>(index), std::move(value));
}

std::string decimalText(double v) {
  // 72.0 gives "72". Non-whole or huge values use up to 15 significant digits, so 72.5 gives
  // "72.5".
  if (std::nearbyint(v) == v && std::fabs(v) < 9e15) {
    return std::to_string(static_cast<int64_t>(v));
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace parlomat
