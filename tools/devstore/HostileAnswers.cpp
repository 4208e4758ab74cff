/*
 * Builds the byte bodies for the hostile faults. The nesting bombs and on-sale pages are made
 * fresh on each call. The gzip pieces come from a single deflate run over 1 MiB of zeros, held in
 * a function-local static and shared by the gzip bomb and the endless gzip stream. The bomb itself
 * is assembled once under call_once.
 */
#include "HostileAnswers.h"

#include "Catalogue.h"

#include <zlib.h>

#include <cstdint>
#include <mutex>

namespace pricorne::devstore {

std::string JsonNestingBomb() { return std::string(kNestingBombBytes, '['); }

std::string XmlNestingBomb()
{
    std::string xml;
    xml.reserve(kNestingBombBytes);
    // 3 MiB is a multiple of 3, so this yields exactly 1,048,576 "<a>" tags and fills the
    // reservation.
    while (xml.size() + 3 <= kNestingBombBytes)
        xml += "<a>";
    return xml;
}

namespace {

constexpr std::size_t kZerosPerPiece = std::size_t{1} << 20;

// One MiB of zeros deflated up to a full flush, which ends on a byte
// boundary with nothing referring back: the same piece deflates every
// further MiB, so a stream of zeros is that piece over and over; then the
// final empty block that ends such a stream.
struct ZerosDeflated {
    std::string piece;
    std::string last;
};

const ZerosDeflated& DeflatedZeros()
{
    static const ZerosDeflated deflated = [] {
        ZerosDeflated made;
        const std::string zeros(kZerosPerPiece, '\0');
        z_stream stream{};
        // Window bits -15 asks zlib for raw deflate with no zlib header or trailer, so the pieces
        // can sit inside a gzip member; on failure both strings stay empty.
        if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            return made;
        char out[1 << 16];
        // Repeats deflate while it fills the whole 64 KiB buffer, since a full buffer means zlib
        // may have more output for this flush.
        const auto run = [&](std::string& into, int flush) {
            do {
                stream.next_out = reinterpret_cast<Bytef*>(out);
                stream.avail_out = sizeof out;
                deflate(&stream, flush);
                into.append(out, sizeof out - stream.avail_out);
            } while (stream.avail_out == 0);
        };
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(zeros.size());
        // The full flush lets the piece stand alone; Z_FINISH with no input left then emits only
        // the final block.
        run(made.piece, Z_FULL_FLUSH);
        run(made.last, Z_FINISH);
        deflateEnd(&stream);
        return made;
    }();
    return deflated;
}

}  // namespace

std::string GzipHeader() { return std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10); }

const std::string& GzipZerosPiece() { return DeflatedZeros().piece; }

std::string LyingTrailerGzip()
{
    std::string gzip = GzipHeader();
    std::uint32_t state = 7;
    // Takes the top byte of a linear congruential state seeded with 7, so the junk is the same on
    // every call, and stops four bytes short for the trailer.
    while (gzip.size() + 4 < kLyingTrailerBytes) {
        state = state * 1664525u + 1013904223u;
        gzip += static_cast<char>(state >> 24);
    }
    return gzip + std::string("\xff\xff\xff\x3f", 4);
}

std::shared_ptr<const std::string> GzipBomb()
{
    static std::once_flag once;
    static std::shared_ptr<const std::string> bomb;
    std::call_once(once, [] {
        const std::string& piece = DeflatedZeros().piece;
        const std::string& last = DeflatedZeros().last;
        // An empty piece means deflate setup failed, and bomb stays null.
        if (piece.empty())
            return;
        const std::string zeros(kZerosPerPiece, '\0');
        // 1088 MiB in 1 MiB pieces gives 1088 pieces; the CRC runs over the same 1 MiB buffer 1088
        // times so it covers every inflated byte.
        const std::size_t pieces = kGzipBombInflatedBytes / zeros.size();
        uLong crc = crc32(0L, Z_NULL, 0);
        for (std::size_t i = 0; i < pieces; ++i)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
        std::string gzip = GzipHeader();
        gzip.reserve(gzip.size() + pieces * piece.size() + last.size() + 8);
        for (std::size_t i = 0; i < pieces; ++i)
            gzip += piece;
        gzip += last;
        const auto appendLittleEndian = [&gzip](std::uint32_t value) {
            for (int shift = 0; shift < 32; shift += 8)
                gzip += static_cast<char>((value >> shift) & 0xFF);
        };
        appendLittleEndian(static_cast<std::uint32_t>(crc));
        // 1088 MiB is 1,140,850,688 bytes, below 2^32, so the size field holds the true length.
        appendLittleEndian(static_cast<std::uint32_t>(pieces * zeros.size()));
        bomb = std::make_shared<const std::string>(std::move(gzip));
    });
    // On failure each call returns a new empty string rather than null.
    return bomb ? bomb : std::make_shared<const std::string>();
}

namespace {

std::string PageHead(int numFound, int start, int rows)
{
    return "{\"games\":{\"numFound\":" + std::to_string(numFound) +
           ",\"numVisible\":30,\"start\":" + std::to_string(start) + ",\"rows\":" + std::to_string(rows) +
           ",\"game\":[";
}

}  // namespace

std::string EndlessOnSalePage(const Catalogue& catalogue, int start)
{
    std::string json = PageHead(static_cast<int>(catalogue.OnSaleProducts().size()), start, 30);
    for (int i = 0; i < 30; ++i) {
        if (i > 0)
            json += ',';
        // Paths run from start to start+29, so each start offset gives paths of its own.
        json += "{\"path\":\"/endless/" + std::to_string(start + i) + "\",\"platform\":\"PCWIN\"}";
    }
    return json + "]}}";
}

std::string HugeOnSalePage(int start)
{
    std::string json = PageHead(kHugePageProducts, start, 30);
    json.reserve(json.size() + std::size_t{kHugePageProducts} * 40);
    for (int i = 0; i < kHugePageProducts; ++i) {
        if (i > 0)
            json += ',';
        json += "{\"path\":\"/zh-tw/store/huge/page-" + std::to_string(start + i) + "\"}";
    }
    return json + "]}}";
}

}  // namespace pricorne::devstore
