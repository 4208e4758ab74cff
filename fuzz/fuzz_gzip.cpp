// Feeds arbitrary bytes to the gzip inflater: it must never crash, hang or
// grow past its limit, and whatever it inflates must survive a round trip.
#include "FuzzCheck.h"
#include "support/GzipCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>

using pricorne::fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const pricorne::GzipCodec codec = [] {
        pricorne::GzipCodec c(std::size_t{16} << 20);
        c.LoadAndBind();
        return c;
    }();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string output = codec.DecompressBytes(input);
    Check(output.size() <= (std::size_t{16} << 20));
    Check(output.empty() || codec.DecompressBytes(codec.CompressBytes(output)) == output);
    return 0;
}
