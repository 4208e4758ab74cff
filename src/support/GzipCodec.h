#pragma once
// Gzip compression and decompression of byte strings. The catalogue download
// hands the downloaded ".json.gz" feed to DecompressBytes and treats what
// comes back as the catalogue text.

#include <cstddef>
#include <string>
#include <string_view>

namespace pricorne {

class GzipCodec {
public:
    // Inflated output beyond this size counts as a failure, so that a hostile
    // stream cannot exhaust memory.
    static constexpr std::size_t kDefaultInflateLimit = std::size_t{1} << 30;   // 1 GiB

    explicit GzipCodec(std::size_t inflateLimit = kDefaultInflateLimit);

    // Makes the codec ready; returns the ready flag.
    bool LoadAndBind();
    bool IsReady() const { return ready_; }

    // The input as one gzip member; empty bytes when the codec is not ready.
    std::string CompressBytes(std::string_view input) const;

    // The complete inflated content of the first gzip member of the input.
    // A stream cut short, a corrupt stream (bad data, checksum or length),
    // input that is not gzip, output past the inflate limit, or a codec that
    // is not ready give empty bytes: the caller never takes part of a
    // catalogue for the whole of it.
    std::string DecompressBytes(std::string_view input) const;

private:
    std::size_t inflateLimit_;
    bool ready_ = false;
};

}  // namespace pricorne
