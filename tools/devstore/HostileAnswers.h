#pragma once
// The bodies of the stand-in store's hostile faults: answers built to make a
// client spend memory or time without bound (nesting bombs, a gzip bomb,
// endless and oversized on-sale pages).

#include <cstddef>
#include <memory>
#include <string>

namespace pricorne::devstore {

class Catalogue;

// Size of the nesting bombs: under the caps a client puts on its small
// answers, so the readers, not the download, meet them.
inline constexpr std::size_t kNestingBombBytes = std::size_t{3} << 20;
// What the gzip bomb inflates to (a whole number of MiB): past the 1 GiB a
// client is expected to inflate at most.
inline constexpr std::size_t kGzipBombInflatedBytes = (std::size_t{1} << 30) + (std::size_t{64} << 20);
// Products on each page of oversized paths.
inline constexpr int kHugePageProducts = 200'000;

// kNestingBombBytes of "[": an array nested as deep as the bytes go.
std::string JsonNestingBomb();
// "<a>" over and over, kNestingBombBytes in all: elements nested as deep.
std::string XmlNestingBomb();
// One gzip member of kGzipBombInflatedBytes zero bytes, about 1 MiB with a
// true CRC and size trailer; built once, on first use.
std::shared_ptr<const std::string> GzipBomb();
// A gzip member's header, then pieces that each inflate to 1 MiB of zeros,
// as many as GzipZerosPiece is sent: a stream that never ends.
std::string GzipHeader();
const std::string& GzipZerosPiece();
// kLyingTrailerBytes: a gzip header, junk, and a last four bytes that
// announce an inflated size just under 1 GiB.
inline constexpr std::size_t kLyingTrailerBytes = std::size_t{1100} << 10;
std::string LyingTrailerGzip();
// An on-sale page that is always full: 30 products with fresh paths for
// every start, numVisible 30, and the catalogue's true count as numFound.
std::string EndlessOnSalePage(const Catalogue& catalogue, int start);
// An on-sale page that reports 30 products and lists kHugePageProducts
// paths, each some 40 bytes.
std::string HugeOnSalePage(int start);

}  // namespace pricorne::devstore
