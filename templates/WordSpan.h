#pragma once
// A word found in sound: sample positions from the start of the recording or stream, end exclusive.
#include <cstdint>

namespace parlomat::templates {

struct WordSpan {
  int64_t start = 0;
  int64_t end = 0;
  int64_t length() const { return end - start; }
  bool operator==(const WordSpan&) const = default;
};

}  // namespace parlomat::templates
