// EntryStream: the data of one archive entry, decrypted and inflated (or
// copied when stored), handed out in pieces. The central directory's sizes
// and CRC are the contract: the stream never reads past the entry's stored
// bytes, never produces more than its declared size, and checks the CRC at
// the end. States: Start -> Read... -> done (kOk) or failed (an error code,
// after which every Read returns that code again).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "corekit/zip.h"
#include "zip_cipher.h"
#include "zip_source.h"

namespace APP_CFG::Zip::detail {

// What the central directory says about an entry.
struct CentralEntry {
  uint16_t made_by = 0, flags = 0, method = 0, time = 0, date = 0;
  uint32_t crc = 0, compressed = 0, uncompressed = 0, external = 0;
  uint64_t local_offset = 0;  // in the source, any leading bytes included
  std::string name;           // as stored
};

// Where an entry's data begin, from its local header, and its "UT" field.
struct LocalInfo {
  uint64_t data_offset = 0;
  std::string extra;
};

// Reads and checks the local header; kCorrupt when it is not there or the
// data would run past the source.
Result ReadLocalHeader(ArchiveSource& source, const CentralEntry& entry, LocalInfo& out);

class EntryStream {
 public:
  EntryStream() = default;
  ~EntryStream();
  EntryStream(const EntryStream&) = delete;
  EntryStream& operator=(const EntryStream&) = delete;

  // Locates the data and checks the password against the encryption header
  // (kPassword when it is missing or wrong). kOk when reading may begin.
  Result Start(ArchiveSource& source, const CentralEntry& entry, const std::string* password);
  // Fills out with up to size bytes (fewer only at the end) and sets
  // produced. Returns kMore while data remain, kOk once the whole entry has
  // been produced and checked, or an error.
  Result Read(unsigned char* out, size_t size, size_t& produced);
  uint64_t Produced() const { return total_; }

 private:
  // The encryption header checks a single byte, so one wrong password in
  // 256 gets past it; the data it decrypts are noise, which inflation or the
  // CRC then refuses. For an encrypted entry that is a wrong password.
  Result Fail(Result code) {
    if (decrypting_ && (code == kFlate || code == kCorrupt)) code = kPassword;
    failed_ = code;
    return code;
  }
  // Makes the next stored bytes available in input_ when it is used up:
  // all of them at once from memory, else the next piece from the file.
  Result Refill();
  Result ReadStored(unsigned char* out, size_t size, size_t& produced);
  Result ReadDeflated(unsigned char* out, size_t size, size_t& produced);
  // After the declared size: the deflate stream must end without more output.
  Result Finish();

  ArchiveSource* source_ = nullptr;
  CentralEntry entry_;
  std::optional<ZipCipher> cipher_;
  bool decrypting_ = false;               // the password passed the header check
  uint64_t next_offset_ = 0;              // next stored byte to read from the source
  uint64_t stored_left_ = 0;              // stored bytes not yet read
  std::vector<unsigned char> buffer_;     // stored bytes read from a file
  const unsigned char* input_ = nullptr;  // buffer_, or the archive's own memory
  size_t input_at_ = 0, input_end_ = 0;   // unused bytes of input_
  z_stream z_{};
  bool z_ready_ = false;
  bool z_ended_ = false;
  uint64_t total_ = 0;
  uint32_t crc_ = 0;
  std::optional<Result> failed_;
  bool done_ = false;
};

}  // namespace APP_CFG::Zip::detail
