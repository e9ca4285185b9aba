// Reading one entry's data: decryption, inflation, size and CRC checks.
#include "zip_entry_stream.h"

#include <algorithm>
#include <cstring>

#include "zip_format.h"

namespace APP_CFG::Zip::detail {

// Name and extra lengths come from the local header, which may differ from the central
// directory's. The name is skipped and the extra field is kept. The bounds check subtracts rather
// than adds, so a huge compressed size cannot overflow.
Result ReadLocalHeader(ArchiveSource& source, const CentralEntry& entry, LocalInfo& out) {
  unsigned char header[local::kSize];
  if (!source.ReadAt(entry.local_offset, header, sizeof header) || Get32(header) != kLocalSignature) return kCorrupt;
  const uint16_t name_length = Get16(header + local::kNameLength);
  const uint16_t extra_length = Get16(header + local::kExtraLength);
  out.extra.resize(extra_length);
  if (!source.ReadAt(entry.local_offset + local::kSize + name_length, out.extra.data(), extra_length)) return kCorrupt;
  out.data_offset = entry.local_offset + local::kSize + name_length + extra_length;
  if (out.data_offset > source.Size() || entry.compressed > source.Size() - out.data_offset) return kCorrupt;
  return kOk;
}

// inflateEnd runs only when inflateInit2 succeeded.
EntryStream::~EntryStream() {
  if (z_ready_) inflateEnd(&z_);
}

Result EntryStream::Start(ArchiveSource& source, const CentralEntry& entry, const std::string* password) {
  source_ = &source;
  entry_ = entry;
  // Only stored and deflated entries are read; any other method fails before the local header is
  // read.
  if (entry.method != kMethodStored && entry.method != kMethodDeflated) return Fail(kFlate);
  LocalInfo local;
  if (const Result r = ReadLocalHeader(source, entry, local); r != kOk) return Fail(r);
  next_offset_ = local.data_offset;
  stored_left_ = entry.compressed;

  // The encryption header is counted in the compressed size, so it is taken off stored_left_ once
  // it has been checked.
  if (entry.flags & kFlagEncrypted) {
    if (!password) return Fail(kPassword);
    if (stored_left_ < kEncryptionHeader) return Fail(kCorrupt);
    unsigned char header[kEncryptionHeader];
    if (!source.ReadAt(next_offset_, header, sizeof header)) return Fail(kRead);
    cipher_.emplace(password->c_str());
    cipher_->Decrypt(header, sizeof header);
    // With a data descriptor the CRC was unknown when the header was made,
    // so its last byte repeats the high byte of the time instead.
    const uint8_t check = (entry.flags & kFlagDescriptor) ? uint8_t(entry.time >> 8) : uint8_t(entry.crc >> 24);
    // A mismatch is reported as a wrong password, the only check this format allows.
    if (header[kEncryptionHeader - 1] != check) return Fail(kPassword);
    next_offset_ += kEncryptionHeader;
    stored_left_ -= kEncryptionHeader;
  }

  if (entry.method == kMethodStored) {
    // Stored data must be exactly as long as the declared uncompressed size.
    if (stored_left_ != entry.uncompressed) return Fail(kCorrupt);
  } else {
    // Negative window bits select raw deflate, without the zlib header and trailer.
    if (inflateInit2(&z_, -MAX_WBITS) != Z_OK) return Fail(kNoAlloc);
    z_ready_ = true;
  }
  crc_ = uint32_t(crc32(0, nullptr, 0));
  decrypting_ = cipher_.has_value();
  return kOk;
}

Result EntryStream::Refill() {
  // Reads only after the current piece is used up. With nothing left it returns kOk and leaves
  // input_at_ == input_end_, which callers treat as corrupt.
  if (input_at_ < input_end_ || stored_left_ == 0) return kOk;
  // Unencrypted bytes in memory go to zlib in place, in one piece.
  const unsigned char* view = cipher_ ? nullptr : source_->View(next_offset_, size_t(stored_left_));
  const size_t n = view ? size_t(stored_left_) : size_t(std::min<uint64_t>(stored_left_, kPiece));
  if (view) {
    input_ = view;
  } else {
    buffer_.resize(kPiece);
    if (!source_->ReadAt(next_offset_, buffer_.data(), n)) return kRead;
    if (cipher_) cipher_->Decrypt(buffer_.data(), n);
    input_ = buffer_.data();
  }
  next_offset_ += n;
  stored_left_ -= n;
  input_at_ = 0;
  input_end_ = n;
  return kOk;
}

Result EntryStream::Read(unsigned char* out, size_t size, size_t& produced) {
  produced = 0;
  if (failed_) return *failed_;
  if (done_) return kOk;
  // Never asks for more than the declared size still owed, so output past it is caught in Finish
  // instead of being returned.
  const size_t want = size_t(std::min<uint64_t>(size, entry_.uncompressed - total_));
  const Result r = entry_.method == kMethodStored ? ReadStored(out, want, produced) : ReadDeflated(out, want, produced);
  if (r != kOk) return Fail(r);
  total_ += produced;
  // A deflate stream that ends before the declared size is corrupt; otherwise kMore tells the
  // caller to read again.
  if (total_ < entry_.uncompressed) return z_ended_ ? Fail(kCorrupt) : kMore;
  return Finish();
}

Result EntryStream::ReadStored(unsigned char* out, size_t size, size_t& produced) {
  while (produced < size) {
    if (const Result r = Refill(); r != kOk) return r;
    if (input_at_ == input_end_) return kCorrupt;
    const size_t n = std::min(size - produced, input_end_ - input_at_);
    std::memcpy(out + produced, input_ + input_at_, n);
    crc_ = uint32_t(crc32_z(crc_, out + produced, n));
    input_at_ += n;
    produced += n;
  }
  return kOk;
}

Result EntryStream::ReadDeflated(unsigned char* out, size_t size, size_t& produced) {
  z_.next_out = out;
  z_.avail_out = uInt(size);
  while (z_.avail_out > 0 && !z_ended_) {
    if (const Result r = Refill(); r != kOk) return r;
    // The stored bytes ran out before the stream ended.
    if (input_at_ == input_end_) return kCorrupt;
    z_.next_in = const_cast<unsigned char*>(input_ + input_at_);
    z_.avail_in = uInt(input_end_ - input_at_);
    unsigned char* const from = z_.next_out;
    const int ret = inflate(&z_, Z_NO_FLUSH);
    // zlib reports what it left unread, so the cursor moves by exactly what inflate consumed.
    input_at_ = input_end_ - z_.avail_in;
    // The CRC goes over each piece while it is still in the cache.
    if (z_.next_out > from) crc_ = uint32_t(crc32_z(crc_, from, size_t(z_.next_out - from)));
    if (ret == Z_STREAM_END) z_ended_ = true;
    else if (ret == Z_MEM_ERROR) return kNoAlloc;
    else if (ret != Z_OK && !(ret == Z_BUF_ERROR && z_.avail_in == 0)) return kFlate;
  }
  produced = size - z_.avail_out;
  return kOk;
}

Result EntryStream::Finish() {
  if (entry_.method == kMethodDeflated) {
    // All declared bytes are out; what remains of the stream must be its end.
    while (!z_ended_) {
      if (const Result r = Refill(); r != kOk) return Fail(r);
      if (input_at_ == input_end_) return Fail(kCorrupt);
      // Each step gives inflate one spare output byte: using it means the stream holds more data
      // than declared, and stopping without using it lets the end-of-stream marker be consumed.
      unsigned char spare;
      z_.next_out = &spare;
      z_.avail_out = 1;
      z_.next_in = const_cast<unsigned char*>(input_ + input_at_);
      z_.avail_in = uInt(input_end_ - input_at_);
      const int ret = inflate(&z_, Z_NO_FLUSH);
      input_at_ = input_end_ - z_.avail_in;
      if (z_.avail_out == 0) return Fail(kCorrupt);  // more data than declared
      if (ret == Z_STREAM_END) z_ended_ = true;
      else if (ret == Z_MEM_ERROR) return Fail(kNoAlloc);
      else if (ret != Z_OK && !(ret == Z_BUF_ERROR && z_.avail_in == 0)) return Fail(kFlate);
    }
  }
  // The CRC is compared only after the whole stream is checked. done_ makes later reads return kOk
  // with nothing produced.
  if (crc_ != entry_.crc) return Fail(kCorrupt);
  done_ = true;
  return kOk;
}

}  // namespace APP_CFG::Zip::detail
