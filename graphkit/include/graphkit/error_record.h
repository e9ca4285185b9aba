// The error record of a graph: the last failure seen, as a result code and a
// readable description. Failures come from checked results (IsFailed) and from
// the error messages elements post on the pipeline's bus, possibly on
// streaming threads, so the record is thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "lumetto/results.h"

namespace APP_DSHOW {

class Error {
 public:
  Error() = default;
  Error(HRESULT result, std::string description) : result_(result), description_(std::move(description)) {}

  HRESULT GetResult() const { return result_; }
  const std::string& GetDescription() const { return description_; }

 private:
  HRESULT result_ = S_OK;
  std::string description_;
};

class IErrorHandler {
 public:
  virtual ~IErrorHandler() = default;

  // True for a failure result, which becomes the last error; the description
  // defaults to a text for the result.
  virtual bool IsFailed(HRESULT result, std::string_view description = {}) = 0;
  bool IsSucceeded(HRESULT result, std::string_view description = {}) { return !IsFailed(result, description); }

  virtual bool HasError() const = 0;
  // The last recorded error; S_OK and an empty text when there was none.
  virtual Error GetLastError() const = 0;
};

class ErrorRecord final : public IErrorHandler {
 public:
  bool IsFailed(HRESULT result, std::string_view description = {}) override;
  bool HasError() const override;
  Error GetLastError() const override;
  void Clear();

 private:
  mutable std::mutex lock_;
  Error last_;
  bool has_error_ = false;
};

// A short text for the result codes graphkit records.
std::string DescribeResult(HRESULT result);

}  // namespace APP_DSHOW
