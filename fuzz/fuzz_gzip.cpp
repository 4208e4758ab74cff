// Feeds arbitrary bytes to the gzip inflater: it must never crash, hang or
// grow past its limit, and whatever it inflates must survive a round trip.
#include "support/GzipCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const pricorne::GzipCodec codec = [] {
        pricorne::GzipCodec c(std::size_t{16} << 20);
        c.LoadAndBind();
        return c;
    }();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string output = codec.DecompressBytes(input);
    if (output.size() > (std::size_t{16} << 20))
        std::abort();
    if (!output.empty() && codec.DecompressBytes(codec.CompressBytes(output)) != output)
        std::abort();
    return 0;
}
