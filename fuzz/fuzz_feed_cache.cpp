// Feeds arbitrary bytes to the catalogue feed cache's file reader: it must
// never crash, and a file it accepts must be exactly the file it would write
// for the feed it read.
#include "FuzzCheck.h"
#include "catalogue/CatalogueFeedCache.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using pricorne::CatalogueFeedCache;
using pricorne::fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto feed = CatalogueFeedCache::Parse(bytes))
        Check(CatalogueFeedCache::Serialize(*feed) == bytes);
    return 0;
}
