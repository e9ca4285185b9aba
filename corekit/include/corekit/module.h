// Modules: where a module handle stands for the running program, a library
// of code, or an opened resource library.
//
// A handle is null (the running program), an address inside a loaded
// program or shared library (its file is found by the address, as a Windows
// instance handle is the module's base address), or a handle that
// LoadResourceLibrary gave and FreeResourceLibrary has not yet freed.
#pragma once

#include <string>

#include "corekit/resource_library.h"

namespace APP_CFG {

using HINSTANCE = const void*;

// Opens a resource library file read-only; null when it cannot be read or is
// not a well-formed library.
HINSTANCE LoadResourceLibrary(const wchar_t* path);
// 1 when module was a loaded resource library (now freed), else 0.
int FreeResourceLibrary(HINSTANCE module);
// The library behind a handle of LoadResourceLibrary; null for any other
// handle. Valid until the handle is freed.
const ResourceLibrary* GetResourceLibrary(HINSTANCE module);

// The full path of the module's file into out (capacity characters with the
// terminating zero); returns its length, or 0 (out emptied) when the file
// cannot be told or does not fit.
unsigned GetModuleFileNameW(HINSTANCE module, wchar_t* out, unsigned capacity);

// The module's folder: its file's path without the file name and without a
// trailing separator; empty when the file cannot be told.
std::wstring ModuleFolder(HINSTANCE module);

}  // namespace APP_CFG
