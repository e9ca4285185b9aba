// One-dimensional resampling kernels. A filter holds its width, the support
// radius in source pixels at scale 1; Apply gives the kernel's value at a
// distance from the centre.
#pragma once

#include <memory>

namespace APP_GUI {

class Filter {
 public:
  explicit Filter(double width) : width_(width) {}
  Filter(const Filter&) = default;
  Filter& operator=(const Filter&) = default;
  virtual ~Filter() = default;

  // A new filter of the same kind and width.
  virtual std::unique_ptr<Filter> Clone() const = 0;
  virtual double Apply(double x) const = 0;

  double GetWidth() const { return width_; }
  void SetWidth(double width) { width_ = width; }

 private:
  double width_;
};

// 1 within the width, else 0.
class BoxFilter : public Filter {
 public:
  explicit BoxFilter(double width = 0.5) : Filter(width) {}
  std::unique_ptr<Filter> Clone() const override;
  double Apply(double x) const override;
};

// A triangle of height w (not divided by w; the weights are normalised).
class BilinearFilter : public Filter {
 public:
  explicit BilinearFilter(double width = 1.0) : Filter(width) {}
  std::unique_ptr<Filter> Clone() const override;
  double Apply(double x) const override;
};

// The unit normal density, cut off beyond the width.
class GaussianFilter : public Filter {
 public:
  explicit GaussianFilter(double width = 3.0) : Filter(width) {}
  std::unique_ptr<Filter> Clone() const override;
  double Apply(double x) const override;
};

// sinc with a Hamming window of period 1 (not stretched to the width).
class HammingFilter : public Filter {
 public:
  explicit HammingFilter(double width = 0.5) : Filter(width) {}
  std::unique_ptr<Filter> Clone() const override;
  double Apply(double x) const override;
};

// The Blackman window over N = 2w.
class BlackmanFilter : public Filter {
 public:
  explicit BlackmanFilter(double width = 0.5) : Filter(width) {}
  std::unique_ptr<Filter> Clone() const override;
  double Apply(double x) const override;
};

// Kinds 0 box, 1 bilinear, 2 Gaussian, 3 Hamming, 4 Blackman; any other kind
// gives bilinear. The width is used as given.
std::unique_ptr<Filter> CreateFilter(unsigned int kind, double width);

}  // namespace APP_GUI
