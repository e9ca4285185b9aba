// The fixed texts of the zip result codes.
#include "corekit/zip.h"

namespace APP_CFG::Zip {

// Each code maps to a fixed string literal that lives for the whole program and needs no freeing.
// kMore has a text too, even though it means data remain rather than failure.
const char* ResultText(Result code) {
  switch (code) {
    case kOk: return "Success";
    case kNoDuplicate: return "Culdn't duplicate handle";
    case kNoFile: return "Couldn't create/open file";
    case kNoAlloc: return "Failed to allocate memory";
    case kWrite: return "Error writing to file";
    case kNotFound: return "File not found in the zipfile";
    case kMore: return "Still more data to unzip";
    case kCorrupt: return "Zipfile is corrupt or not a zipfile";
    case kRead: return "Error reading file";
    case kPassword: return "Correct password required";
    case kArgs: return "Caller: faulty arguments";
    case kNotMemory: return "Caller: can only get memory of a memory zipfile";
    case kMemorySize: return "Caller: not enough space allocated for memory zipfile";
    case kFailed: return "Caller: there was a previous error";
    case kEnded: return "Caller: additions to the zip have already been ended";
    case kMissize: return "Zip-bug: the anticipated size turned out wrong";
    case kPartialUnzip: return "Caller: the file had already been partially unzipped";
    case kZipMode: return "Caller: mixing creation and opening of zip";
    case kNotInitialised: return "Zip-bug: internal initialisation not completed";
    case kSeek: return "Zip-bug: trying to seek the unseekable";
    case kNoChange: return "Zip-bug: tried to change mind, but not allowed";
    case kFlate: return "Zip-bug: an internal error during flation";
    // Values outside the listed codes still get a text, so the result is never null.
    default: return "unknown zip result code";
  }
}

}  // namespace APP_CFG::Zip
