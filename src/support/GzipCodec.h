#pragma once
// Gzip compression and decompression of byte strings. The catalogue download
// hands the downloaded ".json.gz" feed to DecompressBytes (or, while the body
// arrives, to a GzipStreamInflater) and treats what comes back as the
// catalogue text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pricorne {

class GzipCodec {
public:
    // Inflated output beyond this size counts as a failure, so that a hostile
    // stream cannot exhaust memory. A real catalogue feed inflates to well
    // under a tenth of it.
    static constexpr std::size_t kDefaultInflateLimit = std::size_t{1} << 30;  // 1 GiB

    explicit GzipCodec(std::size_t inflateLimit = kDefaultInflateLimit);

    std::size_t InflateLimit() const { return inflateLimit_; }

    // The input as one gzip member.
    std::string CompressBytes(std::string_view input) const;

    // The complete inflated content of the first gzip member of the input.
    // A stream cut short, a corrupt stream (bad data, checksum or length),
    // input that is not gzip or output past the inflate limit give empty
    // bytes: the caller never takes part of a catalogue for the whole of it.
    //
    // Input that does not start as a gzip member is refused before anything
    // is allocated. The output is allocated once, at the size the gzip
    // trailer announces when that is at most a few tens of times the input
    // and within the limit; otherwise (several members, junk after the
    // member, a trailer that lies, a member that inflates further) a first
    // pass counts the member's inflated size without keeping it, so memory
    // never grows past the output actually returned.
    std::string DecompressBytes(std::string_view input) const;

private:
    std::size_t inflateLimit_;
};

// The CRC-32 of `bytes`, as gzip computes it; with `crc` the CRC of
// earlier bytes, the CRC of those bytes followed by `bytes`.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace pricorne
