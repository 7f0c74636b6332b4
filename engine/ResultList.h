#pragma once
// A list of result texts indexed from 0 whose room can far exceed what is written. The drivers
// make room for one ranked set per ten or twenty positions of the sample (hundreds of thousands
// of entries for a long recording), while only the rankings write entries, a few per division.
// So the list keeps its room as a number and stores only the entries up to the highest one
// written; the others read as the empty text, as a list of that many empty texts would.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace parlomat {

class ResultList {
 public:
  ResultList() = default;
  ResultList(std::initializer_list<std::string> entries)
      : entries_(entries), room_(entries_.size()) {}

  // The room: entries 0 to size() - 1 may be read.
  size_t size() const { return room_; }
  bool empty() const { return room_ == 0; }

  // Entry i, which must lie inside the room.
  const std::string& operator[](size_t i) const {
    return i < entries_.size() ? entries_[i] : kEmpty;
  }
  // Entry i, or std::out_of_range outside the room.
  const std::string& at(size_t i) const {
    if (i >= room_) throw std::out_of_range("ResultList::at");
    return (*this)[i];
  }

  // Room for entries 0 to n - 1: entries beyond it are dropped, new ones read empty.
  void resize(size_t n) {
    room_ = n;
    if (entries_.size() > n) entries_.resize(n);
  }
  void clear() {
    entries_.clear();
    room_ = 0;
  }
  // Writes entry i, making room for it when it lies beyond the room.
  void store(size_t i, std::string value) {
    if (entries_.size() <= i) entries_.resize(i + 1);
    entries_[i] = std::move(value);
    if (room_ <= i) room_ = i + 1;
  }
  void push_back(std::string value) { store(room_, std::move(value)); }

  // Equal when every entry reads the same and the room is the same, however much is stored.
  bool operator==(const ResultList& other) const {
    if (room_ != other.room_) return false;
    const size_t stored = std::max(entries_.size(), other.entries_.size());
    for (size_t i = 0; i < stored; ++i) {
      if ((*this)[i] != other[i]) return false;
    }
    return true;
  }

 private:
  static inline const std::string kEmpty;
  std::vector<std::string> entries_;  // entries 0 to the highest written; never above the room
  size_t room_ = 0;
};

// Resizes a list (a vector or a ResultList) to entries 0..last, keeping its contents.
template <typename List>
void SizeList(List& list, int64_t last) {
  list.resize(static_cast<size_t>(last < 0 ? 0 : last + 1));
}

}  // namespace parlomat
