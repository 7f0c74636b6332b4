// The take store: round trip, torn tails at every byte of an interrupted append, damage before the
// end, a child killed in the middle of its appends, processes appending at once, and a write that
// fails part-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "reliability/ReliabilitySupport.h"
#include "support/TestSupport.h"
#include "templates/TakeStore.h"

namespace parlomat::testing {
namespace {

using templates::StoredTake;
using templates::TakeStore;
using templates::TakeStoreError;

// The k-th take of a run: its record, fingerprint, rate and samples all follow from k.
StoredTake takeNumber(uint32_t k, size_t length = 0) {
  StoredTake t;
  t.record = k % 40 + 1;
  t.fingerprint = 0x9E3779B97F4A7C15ull * (k + 1);
  t.rate = k % 2 ? 22050 : 8000;
  t.samples.resize(length ? length : 50 + 37 * (k % 11));
  for (size_t i = 0; i < t.samples.size(); ++i) t.samples[i] = static_cast<uint8_t>(k * 31 + i);
  return t;
}

void append(TakeStore& store, const StoredTake& t) {
  store.append(t.record, t.fingerprint, t.rate, t.samples);
}

TEST(TakeStore, RoundTripAndCompanionPath) {
  ScratchFolder dir("takes");
  TakeStore store(dir / "NAME.takes");
  EXPECT_TRUE(store.read().takes.empty());  // no file yet
  std::vector<StoredTake> written;
  for (uint32_t k = 0; k < 12; ++k) {
    written.push_back(takeNumber(k));
    append(store, written.back());
  }
  const auto contents = store.read();
  EXPECT_EQ(contents.takes, written);
  EXPECT_FALSE(contents.tornTail);
  EXPECT_FALSE(contents.damaged);
  EXPECT_EQ(contents.wholeLength, static_cast<int64_t>(std::filesystem::file_size(store.path())));

  const std::pair<const char*, const char*> paths[] = {
      {"/v/NAME.SAY", "/v/NAME.takes"}, {"NAME.SAY", "NAME.takes"},
      {"/v.d/NAME", "/v.d/NAME.takes"}, {"/v/.hidden", "/v/.hidden.takes"},
      {"/v/a.b.SAY", "/v/a.b.takes"},
  };
  for (const auto& [vocabulary, takes] : paths) EXPECT_EQ(TakeStore::pathFor(vocabulary), takes);
}

TEST(TakeStore, RefusesInvalidTakes) {
  ScratchFolder dir("takes");
  TakeStore store(dir / "x.takes");
  const std::vector<uint8_t> some(10, 128);
  EXPECT_THROW(store.append(0, 1, 8000, some), TakeStoreError);
  EXPECT_THROW(store.append(1, 1, 999, some), TakeStoreError);
  EXPECT_THROW(store.append(1, 1, 8000, {}), TakeStoreError);
  EXPECT_FALSE(std::filesystem::exists(store.path()));
}

// Every prefix of an append, from the header of a new file to the last byte of an entry, but the
// header alone, is a torn tail: readers see the takes before it, the next append cuts it off.
TEST(TakeStore, TornTailAtEveryByteIsIgnoredAndCutOff) {
  ScratchFolder dir("takes");
  const std::string path = dir / "t.takes";
  const StoredTake first = takeNumber(1, 40), second = takeNumber(2, 30), third = takeNumber(3, 20);
  std::vector<uint8_t> whole = TakeStore::headerBytes();
  const auto e1 = TakeStore::entryBytes(first.record, first.fingerprint, first.rate, first.samples);
  whole.insert(whole.end(), e1.begin(), e1.end());
  const auto e2 =
      TakeStore::entryBytes(second.record, second.fingerprint, second.rate, second.samples);
  const size_t before = whole.size();
  whole.insert(whole.end(), e2.begin(), e2.end());
  for (size_t cut = 1; cut < whole.size(); ++cut) {
    if (cut == before) continue;  // a whole file of one take
    SCOPED_TRACE(cut);
    writeFile(path, std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
    TakeStore store(path);
    const auto contents = store.read();
    const std::vector<StoredTake> expected =
        cut < before ? std::vector<StoredTake>{} : std::vector<StoredTake>{first};
    ASSERT_EQ(contents.takes, expected);
    // The header alone is a whole store of no takes.
    EXPECT_EQ(contents.tornTail, cut != static_cast<size_t>(TakeStore::kHeaderLength));
    EXPECT_FALSE(contents.damaged);
    append(store, third);
    std::vector<StoredTake> after = expected;
    after.push_back(third);
    const auto appended = store.read();
    ASSERT_EQ(appended.takes, after);
    EXPECT_FALSE(appended.tornTail);
  }
}

TEST(TakeStore, DamageBeforeTheEndKeepsTheTakesBeforeItAndRefusesAppends) {
  ScratchFolder dir("takes");
  const std::string path = dir / "d.takes";
  std::vector<StoredTake> written;
  {
    TakeStore store(path);
    for (uint32_t k = 0; k < 3; ++k) {
      written.push_back(takeNumber(k, 100));
      append(store, written.back());
    }
  }
  const std::vector<uint8_t> good = readFile(path);
  const size_t entry = 100 + TakeStore::kEntryOverhead;
  const size_t secondEntry = TakeStore::kHeaderLength + entry;
  struct Damage {
    const char* name;
    size_t at;
    uint8_t value;
    size_t takesBefore;
  };
  const Damage damages[] = {
      {"file magic", 0, 'X', 0},
      {"version", 8, 2, 0},
      {"entry magic", secondEntry, 'X', 1},
      {"record 0", secondEntry + 4, 0, 1},
      {"sample of the second take", secondEntry + 24 + 50, 7, 1},
      {"CRC of the third take", good.size() - 1, 0, 2},
      {"impossible count", secondEntry + 23, 0xFF, 1},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::vector<uint8_t> bytes = good;
    bytes[d.at] = bytes[d.at] == d.value ? static_cast<uint8_t>(d.value + 1) : d.value;
    if (std::string(d.name) == "record 0")
      for (int i = 0; i < 4; ++i) bytes[d.at + static_cast<size_t>(i)] = 0;
    writeFile(path, bytes);
    TakeStore store(path);
    const auto contents = store.read();
    ASSERT_EQ(contents.takes,
              std::vector<StoredTake>(written.begin(), written.begin() + d.takesBefore));
    EXPECT_TRUE(contents.damaged);
    try {
      append(store, takeNumber(9));
      ADD_FAILURE() << "appended to a damaged file";
    } catch (const TakeStoreError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(path), bytes);
  }
}

// A child appends large takes without end and is killed at some moment, many times over: the
// file always holds whole takes, the first ones in order, and takes further appends.
TEST(TakeStore, ChildKilledDuringAppendsLeavesWholeTakes) {
  ScratchFolder dir("takes");
  const std::string path = dir / "k.takes";
  uint32_t total = 0;
  for (int round = 0; round < 6; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TakeStore store(path);
      for (uint32_t k = total;; ++k) append(store, takeNumber(k, 300000 + k % 7));
    }
    ::usleep(static_cast<useconds_t>(20000 + 15000 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    TakeStore store(path);
    const auto contents = store.read();
    ASSERT_FALSE(contents.damaged);
    ASSERT_GE(contents.takes.size(), total);
    for (uint32_t k = 0; k < contents.takes.size(); ++k)
      ASSERT_EQ(contents.takes[k], takeNumber(k, 300000 + k % 7)) << "take " << k;
    total = static_cast<uint32_t>(contents.takes.size());
  }
  TakeStore store(path);
  append(store, takeNumber(total, 300000 + total % 7));
  EXPECT_EQ(store.read().takes.size(), total + 1);
}

TEST(TakeStore, ProcessesAppendingAtOnceLoseNothing) {
  ScratchFolder dir("takes");
  const std::string path = dir / "c.takes";
  constexpr int kProcesses = 4, kEach = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TakeStore store(path);
      for (int k = 0; k < kEach; ++k)
        append(store, takeNumber(static_cast<uint32_t>(p * 1000 + k), 2000));
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (pid_t c : children) {
    int status = 0;
    ::waitpid(c, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto contents = TakeStore(path).read();
  ASSERT_FALSE(contents.damaged);
  ASSERT_EQ(contents.takes.size(), static_cast<size_t>(kProcesses * kEach));
  // Each process's takes are all there, in its own order.
  for (int p = 0; p < kProcesses; ++p) {
    int next = 0;
    for (const StoredTake& t : contents.takes)
      if (t == takeNumber(static_cast<uint32_t>(p * 1000 + next), 2000)) ++next;
    EXPECT_EQ(next, kEach) << "process " << p;
  }
}

// A file size limit makes the write fail part-way, as a full disk would: the append raises and
// the file is byte for byte as before, with or without a torn tail.
TEST(TakeStore, FailedWriteLeavesTheFileAsItWas) {
  ScratchFolder dir("takes");
  const std::string path = dir / "f.takes";
  {
    TakeStore store(path);
    for (uint32_t k = 0; k < 3; ++k) append(store, takeNumber(k, 1000));
  }
  const std::vector<uint8_t> clean = readFile(path);
  std::vector<uint8_t> torn(clean);
  const auto partial = TakeStore::entryBytes(5, 5, 8000, std::vector<uint8_t>(500, 1));
  torn.insert(torn.end(), partial.begin(), partial.begin() + 300);
  for (const std::vector<uint8_t>* before :
       {&clean, static_cast<const std::vector<uint8_t>*>(&torn)}) {
    writeFile(path, *before);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(clean.size() + 2000),
                         static_cast<rlim_t>(clean.size() + 2000)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      TakeStore store(path);
      try {
        append(store, takeNumber(7, 5000));
      } catch (const TakeStoreError&) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the append did not report its failure";
    EXPECT_EQ(readFile(path), *before);
  }
}

}  // namespace
}  // namespace parlomat::testing
