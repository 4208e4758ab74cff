#include "support/GzipCodec.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace pricorne {

namespace {

constexpr int kGzipWindowBits = 15 + 16;        // zlib's flag for a gzip wrapper
constexpr std::size_t kFirstOutputStep = 256 * 1024;
constexpr std::size_t kLargestSizeHint = 256u * 1024 * 1024;
// Deflate cannot shrink data by more than about 1:1032, so a size hint
// larger than that is a lie of the trailer.
constexpr std::size_t kMaxDeflateRatio = 1032;

// How much input zlib may take in one call (its counters are 32-bit).
uInt NextInputSlice(std::size_t remaining)
{
    return static_cast<uInt>(std::min<std::size_t>(remaining, UINT_MAX));
}

// The inflated size the gzip trailer announces (its last four bytes, modulo
// 2^32), bounded by what the input could plausibly inflate to.
std::size_t SizeHint(std::string_view input, std::size_t limit)
{
    if (input.size() < 18)
        return 0;
    const auto* tail = reinterpret_cast<const unsigned char*>(input.data() + input.size() - 4);
    const std::size_t announced = std::size_t{tail[0]} | std::size_t{tail[1]} << 8 |
                                  std::size_t{tail[2]} << 16 | std::size_t{tail[3]} << 24;
    const std::size_t plausible =
        input.size() <= kLargestSizeHint / kMaxDeflateRatio ? input.size() * kMaxDeflateRatio
                                                            : kLargestSizeHint;
    return std::min({announced, plausible, kLargestSizeHint, limit});
}

}  // namespace

GzipCodec::GzipCodec(std::size_t inflateLimit) : inflateLimit_(inflateLimit) {}

bool GzipCodec::LoadAndBind()
{
    ready_ = true;
    return ready_;
}

std::string GzipCodec::CompressBytes(std::string_view input) const
{
    if (!ready_)
        return {};
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&stream, input.size()), '\0');
    std::size_t consumed = 0;
    std::size_t written = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + consumed));
        stream.avail_in = NextInputSlice(input.size() - consumed);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        stream.avail_out = NextInputSlice(out.size() - written);
        const uInt inBefore = stream.avail_in;
        const uInt outBefore = stream.avail_out;
        const bool lastSlice = inBefore == input.size() - consumed;
        rc = deflate(&stream, lastSlice ? Z_FINISH : Z_NO_FLUSH);
        consumed += inBefore - stream.avail_in;
        written += outBefore - stream.avail_out;
    }
    deflateEnd(&stream);
    if (rc != Z_STREAM_END)
        return {};
    out.resize(written);
    return out;
}

std::string GzipCodec::DecompressBytes(std::string_view input) const
{
    if (!ready_ || input.empty())
        return {};
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK)
        return {};

    std::string out;
    out.resize(std::min(std::max(SizeHint(input, inflateLimit_), kFirstOutputStep),
                        inflateLimit_ + 1));
    std::size_t produced = 0;
    std::size_t consumed = 0;
    int rc = Z_OK;
    while (produced <= inflateLimit_) {
        if (produced == out.size()) {
            // Grow by doubling, but never past one byte beyond the limit: that
            // byte is how a stream that inflates too far is recognised.
            out.resize(std::min(out.size() * 2, inflateLimit_ + 1));
        }
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + consumed));
        stream.avail_in = NextInputSlice(input.size() - consumed);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = NextInputSlice(out.size() - produced);
        const uInt inBefore = stream.avail_in;
        const uInt outBefore = stream.avail_out;
        rc = inflate(&stream, Z_NO_FLUSH);
        consumed += inBefore - stream.avail_in;
        produced += outBefore - stream.avail_out;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break;   // end of the first member, or a fault in the stream
        if (inBefore == stream.avail_in && outBefore == stream.avail_out)
            break;   // no progress: the stream is truncated
    }
    inflateEnd(&stream);
    // Only a member that reached its end, checksum and length included, is
    // trusted; a stream cut short or corrupt gives nothing.
    if (rc != Z_STREAM_END || produced > inflateLimit_)
        return {};
    out.resize(produced);
    return out;
}

}  // namespace pricorne
