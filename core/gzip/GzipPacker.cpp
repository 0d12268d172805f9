/*
 * Builds one gzip member in a caller's buffer. RawDeflate first writes the raw deflate stream at
 * the start of the buffer. GZipCompress then shifts that stream right to make room for the header
 * and writes the trailer after it. Lengths above 4 GiB are fed to zlib in slices, because zlib's
 * counts are 32-bit. The QByteArray form allocates the given capacity, compresses into it and then
 * trims it.
 */
#include "core/gzip/GzipPacker.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace core {
namespace {

// Little-endian byte order, as gzip requires for CRC-32 and ISIZE.
void PutLe32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// zlib's length types are 32-bit; feed larger buffers in slices.
constexpr std::size_t kZlibSlice = UINT_MAX;

// Walks the whole source in slices so that lengths past 4 GiB reach crc32 intact.
std::uint32_t Crc32Of(const std::uint8_t* data, std::size_t length)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    while (length > 0) {
        const std::size_t n = std::min(length, kZlibSlice);
        crc = crc32(crc, data, static_cast<uInt>(n));
        data += n;
        length -= n;
    }
    return static_cast<std::uint32_t>(crc);
}

} // namespace

int RawDeflate(std::uint8_t* dest, std::size_t& destLength, const std::uint8_t* source,
               std::size_t sourceLength)
{
    if (dest == nullptr)
        return Z_BUF_ERROR;
    z_stream stream{};
    // Negative window bits select raw deflate with no zlib wrapper; GZipCompress adds the gzip
    // framing.
    int err = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                           Z_DEFAULT_STRATEGY);
    if (err != Z_OK)
        return err;

    stream.next_in = const_cast<Bytef*>(source);
    stream.next_out = dest;
    std::size_t inLeft = sourceLength;
    std::size_t outLeft = destLength;
    std::size_t written = 0;
    for (;;) {
        // Hand zlib at most 4 GiB at a time; Z_FINISH only once all input is in view.
        const uInt inSlice = static_cast<uInt>(std::min(inLeft, kZlibSlice));
        const uInt outSlice = static_cast<uInt>(std::min(outLeft, kZlibSlice));
        stream.avail_in = inSlice;
        stream.avail_out = outSlice;
        // Input of 5 GiB first goes in as a UINT_MAX slice with Z_NO_FLUSH; the remainder then
        // fits in one slice and is finished.
        const int flush = inSlice == inLeft ? Z_FINISH : Z_NO_FLUSH;
        err = deflate(&stream, flush);
        // Consumed and produced byte counts come from how far zlib lowered avail_in and avail_out.
        inLeft -= inSlice - stream.avail_in;
        outLeft -= outSlice - stream.avail_out;
        written += outSlice - stream.avail_out;
        if (err == Z_STREAM_END)
            break;
        // Z_BUF_ERROR here only means that no progress was possible in this call; the room check
        // below decides whether to retry.
        if (err != Z_OK && err != Z_BUF_ERROR) {
            deflateEnd(&stream);
            return err;
        }
        if (outLeft == 0 || (stream.avail_out != 0 && flush == Z_FINISH)) {
            // No room left, or zlib stopped without finishing: the output does not fit.
            deflateEnd(&stream);
            return Z_BUF_ERROR;
        }
    }
    destLength = written;
    return deflateEnd(&stream);
}

int GZipCompress(std::uint8_t* dest, std::size_t& destLength, const std::uint8_t* source,
                 std::size_t sourceLength)
{
    const std::uint32_t crc = Crc32Of(source, sourceLength);
    // Deflate may use the whole capacity, then the 18 framing bytes must also fit. With capacity
    // 100 and 90 deflated bytes, the total is 108 and the result is Z_BUF_ERROR.
    std::size_t deflated = destLength;
    const int err = RawDeflate(dest, deflated, source, sourceLength);
    if (err != Z_OK)
        return err;
    const std::size_t total = deflated + kGzipHeaderLength + kGzipTrailerLength;
    if (total > destLength)
        return Z_BUF_ERROR;

    // memmove, since the source and destination ranges overlap.
    std::memmove(dest + kGzipHeaderLength, dest, deflated);
    static constexpr std::uint8_t kHeader[kGzipHeaderLength] = {0x1F, 0x8B, 0x08, 0x00, 0, 0,
                                                                0,    0,    0x00, 0x0B};
    std::memcpy(dest, kHeader, kGzipHeaderLength);
    std::uint8_t* trailer = dest + kGzipHeaderLength + deflated;
    PutLe32(trailer, crc);
    // ISIZE is the length modulo 2^32.
    PutLe32(trailer + 4, static_cast<std::uint32_t>(sourceLength));
    destLength = total;
    return Z_OK;
}

// For n = 1000, this gives 1010 + 50 = 1060 bytes.
std::size_t GZipRequestCapacity(std::size_t n)
{
    // Computed in 64 bits so that a body past 4 GiB cannot wrap to a tiny capacity.
    return static_cast<std::size_t>(static_cast<double>(n) * 1.01) + 50;
}

int GZipCompress(QByteArray& member, std::size_t capacity, QByteArrayView source)
{
    // Left uninitialised, because compression overwrites the used prefix and the tail is then
    // truncated away.
    member = QByteArray(static_cast<qsizetype>(capacity), Qt::Uninitialized);
    std::size_t length = capacity;
    const int err = GZipCompress(reinterpret_cast<std::uint8_t*>(member.data()), length,
                                 reinterpret_cast<const std::uint8_t*>(source.data()),
                                 static_cast<std::size_t>(source.size()));
    if (err != Z_OK) {
        member.clear();
        return err;
    }
    member.truncate(static_cast<qsizetype>(length));
    return Z_OK;
}

} // namespace core
