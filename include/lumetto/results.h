// The result codes that cross component boundaries where the original
// interfaces returned COM results: 0 for success, negative for failure.
#pragma once

#include <cstdint>

using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_UNEXPECTED = int32_t(0x8000FFFF);
inline constexpr HRESULT E_NOINTERFACE = int32_t(0x80004002);
inline constexpr HRESULT E_POINTER = int32_t(0x80004003);
inline constexpr HRESULT E_FAIL = int32_t(0x80004005);
inline constexpr HRESULT E_INVALIDARG = int32_t(0x80070057);
// No element factory of the asked name is registered: the class is unknown.
inline constexpr HRESULT REGDB_E_CLASSNOTREG = int32_t(0x80040154);
// An element of a pipeline posted an error; the error record's description
// carries the element's own message.
inline constexpr HRESULT E_PIPELINE_ERROR = int32_t(0x80040290);
