/*
 * Converts a language record between its struct and its fixed 4292-byte little-endian layout, and
 * moves it to and from a 1-based position of a RecordFile. fromBytes and toBytes walk the same
 * offsets in the same order, so a record decoded from full bytes encodes back to the same bytes.
 * Ratings and protocols use array indices 1..100, and index 0 never reaches the bytes. Text fields
 * are copied raw; trimmed and setText deal with the padding spaces.
 */
#include "engine/LanguageRecord.h"

#include <algorithm>

#include "engine/RecordBytes.h"

namespace parlomat {

namespace rb = record_bytes;

namespace {
// Each offset is the one before plus that field's size: 4 + 40 = 44, 44 + 40 = 84, 84 + 100 × 2 =
// 284, then 286, 290 and 292, and 292 + 100 × 40 = 4292, the record length.
constexpr size_t kNameAt = 4;
constexpr size_t kFontAt = 44;
constexpr size_t kRatingsAt = 84;
constexpr size_t kDivisionCountAt = 284;
constexpr size_t kTotalTimeAt = 286;
constexpr size_t kEntryCountAt = 290;
constexpr size_t kProtocolsAt = 292;
}  // namespace

LanguageRecord::Text LanguageRecord::blankText() {
  Text t;
  t.fill(' ');
  return t;
}

std::array<LanguageRecord::Text, LanguageRecord::kEntries + 1> LanguageRecord::blankProtocols() {
  std::array<Text, kEntries + 1> p;
  p.fill(blankText());
  return p;
}

LanguageRecord LanguageRecord::blank(int32_t refNo) {
  LanguageRecord r;
  r.refNo = refNo;
  return r;
}

LanguageRecord LanguageRecord::fromBytes(std::span<const uint8_t> bytes) {
  std::array<uint8_t, kLength> padded{};
  std::span<const uint8_t> b = bytes;
  // A short span is copied into a zero-filled buffer so every fixed offset below stays in range; a
  // longer span is read as is and its bytes past 4292 are ignored.
  if (bytes.size() < kLength) {
    std::copy(bytes.begin(), bytes.end(), padded.begin());
    b = padded;
  }
  LanguageRecord r;
  r.refNo = rb::getInt32(b, 0);
  rb::getText(b, kNameAt, r.name.data(), kTextLength);
  rb::getText(b, kFontAt, r.fontName.data(), kTextLength);
  // Rating i sits at 84 + 2(i − 1): rating 1 at 84, rating 100 at 282.
  for (size_t i = 1; i <= kEntries; ++i) r.ratings[i] = rb::getInt16(b, kRatingsAt + 2 * (i - 1));
  r.divisionCount = rb::getInt16(b, kDivisionCountAt);
  r.totalTimeLength = rb::getInt32(b, kTotalTimeAt);
  r.entryCount = rb::getInt16(b, kEntryCountAt);
  for (size_t i = 1; i <= kEntries; ++i) {
    // Protocol i sits at 292 + 40(i − 1), so protocol 100 fills bytes 4252..4291.
    rb::getText(b, kProtocolsAt + kTextLength * (i - 1), r.protocols[i].data(), kTextLength);
  }
  return r;
}

std::array<uint8_t, LanguageRecord::kLength> LanguageRecord::toBytes() const {
  std::array<uint8_t, kLength> out{};
  std::span<uint8_t> b(out);
  rb::putInt32(b, 0, refNo);
  rb::putText(b, kNameAt, name.data(), kTextLength);
  rb::putText(b, kFontAt, fontName.data(), kTextLength);
  for (size_t i = 1; i <= kEntries; ++i) rb::putInt16(b, kRatingsAt + 2 * (i - 1), ratings[i]);
  rb::putInt16(b, kDivisionCountAt, divisionCount);
  rb::putInt32(b, kTotalTimeAt, totalTimeLength);
  rb::putInt16(b, kEntryCountAt, entryCount);
  for (size_t i = 1; i <= kEntries; ++i) {
    rb::putText(b, kProtocolsAt + kTextLength * (i - 1), protocols[i].data(), kTextLength);
  }
  return out;
}

std::string LanguageRecord::trimmed(const Text& t) {
  std::string s = stored(t);
  size_t a = s.find_first_not_of(' ');
  // A field of only spaces gives the empty string.
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

void LanguageRecord::setText(Text& field, std::string_view value) {
  // Blanking first leaves spaces after a shorter value; a longer value keeps only its first 40
  // characters.
  field = blankText();
  std::copy_n(value.begin(), std::min<size_t>(value.size(), kTextLength), field.begin());
}

int LanguageRecord::validEntryCount() const {
  // A negative count gives 0 and one above 100 gives 100, so loops over protocols stay inside the
  // array.
  return std::clamp<int>(entryCount, 0, kEntries);
}

LanguageRecord LanguageRecord::read(RecordFile& file, int64_t n) {
  std::array<uint8_t, kLength> buf;
  file.read(n, buf);
  return fromBytes(buf);
}

void LanguageRecord::write(RecordFile& file, int64_t n) const {
  auto bytes = toBytes();
  file.write(n, bytes);
}

}  // namespace parlomat
