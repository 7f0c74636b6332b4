// The take store's reader on arbitrary file contents: it never reads past the bytes nor allocates
// more than them, the whole entries it returns are exactly the file's bytes up to wholeLength,
// and a file it does not call damaged takes one more append, read back after the others.
#include "FuzzSupport.h"
#include "templates/TakeStore.h"

using namespace parlomat;
using namespace parlomat::templates;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const TakeStoreContents parsed = TakeStore::parse(bytes);
  fuzz::require(parsed.wholeLength >= 0 && static_cast<size_t>(parsed.wholeLength) <= size,
                "wholeLength is within the file");
  fuzz::require(!(parsed.damaged && parsed.tornTail), "a tail is torn or damaged, not both");
  if (parsed.wholeLength > 0) {
    std::vector<uint8_t> again = TakeStore::headerBytes();
    for (const StoredTake& t : parsed.takes) {
      const auto e = TakeStore::entryBytes(t.record, t.fingerprint, t.rate, t.samples);
      again.insert(again.end(), e.begin(), e.end());
    }
    fuzz::require(again.size() == static_cast<size_t>(parsed.wholeLength) &&
                      std::equal(again.begin(), again.end(), data),
                  "the whole entries are the file's own bytes");
  } else {
    fuzz::require(parsed.takes.empty(), "no header, no takes");
  }
  fuzz::require(
      parsed.damaged || parsed.tornTail || static_cast<size_t>(parsed.wholeLength) == size,
      "a file neither torn nor damaged is whole");

  const std::string path = fuzz::writeScratch("input.takes", data, size);
  TakeStore store(path);
  const TakeStoreContents read = store.read();
  fuzz::require(read.takes == parsed.takes && read.damaged == parsed.damaged,
                "reading the file is parsing its bytes");
  const std::vector<uint8_t> samples = {1, 128, 255};
  try {
    store.append(3, 0x1234, 8000, samples);
  } catch (const TakeStoreError&) {
    fuzz::require(parsed.damaged, "only a damaged file refuses an append");
    fuzz::require(fuzz::readScratch(path) == std::vector<uint8_t>(data, data + size),
                  "a refused append leaves the file as it was");
    return 0;
  }
  fuzz::require(!parsed.damaged, "a damaged file refuses an append");
  const TakeStoreContents after = store.read();
  fuzz::require(after.takes.size() == parsed.takes.size() + 1 && !after.tornTail && !after.damaged,
                "the append adds one whole take");
  fuzz::require(std::equal(parsed.takes.begin(), parsed.takes.end(), after.takes.begin()),
                "the takes before are kept");
  fuzz::require(after.takes.back().samples == samples, "the new take reads back");
  return 0;
}
