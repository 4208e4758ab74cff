#include "support/GzipCodec.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

namespace pricorne {

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // zlib's flag for a gzip wrapper
constexpr std::size_t kSmallestMember = 18;  // header and trailer around an empty body
// The trailer's figure is only taken for the room of the output up to this
// many times the input: a catalogue feed inflates to some ten times its
// size. A member that inflates further (or a trailer that claims so, as the
// last bytes of junk may) is counted first, so the room it gets is the room
// it really fills.
constexpr std::size_t kTrustedRatio = 32;
// The scratch buffer of the counting pass.
constexpr std::size_t kCountingStep = 256 * 1024;

// How much input zlib may take in one call (its counters are 32-bit).
uInt NextInputSlice(std::size_t remaining) { return static_cast<uInt>(std::min<std::size_t>(remaining, UINT_MAX)); }

// True when the input starts as a gzip member does (magic bytes, deflate).
bool StartsAsGzip(std::string_view input)
{
    return input.size() >= kSmallestMember && input.starts_with(std::string_view("\x1f\x8b\x08", 3));
}

// The inflated size the input's last four bytes announce (the gzip trailer
// of a single member: the size modulo 2^32), or nothing when the figure is
// more than the input is trusted to inflate to.
std::optional<std::size_t> AnnouncedSize(std::string_view input)
{
    const auto* tail = reinterpret_cast<const unsigned char*>(input.data() + input.size() - 4);
    const std::size_t announced =
        std::size_t{tail[0]} | std::size_t{tail[1]} << 8 | std::size_t{tail[2]} << 16 | std::size_t{tail[3]} << 24;
    if (announced / kTrustedRatio > input.size())
        return std::nullopt;
    return announced;
}

// The inflated size of the input's first member, found by inflating it into
// a scratch buffer; nothing when the member is corrupt, cut short or inflates
// past `limit`.
std::optional<std::size_t> CountInflatedSize(std::string_view input, std::size_t limit)
{
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK)
        return std::nullopt;
    const auto scratch = std::make_unique<unsigned char[]>(kCountingStep);
    std::size_t produced = 0;
    std::size_t consumed = 0;
    int rc = Z_OK;
    while (produced <= limit) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + consumed));
        stream.avail_in = NextInputSlice(input.size() - consumed);
        stream.next_out = scratch.get();
        stream.avail_out = kCountingStep;
        const uInt inBefore = stream.avail_in;
        rc = inflate(&stream, Z_NO_FLUSH);
        consumed += inBefore - stream.avail_in;
        produced += kCountingStep - stream.avail_out;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break;  // end of the first member, or a fault in the stream
        if (inBefore == stream.avail_in && stream.avail_out == kCountingStep)
            break;  // no progress: the stream is truncated
    }
    inflateEnd(&stream);
    if (rc != Z_STREAM_END || produced > limit)
        return std::nullopt;
    return produced;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

enum class Inflated { Whole, TooSmall, Failed };

// Whether the member's header checksum, when its flags announce one, is the
// low half of the CRC-32 of the header before it. libdeflate skips that
// checksum unread; the stream inflater (zlib) checks it, and both must agree
// on what a good member is. A header that ends early counts as holding: the
// inflate that follows fails on it anyway.
bool HeaderCrcHolds(std::string_view input)
{
    constexpr unsigned char kHeaderCrc = 0x02, kExtra = 0x04, kName = 0x08, kComment = 0x10;
    if (input.size() < 10)
        return true;
    const auto flags = static_cast<unsigned char>(input[3]);
    if (!(flags & kHeaderCrc))
        return true;
    std::size_t at = 10;
    if (flags & kExtra) {
        if (input.size() < at + 2)
            return true;
        at += 2 + (static_cast<unsigned char>(input[at]) |
                      static_cast<std::size_t>(static_cast<unsigned char>(input[at + 1])) << 8);
    }
    for (const unsigned char field : {kName, kComment}) {
        if (!(flags & field) || at >= input.size())
            continue;
        const std::size_t end = input.find('\0', at);
        if (end == std::string_view::npos)
            return true;
        at = end + 1;
    }
    if (input.size() < at + 2)
        return true;
    const unsigned written =
        static_cast<unsigned char>(input[at]) | static_cast<unsigned>(static_cast<unsigned char>(input[at + 1])) << 8;
    return written == (libdeflate_crc32(0, input.data(), at) & 0xffffu);
}

// Inflates the input's first member into `out`, whose size is the room
// available; on success `out` is cut to the member's size.
Inflated InflateInto(std::string_view input, std::string& out)
{
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor || !HeaderCrcHolds(input))
        return Inflated::Failed;
    std::size_t consumed = 0;
    std::size_t produced = 0;
    switch (libdeflate_gzip_decompress_ex(
        decompressor.get(), input.data(), input.size(), out.data(), out.size(), &consumed, &produced)) {
    case LIBDEFLATE_SUCCESS:
        out.resize(produced);
        return Inflated::Whole;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        return Inflated::TooSmall;
    default:
        return Inflated::Failed;
    }
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc)
{
    return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

GzipCodec::GzipCodec(std::size_t inflateLimit) : inflateLimit_(inflateLimit) { }

std::string GzipCodec::CompressBytes(std::string_view input) const
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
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
    if (!StartsAsGzip(input))
        return {};
    std::string out;
    // The trailer's figure is the size modulo 2^32, so a member that fits
    // the room it announces is the whole member (the inflater checks its
    // length and checksum); one that does not fit is counted first.
    if (const std::optional<std::size_t> announced = AnnouncedSize(input); announced && *announced <= inflateLimit_) {
        out.resize(*announced);
        switch (InflateInto(input, out)) {
        case Inflated::Whole:
            return out;
        case Inflated::Failed:
            return {};
        case Inflated::TooSmall:
            break;
        }
    }
    const std::optional<std::size_t> size = CountInflatedSize(input, inflateLimit_);
    if (!size)
        return {};
    out.clear();
    out.shrink_to_fit();
    out.resize(*size);
    if (InflateInto(input, out) != Inflated::Whole || out.size() != *size)
        return {};
    return out;
}

}  // namespace pricorne
