#include "support/GzipCodec.h"

#include "support/GzipBodyInflater.h"
#include "support/GzipStreamInflater.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace pricorne {
namespace {

// Text with some repetition and some noise, so that it compresses but not to
// nothing.
std::string SampleBytes(std::size_t size, std::uint32_t seed = 1)
{
    std::string bytes;
    bytes.reserve(size);
    std::uint32_t state = seed;
    while (bytes.size() < size) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back((state >> 28) < 10 ? static_cast<char>(state >> 24)
                                           : "{\"offerId\":\"Origin.OFR.50.\"}"[(state >> 16) % 27]);
    }
    return bytes;
}

TEST(GzipCodec, InflatesStreamMadeByAnotherCompressor)
{
    // A gzip member written by a standard gzip implementation.
    const std::string feed("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\x56\xca\x4f\x4b\x4b\x2d"
                           "\x2a\x56\xb2\x8a\x8e\xad\xe5\x02\x00\xab\x93\x48\x1f\x0e\x00\x00\x00",
        34);
    EXPECT_EQ(GzipCodec().DecompressBytes(feed), "{\"offers\":[]}\n");
}

TEST(GzipCodec, RoundTripsAnySize)
{
    // Sizes around the 8192-byte steps of the original inflater and around
    // the first output step, exact multiples included.
    const std::size_t sizes[] = {0, 1, 8191, 8192, 8193, 16384, 65536, 262144, 262145, 1000003};
    const GzipCodec codec = GzipCodec();
    for (std::size_t size : sizes) {
        const std::string original = SampleBytes(size);
        const std::string packed = codec.CompressBytes(original);
        ASSERT_GE(packed.size(), 18u) << size;
        EXPECT_EQ(packed.substr(0, 2), "\x1f\x8b") << size;
        const std::string unpacked = codec.DecompressBytes(packed);
        EXPECT_EQ(unpacked.size(), size);
        EXPECT_TRUE(unpacked == original) << size;
    }
}

TEST(GzipCodec, StreamCutShortGivesNothing)
{
    // Part of a catalogue must never pass for the whole of it.
    const GzipCodec codec = GzipCodec();
    const std::string original = SampleBytes(300000, 7);
    const std::string packed = codec.CompressBytes(original);
    struct Case {
        const char* what;
        std::size_t length;
    };
    const Case cases[] = {
        {"inside the header", 5},
        {"just after the header", 10},
        {"in the middle", packed.size() / 2},
        {"without the trailer", packed.size() - 8},
        {"one byte short", packed.size() - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codec.DecompressBytes(packed.substr(0, c.length)), "") << c.what;
    EXPECT_EQ(codec.DecompressBytes(packed), original);
}

TEST(GzipCodec, CorruptStreamGivesNothing)
{
    const GzipCodec codec = GzipCodec();
    const std::string original = SampleBytes(300000, 9);
    const std::string packed = codec.CompressBytes(original);
    struct Case {
        const char* what;
        std::size_t offset;
    };
    const Case cases[] = {
        {"a byte of the data", packed.size() / 2},
        {"the checksum", packed.size() - 8},
        {"the length", packed.size() - 2},
    };
    for (const Case& c : cases) {
        std::string damaged = packed;
        damaged[c.offset] = static_cast<char>(damaged[c.offset] ^ 0x55);
        EXPECT_EQ(codec.DecompressBytes(damaged), "") << c.what;
    }
}

TEST(GzipCodec, InputThatIsNotGzipGivesNothing)
{
    const GzipCodec codec = GzipCodec();
    const std::string text = "{\"offers\":[]}";
    std::string zlibWrapped(compressBound(text.size()), '\0');
    uLongf length = zlibWrapped.size();
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(zlibWrapped.data()), &length,
                  reinterpret_cast<const Bytef*>(text.data()), text.size()),
        Z_OK);
    zlibWrapped.resize(length);
    const std::string inputs[] = {
        "", text, zlibWrapped, SampleBytes(5000, 3), std::string("\x1f\x8b\x09\x00", 4) + SampleBytes(100)};
    for (const std::string& input : inputs)
        EXPECT_EQ(codec.DecompressBytes(input), "") << input.size();
}

TEST(GzipCodec, OnlyTheFirstMemberIsInflated)
{
    const GzipCodec codec = GzipCodec();
    const std::string first = SampleBytes(20000, 11);
    const std::string packedFirst = codec.CompressBytes(first);
    EXPECT_EQ(codec.DecompressBytes(packedFirst + codec.CompressBytes("second member")), first);
    EXPECT_EQ(codec.DecompressBytes(packedFirst + "trailing junk"), first);
}

TEST(GzipCodec, TrailingSizeIsOnlyAHint)
{
    // The last four bytes of the input announce the inflated size. Junk after
    // the member that announces 4 GiB - 1 must neither be trusted for the
    // allocation nor change the content.
    const GzipCodec codec = GzipCodec();
    const std::string original = SampleBytes(5000, 5);
    const std::string packed = codec.CompressBytes(original);
    EXPECT_EQ(codec.DecompressBytes(packed + "junk\xff\xff\xff\xff"), original);
}

TEST(GzipCodec, OutputPastTheInflateLimitIsAFailure)
{
    const std::size_t limit = 1 << 20;
    const std::string zeros(limit, '\0');
    const std::string packed = GzipCodec().CompressBytes(zeros);
    struct Case {
        std::size_t limit;
        bool whole;
    };
    const Case cases[] = {{limit, true}, {limit + 1, true}, {limit - 1, false}, {4096, false}};
    for (const Case& c : cases) {
        const std::string out = GzipCodec(c.limit).DecompressBytes(packed);
        EXPECT_TRUE(c.whole ? out == zeros : out.empty()) << c.limit;
    }
    EXPECT_EQ(GzipCodec::kDefaultInflateLimit, std::size_t{1} << 30);
}

// A gzip member of `mebibytes` MiB of zeros. Each MiB is deflated on its own,
// without references to the others, so the compressed MiB can simply be
// repeated: gigabytes of output cost milliseconds to make.
std::string ZerosMember(std::size_t mebibytes)
{
    const std::string mib(std::size_t{1} << 20, '\0');
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string chunk(deflateBound(&z, mib.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(mib.data()));
    z.avail_in = static_cast<uInt>(mib.size());
    z.next_out = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_out = static_cast<uInt>(chunk.size());
    EXPECT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    EXPECT_EQ(z.avail_in, 0u);
    chunk.resize(chunk.size() - z.avail_out);
    deflateEnd(&z);

    const uLong mibCrc = crc32(0, reinterpret_cast<const Bytef*>(mib.data()), static_cast<uInt>(mib.size()));
    uLong crc = 0;
    std::string member("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    member.reserve(member.size() + chunk.size() * mebibytes + 16);
    for (std::size_t i = 0; i < mebibytes; ++i) {
        member.append(chunk);
        crc = crc32_combine(crc, mibCrc, static_cast<z_off_t>(mib.size()));
    }
    member.append("\x03\x00", 2);  // the last block, empty
    const std::uint64_t size = static_cast<std::uint64_t>(mebibytes) << 20;
    for (const std::uint64_t value : {static_cast<std::uint64_t>(crc), size})
        for (int shift = 0; shift < 32; shift += 8)
            member.push_back(static_cast<char>((value >> shift) & 0xFF));
    return member;
}

// How much the resident memory of a child process grows, in MiB, while it
// runs `work`.
long PeakGrowthMiB(const std::function<void()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        work();
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const long growth = (after.ru_maxrss - before.ru_maxrss) / 1024;
        const bool written = ::write(fds[1], &growth, sizeof growth) == sizeof growth;
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    long growth = -1;
    if (::read(fds[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}

TEST(GzipCodec, ZerosMemberIsAValidMember)
{
    EXPECT_EQ(GzipCodec().DecompressBytes(ZerosMember(3)), std::string(std::size_t{3} << 20, '\0'));
}

// About 10 GB of zeros: the trailer announces more than the limit (the size
// modulo 2^32), so nothing of the output is ever allocated; a trailer that
// lies about a small size gets its room, overflows it and is then counted
// without keeping the output. Either way the memory stays far below the
// 1 GiB limit, let alone twice it.
TEST(GzipCodec, ABombIsRefusedWithoutGrowingTowardsTheLimit)
{
    const std::string bomb = ZerosMember(10000);
    std::string lying = bomb;
    lying.replace(lying.size() - 4, 4, std::string("\x00\x10\x00\x00", 4));  // 1 MiB
    struct Case {
        const char* what;
        const std::string& input;
    };
    for (const Case& c : {Case{"honest trailer", bomb}, Case{"lying trailer", lying}}) {
        bool refused = false;
        const long growth = PeakGrowthMiB([&] {
            refused = GzipCodec().DecompressBytes(c.input).empty();
            if (!refused)
                ::_exit(2);
        });
        EXPECT_GE(growth, 0) << c.what;
        EXPECT_LT(growth, 64) << c.what;
    }
}

// Junk whose last four bytes announce just under 1 GiB (as a trailer would)
// gets no room on their word: without a gzip header it is refused at once,
// with one it is counted first and refused when it does not inflate.
TEST(GzipCodec, JunkIsNotGivenTheRoomItsLastBytesAnnounce)
{
    const std::string junk = SampleBytes(std::size_t{1100} << 10, 17) + std::string("\xff\xff\xff\x3f", 4);
    const std::string gzipHeader("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    // A stored block of a member that claims a size its input cannot hold.
    const std::string storedJunk = gzipHeader + std::string("\x01\xff\xff\x00\x00", 5) + SampleBytes(65535, 19) +
                                   std::string(4, '\0') + "\xff\xff\xff\x3f";
    struct Case {
        const char* what;
        std::string input;
    };
    const Case cases[] = {
        {"not gzip", junk},
        {"gzip header, then junk", gzipHeader + junk},
        {"stored block, lying size", storedJunk},
    };
    for (const Case& c : cases) {
        const long growth = PeakGrowthMiB([&] {
            if (!GzipCodec().DecompressBytes(c.input).empty())
                ::_exit(2);
        });
        EXPECT_GE(growth, 0) << c.what;
        EXPECT_LT(growth, 64) << c.what;
    }
}

// A gzip stream of zeros that never ends is refused as soon as it inflates
// past the limit, streamed or not yet: the caller can stop its download.
TEST(GzipBodyInflater, AnEndlessStreamIsRefusedOnceItPassesTheLimit)
{
    const std::size_t limit = std::size_t{8} << 20;
    const GzipCodec codec = GzipCodec(limit);
    std::string member = ZerosMember(64);
    member.resize(member.size() - 10);  // no last block, no trailer: the stream goes on
    const std::string piece = member.substr(10, (member.size() - 10) / 64);
    struct Case {
        const char* what;
        bool sink;
    };
    for (const Case& c : {Case{"kept", false}, Case{"into a sink", true}}) {
        std::size_t sunk = 0;
        GzipBodyInflater inflater(codec, GzipBodyInflater::Clock::duration::zero(),
            c.sink ? GzipBodyInflater::ContentSink([&](std::string_view content) { sunk += content.size(); })
                   : GzipBodyInflater::ContentSink());
        bool going = inflater.Receive(member.substr(0, 10));
        int pieces = 0;
        for (; going && pieces < 1000; ++pieces)
            going = inflater.Receive(piece);
        EXPECT_FALSE(going) << c.what;
        EXPECT_EQ(pieces, 9) << c.what;  // 8 MiB inflate whole, the 9th passes the limit
        EXPECT_FALSE(inflater.Receive(piece)) << c.what;
        EXPECT_LE(sunk, limit + 1) << c.what;
        EXPECT_EQ(inflater.Finish(), "") << c.what;
        EXPECT_FALSE(inflater.ContentInSink()) << c.what;
    }
}

// Inflating piece by piece, the output is held in blocks: a bomb is refused
// once the output reaches the limit, with no more than the limit held.
TEST(GzipStreamInflater, ABombIsRefusedAtTheLimitWithoutDoubling)
{
    const std::size_t limit = std::size_t{96} << 20;
    const std::string bomb = ZerosMember(10000);
    const long growth = PeakGrowthMiB([&] {
        GzipStreamInflater inflater(limit);
        for (std::size_t at = 0; at < bomb.size() && !inflater.Failed(); at += 65536)
            inflater.Feed(std::string_view(bomb).substr(at, 65536));
        if (!inflater.Failed() || !inflater.TakeOutput().empty())
            ::_exit(2);
    });
    EXPECT_GE(growth, 0);
    EXPECT_LT(growth, 96 + 24);
}

// Inflated in pieces of any size, a stream gives exactly what the whole
// buffer gives: the content, or nothing for a stream cut short or corrupt.
TEST(GzipStreamInflater, PieceByPieceEqualsWhole)
{
    const GzipCodec codec = GzipCodec();
    const std::string big = codec.CompressBytes(SampleBytes(1200000, 21));
    std::string corrupt = big;
    corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
    std::string badLength = big;
    badLength[badLength.size() - 2] = static_cast<char>(badLength[badLength.size() - 2] ^ 1);
    // A member whose header carries its own checksum, right or wrong.
    const auto withHeaderCrc = [&](bool right) {
        std::string member = codec.CompressBytes("first");
        member[3] = static_cast<char>(member[3] | 0x02);
        const std::uint32_t crc = Crc32(std::string_view(member).substr(0, 10)) ^ (right ? 0u : 1u);
        return member.substr(0, 10) + static_cast<char>(crc & 0xff) + static_cast<char>((crc >> 8) & 0xff) +
               member.substr(10);
    };
    struct Case {
        const char* what;
        std::string input;
        bool complete;
    };
    const Case cases[] = {
        {"large", big, true},
        {"a header checksum that holds", withHeaderCrc(true), true},
        {"a header checksum that does not", withHeaderCrc(false), false},
        {"empty content", codec.CompressBytes(""), true},
        {"exactly one first block", codec.CompressBytes(SampleBytes(std::size_t{1} << 20, 4)), true},
        {"two members", codec.CompressBytes("first") + codec.CompressBytes("second"), true},
        {"junk after the member", codec.CompressBytes(SampleBytes(70000, 2)) + "junk", true},
        {"cut short", big.substr(0, big.size() - 1), false},
        {"without the trailer", big.substr(0, big.size() - 8), false},
        {"corrupt data", corrupt, false},
        {"wrong length", badLength, false},
        {"not gzip", SampleBytes(5000, 3), false},
    };
    for (const Case& c : cases) {
        const std::string whole = codec.DecompressBytes(c.input);
        EXPECT_EQ(whole.empty(), !c.complete || c.what == std::string("empty content")) << c.what;
        for (const std::size_t piece : {std::size_t{1}, std::size_t{13}, std::size_t{16384}, c.input.size()}) {
            if (piece == 1 && c.input.size() > 100000)
                continue;
            GzipStreamInflater inflater(GzipCodec::kDefaultInflateLimit);
            for (std::size_t at = 0; at < c.input.size(); at += piece)
                inflater.Feed(std::string_view(c.input).substr(at, piece));
            EXPECT_EQ(inflater.Complete(), c.complete) << c.what << " in pieces of " << piece;
            EXPECT_TRUE(inflater.TakeOutput() == whole) << c.what << " in pieces of " << piece;
        }
    }
}

// Output one byte past the limit is refused piece by piece as it is whole.
TEST(GzipStreamInflater, OutputPastTheLimitIsAFailure)
{
    const std::string zeros(std::size_t{3} << 20, '\0');
    const std::string packed = GzipCodec().CompressBytes(zeros);
    for (const std::size_t limit : {zeros.size(), zeros.size() - 1}) {
        GzipStreamInflater inflater(limit);
        inflater.Feed(packed);
        EXPECT_EQ(inflater.TakeOutput() == zeros, limit == zeros.size()) << limit;
    }
}

// The body inflater gives the same bytes whether it inflates as the body
// arrives or once at the end, and keeps the body as received.
TEST(GzipBodyInflater, StreamedOrAtTheEndTheContentIsTheSame)
{
    const GzipCodec codec = GzipCodec();
    const std::string original = SampleBytes(2000000, 8);
    const std::string packed = codec.CompressBytes(original);
    struct Case {
        const char* what;
        GzipBodyInflater::Clock::duration streamAfter;
        std::string body;
        bool streamed;
        std::string content;
    };
    const Case cases[] = {
        {"streamed", GzipBodyInflater::Clock::duration::zero(), packed, true, original},
        {"at the end", GzipBodyInflater::Clock::duration::max(), packed, false, original},
        {"streamed, cut short", GzipBodyInflater::Clock::duration::zero(), packed.substr(0, 5000), true, ""},
        {"at the end, cut short", GzipBodyInflater::Clock::duration::max(), packed.substr(0, 5000), false, ""},
    };
    for (const Case& c : cases) {
        GzipBodyInflater inflater(codec, c.streamAfter);
        for (std::size_t at = 0; at < c.body.size(); at += 16384)
            inflater.Receive(std::string_view(c.body).substr(at, 16384));
        EXPECT_EQ(inflater.Streamed(), c.streamed) << c.what;
        EXPECT_TRUE(inflater.Finish() == c.content) << c.what;
        EXPECT_TRUE(inflater.TakeBody() == c.body) << c.what;
    }
}

// With a content sink, a body inflated as it arrives goes to the sink piece
// by piece, whatever the pieces of the body, and is not kept; the sink's
// content counts only once the member ended whole. A body inflated at the end
// is kept and returned as before, the sink untouched.
TEST(GzipBodyInflater, ASinkTakesTheContentInflatedAsTheBodyArrives)
{
    const GzipCodec codec = GzipCodec();
    const std::string original = SampleBytes(3000000, 9);
    const std::string packed = codec.CompressBytes(original);
    std::string corrupt = packed;
    corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
    struct Case {
        const char* what;
        GzipBodyInflater::Clock::duration streamAfter;
        std::string body;
        std::size_t piece;
        bool inSink;
        std::string returned;
    };
    const Case cases[] = {
        {"streamed, byte by byte", GzipBodyInflater::Clock::duration::zero(), packed.substr(0, 20000), 1, false, ""},
        {"streamed, odd pieces", GzipBodyInflater::Clock::duration::zero(), packed, 4093, true, ""},
        {"streamed, one piece", GzipBodyInflater::Clock::duration::zero(), packed, packed.size(), true, ""},
        {"streamed, cut short", GzipBodyInflater::Clock::duration::zero(), packed.substr(0, packed.size() - 9), 4093,
            false, ""},
        {"streamed, corrupt", GzipBodyInflater::Clock::duration::zero(), corrupt, 4093, false, ""},
        {"streamed, empty content", GzipBodyInflater::Clock::duration::zero(), codec.CompressBytes(""), 7, false, ""},
        {"at the end", GzipBodyInflater::Clock::duration::max(), packed, 4093, false, original},
    };
    for (const Case& c : cases) {
        std::string sunk;
        std::size_t calls = 0;
        GzipBodyInflater inflater(codec, c.streamAfter, [&](std::string_view content) {
            sunk.append(content);
            ++calls;
        });
        for (std::size_t at = 0; at < c.body.size(); at += c.piece)
            inflater.Receive(std::string_view(c.body).substr(at, c.piece));
        EXPECT_TRUE(inflater.Finish() == c.returned) << c.what;
        EXPECT_EQ(inflater.ContentInSink(), c.inSink) << c.what;
        if (c.inSink) {
            EXPECT_TRUE(sunk == original) << c.what;
            EXPECT_GT(calls, 1u) << c.what;  // in pieces, as it was inflated
        } else if (c.streamAfter != GzipBodyInflater::Clock::duration::zero()) {
            EXPECT_EQ(calls, 0u) << c.what;
        }
        EXPECT_TRUE(inflater.TakeBody() == c.body) << c.what;
    }
}

}  // namespace
}  // namespace pricorne
