#pragma once
// One gzip member (RFC 1952) in memory for the compressed requests of the service API.
// The deflate stream comes from zlib; the 10-byte header and the 8-byte trailer are written here
// (1F 8B 08 00, MTIME 0, XFL 0, OS 0B; CRC-32 and ISIZE little-endian after the data).
#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

namespace core {

inline constexpr std::size_t kGzipHeaderLength = 10;
inline constexpr std::size_t kGzipTrailerLength = 8;
// The API sends the member followed by this many zero bytes.
inline constexpr std::size_t kGzipRequestPadding = 10;

// One-shot raw deflate (level Z_DEFAULT_COMPRESSION, window bits -15, memory level 8, default
// strategy). `destLength` holds the capacity of `dest` on entry and the deflate length on success.
// Returns Z_OK, Z_BUF_ERROR when the output does not fit, or the zlib error of the set-up.
int RawDeflate(std::uint8_t* dest, std::size_t& destLength, const std::uint8_t* source,
               std::size_t sourceLength);

// Writes one gzip member of `source` into `dest`, whose capacity is `destLength` on entry.
// Returns Z_OK with destLength = member length (deflate length + 18), Z_BUF_ERROR when the
// capacity does not hold the whole member, Z_MEM_ERROR when zlib runs out of memory, or another
// zlib error of the deflate set-up. On failure destLength is left as it was.
int GZipCompress(std::uint8_t* dest, std::size_t& destLength, const std::uint8_t* source,
                 std::size_t sourceLength);

// The capacity the API transport gives a request of n bytes: (unsigned)(n * 1.01) + 50.
std::size_t GZipRequestCapacity(std::size_t n);

// QByteArray form: compresses into a buffer of `capacity` bytes. On Z_OK `member` holds exactly
// the member; on failure `member` is left empty. The transport appends kGzipRequestPadding zero
// bytes itself (member.append(kGzipRequestPadding, '\0')).
int GZipCompress(QByteArray& member, std::size_t capacity, QByteArrayView source);

} // namespace core
