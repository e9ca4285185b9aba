// Two-pass 8-connected labelling with an equivalence table of roots. Labels
// live in one byte; when 254 are in use the labels seen so far are compacted,
// then small objects are dropped, and only then does labelling give up.
#include "motionfx/object_labeler.h"

#include <algorithm>

#include "pixel_kernels.h"

namespace {

// Most of a label image is 0 and every renumbering keeps 0 at 0: visit only
// the nonzero labels.
void Renumber(uint8_t* labels, size_t pixels, const std::array<uint8_t, 256>& renumber) {
  motionfx::ForEachNonzeroRun(labels, pixels, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) labels[i] = renumber[labels[i]];
  });
}

}  // namespace

void ObjectLabeler::SetSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_ = size_t(width_) * size_t(height_);
  labels_.assign(pixels_, 0);
  count_ = 0;
  largest_ = 0;
  recordsComplete_ = false;
  equivalence_.fill(0);
  areasKnown_ = false;
}

uint8_t ObjectLabeler::Root(uint8_t label) const {
  // Entries always point to smaller labels, so the walk ends.
  while (equivalence_[label] != 0 && equivalence_[label] != label) label = equivalence_[label];
  return label;
}

void ObjectLabeler::Compact(size_t pixels) {
  std::array<uint8_t, 256> renumber{};
  int roots = 0;
  for (int label = 1; label <= count_; ++label) {
    uint8_t root = Root(uint8_t(label));
    if (root == label) renumber[size_t(label)] = uint8_t(++roots);
  }
  // Roots are smaller than the labels that point to them, so they are numbered first.
  for (int label = 1; label <= count_; ++label) renumber[size_t(label)] = renumber[Root(uint8_t(label))];
  for (int label = 0; label < 256; ++label) records_[size_t(label)].area = 0;
  uint8_t* p = labels_.data();
  motionfx::ForEachNonzeroRun(p, pixels, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) ++records_[p[i] = renumber[p[i]]].area;
  });
  count_ = roots;
  equivalence_.fill(0);
  recordsComplete_ = false;
  areasKnown_ = true;
}

void ObjectLabeler::Label(const uint8_t* map, uint8_t threshold, int min_area) {
  std::fill(labels_.begin(), labels_.end(), 0);
  count_ = 0;
  largest_ = 0;
  recordsComplete_ = false;
  areasKnown_ = false;
  equivalence_.fill(0);
  if (!map) return;

  const int w = width_;
  uint8_t* labels = labels_.data();
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = map + size_t(y) * w;
    uint8_t* lab = labels + size_t(y) * w;
    const uint8_t* up = y > 0 ? lab - w : lab;  // read only when y >= 1
    // With a threshold above 0, runs of zero bytes hold no object pixel.
    for (int x = 0; x < w; ++x) {
      if (row[x] < threshold) {
        if (threshold > 0) x = int(motionfx::FindNonzero(row, size_t(x) + 1, size_t(w))) - 1;
        continue;
      }
      uint8_t first = x > 0 ? lab[x - 1] : 0;
      uint8_t second = 0;
      if (first == 0 && y >= 1) {
        if (x > 0) first = up[x - 1];
        if (first == 0) first = up[x];
      }
      if (y >= 1 && x < w - 1) {
        if (first != 0) second = up[x + 1];
        else first = up[x + 1];
      }
      if (first == 0 && second == 0) {
        if (count_ >= kMaxLabels) {
          const size_t done = size_t(y) * w + size_t(x);
          Compact(done);
          if (count_ >= kMaxLabels) {
            RemoveObjects(min_area, int(std::min<size_t>(pixels_, INT32_MAX)), done);
            Compact(done);
          }
          if (count_ >= kMaxLabels) {
            Compact(pixels_);
            return;
          }
        }
        lab[x] = uint8_t(++count_);
        continue;
      }
      if (first != 0 && second != 0 && first != second) {
        uint8_t a = Root(first), b = Root(second);
        if (a != b) {
          if (a < b) std::swap(a, b);
          equivalence_[a] = b;  // larger root points to the smaller
        }
        lab[x] = b;
      } else {
        lab[x] = first;
      }
    }
  }
  Compact(pixels_);
}

void ObjectLabeler::CountAreas(size_t pixels) {
  for (int label = 0; label < 256; ++label) records_[size_t(label)].area = 0;
  const uint8_t* p = labels_.data();
  motionfx::ForEachNonzeroRun(p, pixels, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) ++records_[p[i]].area;
  });
  areasKnown_ = true;
}

void ObjectLabeler::RemoveObjects(int min_area, int max_area) { RemoveObjects(min_area, max_area, pixels_); }

void ObjectLabeler::RemoveObjects(int min_area, int max_area, size_t pixels) {
  if (!recordsComplete_ && !areasKnown_) CountAreas(pixels);
  std::array<uint8_t, 256> renumber{};
  int kept = 0;
  for (int label = 1; label <= count_; ++label) {
    const int area = records_[size_t(label)].area;
    if (area < min_area || area > max_area) continue;
    renumber[size_t(label)] = uint8_t(++kept);
    records_[size_t(kept)] = records_[size_t(label)];
  }
  for (int label = kept + 1; label <= count_; ++label) records_[size_t(label)] = ObjectRecord{};
  count_ = kept;
  if (largest_ > count_) largest_ = 0;
  // Over the whole image the renumbering pass computes the records as well.
  if (pixels == pixels_) Tally(&renumber);
  else Renumber(labels_.data(), pixels, renumber);
}

void ObjectLabeler::ComputeRecords() {
  if (!recordsComplete_) Tally(nullptr);
}

void ObjectLabeler::Tally(const std::array<uint8_t, 256>* renumber) {
  struct Sums {
    int64_t x, y;
  };
  std::array<Sums, 256> sums{};
  for (int label = 0; label <= count_; ++label) {
    records_[size_t(label)] = ObjectRecord{0, 0, width_, -1, height_, -1, 0, 0, 0};
  }
  const size_t w = size_t(width_);
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = labels_.data() + y * w;
    // A run of one label updates its record once.
    motionfx::ForEachNonzeroRun(row, w, [&](size_t begin, size_t end) {
      for (size_t i = begin, j; i < end; i = j) {
        const uint8_t label = renumber ? (*renumber)[row[i]] : row[i];
        for (j = i; j < end && (renumber ? (*renumber)[row[j]] : row[j]) == label; ++j) row[j] = label;
        if (label == 0) continue;
        const auto n = int64_t(j - i);
        ObjectRecord& r = records_[label];
        r.area += int32_t(n);
        sums[label].x += (int64_t(i) + int64_t(j) - 1) * n / 2;
        sums[label].y += y * n;
        r.left = std::min(r.left, int(i));
        r.right = std::max(r.right, int(j) - 1);
        r.top = std::min(r.top, y);
        r.bottom = std::max(r.bottom, y);
      }
    });
  }
  largest_ = 0;
  int largestArea = 0;
  for (int label = 1; label <= count_; ++label) {
    ObjectRecord& r = records_[size_t(label)];
    if (r.area > 0) {
      r.centreX = int32_t(sums[size_t(label)].x / r.area);
      r.centreY = int32_t(sums[size_t(label)].y / r.area);
    }
    r.width = std::max(r.right - r.left + 1, 0);
    r.height = std::max(r.bottom - r.top + 1, 0);
    if (r.area > largestArea) {
      largestArea = r.area;
      largest_ = uint8_t(label);
    }
  }
  records_[0] = ObjectRecord{};
  recordsComplete_ = true;
  areasKnown_ = true;
}

void ObjectLabeler::KeepLargest() {
  if (count_ == 0 || !HasLargest()) return;
  std::array<uint8_t, 256> renumber{};
  renumber[largest_] = largest_;
  Renumber(labels_.data(), pixels_, renumber);
  // The largest object's pixels are untouched, so its record stands; every
  // other record is now that of an empty label.
  const ObjectRecord kept = records_[largest_];
  for (int label = 1; label <= count_; ++label)
    records_[size_t(label)] = ObjectRecord{0, 0, width_, -1, height_, -1, 0, 0, 0};
  records_[largest_] = kept;
}
