/*
 * Keeps the latest failing result code and its text behind a mutex, so any thread can record, read
 * or clear it. Callers pass results through IsFailed, which stores only negative codes and uses
 * DescribeResult when no description is given.
 */
#include "graphkit/error_record.h"

#include <cstdio>

namespace APP_DSHOW {

bool ErrorRecord::IsFailed(HRESULT result, std::string_view description) {
  // Zero and positive codes, such as S_FALSE, count as success and leave the record as it was.
  if (result >= 0) return false;
  std::lock_guard guard(lock_);
  last_ = Error(result, description.empty() ? DescribeResult(result) : std::string(description));
  has_error_ = true;
  return true;
}

bool ErrorRecord::HasError() const {
  std::lock_guard guard(lock_);
  return has_error_;
}

Error ErrorRecord::GetLastError() const {
  std::lock_guard guard(lock_);
  return last_;
}

void ErrorRecord::Clear() {
  std::lock_guard guard(lock_);
  last_ = Error();
  has_error_ = false;
}

std::string DescribeResult(HRESULT result) {
  switch (result) {
    case S_OK: return "Success";
    case E_FAIL: return "Unspecified failure";
    case E_INVALIDARG: return "Invalid argument";
    case E_POINTER: return "Null pointer";
    case E_UNEXPECTED: return "Unexpected call in this state";
    case E_NOINTERFACE: return "Interface not supported";
    case REGDB_E_CLASSNOTREG: return "No element of this kind is installed";
    case E_PIPELINE_ERROR: return "The pipeline reported an error";
  }
  // Codes not listed print as eight hex digits: E_OUTOFMEMORY gives "Error 0x8007000E", 16
  // characters plus the terminator.
  char text[32];
  std::snprintf(text, sizeof text, "Error 0x%08X", unsigned(result));
  return text;
}

}  // namespace APP_DSHOW
