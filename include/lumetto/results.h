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
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_OUTOFMEMORY = int32_t(0x8007000E);

// Media results of the virtual camera's output.
inline constexpr HRESULT VFW_S_NO_MORE_ITEMS = 0x00040103;
inline constexpr HRESULT VFW_S_CANT_CUE = 0x00040268;
inline constexpr HRESULT VFW_E_INVALIDMEDIATYPE = int32_t(0x80040200);
inline constexpr HRESULT VFW_E_NOT_STOPPED = int32_t(0x80040224);
inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = int32_t(0x8004022A);

// No element factory of the asked name is registered: the class is unknown.
inline constexpr HRESULT REGDB_E_CLASSNOTREG = int32_t(0x80040154);
// An element of a pipeline posted an error; the error record's description
// carries the element's own message.
inline constexpr HRESULT E_PIPELINE_ERROR = int32_t(0x80040290);
