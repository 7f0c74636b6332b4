#include "templates/TemplateMethod.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>

#include "analysis/AudioGraph.h"
#include "analysis/SegmentAnalysis.h"
#include "engine/Delayer.h"
#include "engine/Recording.h"
#include "engine/ResultList.h"
#include "engine/StatusSignals.h"
#include "matching/VocabularyMatcher.h"
#include "matching/VocabularyTrainer.h"
#include "matching/WorkingRecords.h"
#include "templates/Endpointer.h"
#include "templates/FeatureExtractor.h"
#include "templates/LevelLadder.h"
#include "templates/TakeStore.h"
#include "templates/TemplateSet.h"

namespace parlomat {

static_assert(kDefaultTemplateAcceptance == templates::kDefaultAcceptance,
              "the control's default acceptance is the take set's");

namespace {

constexpr int kDefaultRate = 22050;

// The rate of the sound in sampleBuffer: a loaded file's own, or the recording frequency.
int bufferRate(const ControlState& s) {
  if (s.waveFormat.samplesPerSec > 0) return s.waveFormat.samplesPerSec;
  return s.recordingFrequency > 0 ? s.recordingFrequency : kDefaultRate;
}

int recordingRate(const ControlState& s) {
  return s.recordingFrequency > 0 ? s.recordingFrequency : kDefaultRate;
}

std::span<const uint8_t> stretchOf(const ControlState& s, int32_t start, int32_t end) {
  const int64_t size = static_cast<int64_t>(s.sampleBuffer.size());
  const int64_t a = std::clamp<int64_t>(start, 0, size);
  const int64_t b = std::clamp<int64_t>(end, a, size);
  return {s.sampleBuffer.data() + a, static_cast<size_t>(b - a)};
}

// A file's size and modification time: the take sets are read again when either changes.
struct FileStamp {
  int64_t size = -1;
  int64_t modified = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  return {static_cast<int64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void reportScanFailure(Engine& e) {
  e.message(
      "Problems in  File I/O, Code BVMTD, Check the Location of your disk files of vyanjana or "
      "vocabulary database and their states",
      "Parlomat Info", Buttons::Ok, Icon::Information);
}

void reportTrainingFailure(Engine& e) {
  e.message(
      "Problem in File I/O,Code BVATD, Check the Location of your disk files of vyanjana or "
      "vocabulary database and their states",
      "Parlomat Info", Buttons::Ok, Icon::Information);
}

}  // namespace

uint64_t TakeFingerprint(const VocabularyRecord& record) {
  // FNV-1a over the valleys and their count, the bytes after RefNo and Name.
  const auto bytes = record.toBytes();
  uint64_t h = 14695981039346656037ull;
  for (size_t i = 4 + VocabularyRecord::kNameLength; i < bytes.size(); ++i) {
    h = (h ^ bytes[i]) * 1099511628211ull;
  }
  return h;
}

std::vector<TiedTake> TiedTakes(RecordFile& vocabulary, const templates::TakeStoreContents& takes) {
  const int64_t count = recordCountOf(vocabulary.length(), VocabularyRecord::kLength);
  std::vector<TiedTake> tied;
  for (const templates::StoredTake& take : takes.takes) {
    if (take.record < 1 || take.record > count) continue;
    const VocabularyRecord r = VocabularyRecord::read(vocabulary, take.record);
    std::string word = r.trimmedName();
    if (word.empty() || TakeFingerprint(r) != take.fingerprint) continue;
    tied.push_back({&take, std::move(word)});
  }
  return tied;
}

struct TemplateMethod::Vocabulary {
  FileStamp records, takes;
  templates::TemplateSet set;
};

TemplateMethod::TemplateMethod() = default;
TemplateMethod::~TemplateMethod() = default;

templates::FeatureExtractor& TemplateMethod::extractorFor(int rate) {
  auto& extractor = extractors_[rate];
  if (!extractor) extractor = std::make_unique<templates::FeatureExtractor>(rate);
  return *extractor;
}

const TemplateMethod::Vocabulary& TemplateMethod::vocabularyAt(Engine& e, const std::string& path) {
  const std::string storePath = templates::TakeStore::pathFor(path);
  const FileStamp records = stampOf(path), takes = stampOf(storePath);
  auto& cached = vocabularies_[path];
  if (cached && cached->records == records && cached->takes == takes) return *cached;

  auto v = std::make_unique<Vocabulary>();
  v->records = records;
  v->takes = takes;
  if (records.size > 0 && takes.size > 0) {
    // Only read: recognising never creates or changes a vocabulary file.
    std::unique_ptr<RecordFile> file =
        e.platform.files->openReadOnly(path, VocabularyRecord::kLength);
    const templates::TakeStoreContents contents = templates::TakeStore(storePath).read();
    for (const TiedTake& t : TiedTakes(*file, contents)) {
      v->set.add(t.word, templates::LevelLadder(t.take->samples,
                                                extractorFor(static_cast<int>(t.take->rate))));
    }
  }
  cached = std::move(v);
  return *cached;
}

void TemplateMethod::clearWords(Engine& e) {
  AnalysisState& st = e.state.analysis;
  std::fill(st.divisionStart.begin(), st.divisionStart.end(), 0);
  std::fill(st.divisionEnd.begin(), st.divisionEnd.end(), 0);
}

bool TemplateMethod::findWords(Engine& e, Driver d, int32_t n) {
  ControlState& s = e.state;
  AnalysisState& st = s.analysis;
  std::vector<templates::WordSpan> words =
      templates::findWords(stretchOf(s, 0, n + 1), bufferRate(s));
  if (words.empty()) return false;
  // A loaded recording that is trained is one take: its words, from the first to the last, are
  // one stretch (a word said with a pause in it stays whole).
  if (d == Driver::WholeSample && s.addToVocabulary == 1) {
    words = {{words.front().start, words.back().end}};
  }
  const int32_t count = static_cast<int32_t>(std::min<size_t>(words.size(), INT16_MAX));
  if (st.divisionStart.size() <= static_cast<size_t>(count)) SizeList(st.divisionStart, count);
  if (st.divisionEnd.size() <= static_cast<size_t>(count)) SizeList(st.divisionEnd, count);
  for (int32_t k = 1; k <= count; ++k) {
    st.divisionStart[static_cast<size_t>(k)] = static_cast<int32_t>(words[k - 1].start);
    st.divisionEnd[static_cast<size_t>(k)] = static_cast<int32_t>(words[k - 1].end);
  }
  s.probableWordCount = count;
  return true;
}

void TemplateMethod::showWordsOnGraph(Engine& e) {
  // The graph shows every 25th position of the sound, as it does for the valleys' divisions.
  ControlState& s = e.state;
  AnalysisState& st = s.analysis;
  const int32_t n = static_cast<int32_t>(s.sampleBuffer.size());
  st.decimatedWave.assign(1, 0);
  for (int32_t p = 0; p < n; p += 25) {
    st.decimatedWave.push_back(static_cast<int16_t>(s.sampleBuffer[static_cast<size_t>(p)] - 128));
  }
  st.visitedCount = static_cast<int32_t>(st.decimatedWave.size()) - 1;
  DrawAudioGraph(e, st.divisionStart, st.divisionEnd, s.probableWordCount, graphcolour::kRed,
                 graphcolour::kYellow);
}

bool TemplateMethod::takesWord(const Engine&, Driver, int32_t, int32_t start, int32_t end) const {
  return end > start;
}

void TemplateMethod::recogniseWord(Engine& e, Driver d, int32_t start, int32_t end) {
  ControlState& s = e.state;
  if (d == Driver::Listening) e.platform.loop->pumpOnce();
  if (isYes(s.stopEverything)) return;
  ShowStatusPicture(e, 1);
  s.segmentStart = start;
  s.segmentEnd = end;
  const bool training =
      s.addToVocabulary == 1 && (d == Driver::WholeSample || s.showActivities == 1);
  if (training) {
    if (s.vocabularyFileToAdd.empty()) return;
    train(e, d, start, end);
  }
  const templates::LevelLadder word(stretchOf(s, start, end), extractorFor(bufferRate(s)));
  for (int i = 1; i <= 10; ++i) {
    const std::string path = s.matchVocabularyFile[static_cast<size_t>(i)];
    if (path.empty()) continue;
    s.currentMatchFile = path;
    matchFile(e, d, path, i != 1, word, start, end);
  }
}

void TemplateMethod::matchFile(Engine& e, Driver d, const std::string& path, bool notFirstFile,
                               const templates::LevelLadder& word, int32_t start, int32_t end) {
  ControlState& s = e.state;
  MatchingState& m = s.matching;
  if (isYes(s.stopEverything)) return;
  if (isYes(s.speechEcho) && s.showActivities == 1 && !notFirstFile) {
    StopCapture(e);
    PlaySegment(e, s.segmentStart, s.segmentEnd);
  }
  const Vocabulary* vocabulary = nullptr;
  try {
    vocabulary = &vocabularyAt(e, path);
  } catch (const std::exception&) {
    reportScanFailure(e);
    return;
  }
  if (vocabulary->set.takeCount() == 0) {
    // A vocabulary trained without takes is matched by its valleys, as before.
    const AnalysisVariant v =
        d == Driver::WholeSample ? AnalysisVariant::WholeSample : AnalysisVariant::Listening;
    if (AnalyseValleys(e, start, end, v)) scanVocabularyFile(e, path, notFirstFile);
    return;
  }

  m.vocabularyCandidateCount = 0;
  m.vocabularyCandidates.resize(1);
  const templates::Recognition r = vocabulary->set.recognise(word);
  if (r.accepted(s.templateAcceptance)) {
    for (const templates::WordScore& w : r.ranked) {
      if (w.distance >= templates::TimeWarp::kInfinite) break;
      // A percentage as the valleys give it, 99 at most; the accepted word ranks even when its
      // confidence is nil (acceptance 0 takes the nearest word whatever), the others only when
      // they have some.
      const int floor = m.vocabularyCandidateCount == 0 ? 1 : 0;
      m.vocabularyCandidates.push_back({w.word, std::clamp(w.confidence, floor, 99)});
      ++m.vocabularyCandidateCount;
    }
  }
  m.vocabularyFound = m.vocabularyCandidateCount > 0;
  if (concludeScan(e, notFirstFile) && !s.vocabularyFileToAdd.empty()) train(e, d, start, end);
}

void TemplateMethod::train(Engine& e, Driver d, int32_t start, int32_t end) {
  ControlState& s = e.state;
  // The take's sound and rate, taken before any wait: a call served during the playback or a box
  // may load or capture other sound.
  const std::span<const uint8_t> stretch = stretchOf(s, start, end);
  const std::vector<uint8_t> take(stretch.begin(), stretch.end());
  const int rate = d == Driver::WholeSample ? bufferRate(s) : recordingRate(s);
  // The record keeps the valleys of the take, so the vocabulary also serves the valleys; the
  // valleys of a quiet take may be none.
  AnalyseValleys(
      e, start, end,
      d == Driver::WholeSample ? AnalysisVariant::WholeSample : AnalysisVariant::Listening);
  try {
    const std::optional<TrainedRecord> trained = TrainProcessing(e);
    if (!trained) return;
    templates::TakeStore(templates::TakeStore::pathFor(trained->path))
        .append(static_cast<uint32_t>(trained->position), TakeFingerprint(trained->record),
                static_cast<uint32_t>(rate), take);
  } catch (const std::exception&) {
    closeRecordFile(e);
    reportTrainingFailure(e);
  }
}

void TemplateMethod::startHearing(Engine& e) {
  stream_ = std::make_unique<templates::Endpointer>(recordingRate(e.state));
  // Reading the takes and calibrating their set costs tens of milliseconds: done now, while the
  // device fills its first buffer, it does not delay the first word heard. A file that cannot be
  // read is left for the matching of a word to report.
  for (int i = 1; i <= 10; ++i) {
    const std::string& path = e.state.matchVocabularyFile[static_cast<size_t>(i)];
    if (path.empty()) continue;
    try {
      vocabularyAt(e, path).set.calibration();
    } catch (const std::exception&) {
    }
  }
}

void TemplateMethod::hear(Engine& e, std::span<const uint8_t> bytes,
                          std::vector<HeardWord>& words) {
  if (!stream_ || stream_->rate() != recordingRate(e.state)) startHearing(e);
  std::vector<templates::WordSpan> heard;
  stream_->feed(bytes, heard);
  for (const templates::WordSpan& w : heard) words.push_back({w.start, w.end});
}

}  // namespace parlomat
