// ObjectLabeler: 8-connected labelling of a move map into at most 254 objects,
// with one byte per label, fixed 256-entry tables and the per-object records
// the detector reports. Owns its label image; works on maps it does not own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct ObjectRecord {
  int32_t centreX = 0;
  int32_t centreY = 0;
  int32_t left = 0;    // smallest x
  int32_t right = 0;   // largest x
  int32_t top = 0;     // smallest y (row index in storage order)
  int32_t bottom = 0;  // largest y
  int32_t width = 0;
  int32_t height = 0;
  int32_t area = 0;  // pixel count
};
static_assert(sizeof(ObjectRecord) == 36);

class ObjectLabeler {
 public:
  static constexpr int kMaxLabels = 254;

  // Sizes the label image; every later call works on width x height pixels.
  void SetSize(int width, int height);

  // Labels the pixels whose map value is >= threshold. When labels run out,
  // objects smaller than min_area are dropped to make room; if that is not
  // enough, the rest of the frame stays unlabelled.
  void Label(const uint8_t* map, uint8_t threshold, int min_area);
  // Keeps the labels whose area lies in min_area..max_area, renumbered in order.
  void RemoveObjects(int min_area, int max_area);
  // Computes every record and finds the largest object.
  void ComputeRecords();
  // Clears every object but the largest and recomputes the records.
  void KeepLargest();

  int LabelCount() const { return count_; }
  int LargestLabel() const { return largest_; }
  // True when the largest label names an object.
  bool HasLargest() const { return largest_ != 0 && largest_ <= count_; }
  const ObjectRecord& Record(int label) const { return records_[size_t(label)]; }
  const uint8_t* Labels() const { return labels_.data(); }

 private:
  uint8_t Root(uint8_t label) const;
  // Renumbers the first `pixels` pixels by root, roots 1, 2, ... in order.
  void Compact(size_t pixels);
  void CountAreas(size_t pixels);
  void RemoveObjects(int min_area, int max_area, size_t pixels);
  // Computes every record, renumbering the labels first when given a table.
  void Tally(const std::array<uint8_t, 256>* renumber);

  int width_ = 0;
  int height_ = 0;
  size_t pixels_ = 0;
  int count_ = 0;
  uint8_t largest_ = 0;
  bool recordsComplete_ = false;
  bool areasKnown_ = false;  // record areas match the labels (set by compaction)
  std::vector<uint8_t> labels_;
  std::array<uint8_t, 256> equivalence_{};
  std::array<ObjectRecord, 256> records_{};
};
