// Feeds arbitrary bytes to the gzip inflaters: they must never crash, hang or
// grow past their limit, whatever the whole-buffer inflater inflates must
// survive a round trip, and the stream inflater, fed the same bytes in
// pieces, must give exactly the same result.
#include "FuzzCheck.h"
#include "support/GzipCodec.h"
#include "support/GzipStreamInflater.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using pricorne::fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kLimit = std::size_t{16} << 20;
    static const pricorne::GzipCodec codec(kLimit);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string output = codec.DecompressBytes(input);
    Check(output.size() <= kLimit);
    Check(output.empty() || codec.DecompressBytes(codec.CompressBytes(output)) == output);

    // Pieces of a size the input's first byte picks, 1 to 256 bytes.
    const std::size_t piece = size == 0 ? 1 : std::size_t{data[0]} + 1;
    pricorne::GzipStreamInflater inflater(kLimit);
    for (std::size_t at = 0; at < input.size(); at += piece)
        inflater.Feed(std::string_view(input).substr(at, piece));
    Check(inflater.TakeOutput() == output);
    return 0;
}
