#include "support/GzipCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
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

GzipCodec ReadyCodec(std::size_t limit = GzipCodec::kDefaultInflateLimit)
{
    GzipCodec codec(limit);
    codec.LoadAndBind();
    return codec;
}

TEST(GzipCodec, ReadyOnlyAfterLoadAndBind)
{
    GzipCodec codec;
    EXPECT_FALSE(codec.IsReady());
    const std::string packed = ReadyCodec().CompressBytes("abc");
    EXPECT_EQ(codec.DecompressBytes(packed), "");
    EXPECT_EQ(codec.CompressBytes("abc"), "");
    EXPECT_TRUE(codec.LoadAndBind());
    EXPECT_TRUE(codec.IsReady());
    EXPECT_EQ(codec.DecompressBytes(packed), "abc");
}

TEST(GzipCodec, InflatesStreamMadeByAnotherCompressor)
{
    // A gzip member written by a standard gzip implementation.
    const std::string feed("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\x56\xca\x4f\x4b\x4b\x2d"
                           "\x2a\x56\xb2\x8a\x8e\xad\xe5\x02\x00\xab\x93\x48\x1f\x0e\x00\x00\x00",
                           34);
    EXPECT_EQ(ReadyCodec().DecompressBytes(feed), "{\"offers\":[]}\n");
}

TEST(GzipCodec, RoundTripsAnySize)
{
    // Sizes around the 8192-byte steps of the original inflater and around
    // the first output step, exact multiples included.
    const std::size_t sizes[] = {0, 1, 8191, 8192, 8193, 16384, 65536, 262144, 262145, 1000003};
    const GzipCodec codec = ReadyCodec();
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
    const GzipCodec codec = ReadyCodec();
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
    const GzipCodec codec = ReadyCodec();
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
    const GzipCodec codec = ReadyCodec();
    const std::string text = "{\"offers\":[]}";
    std::string zlibWrapped(compressBound(text.size()), '\0');
    uLongf length = zlibWrapped.size();
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(zlibWrapped.data()), &length,
                       reinterpret_cast<const Bytef*>(text.data()), text.size()),
              Z_OK);
    zlibWrapped.resize(length);
    const std::string inputs[] = {"", text, zlibWrapped, SampleBytes(5000, 3),
                                  std::string("\x1f\x8b\x09\x00", 4) + SampleBytes(100)};
    for (const std::string& input : inputs)
        EXPECT_EQ(codec.DecompressBytes(input), "") << input.size();
}

TEST(GzipCodec, OnlyTheFirstMemberIsInflated)
{
    const GzipCodec codec = ReadyCodec();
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
    const GzipCodec codec = ReadyCodec();
    const std::string original = SampleBytes(5000, 5);
    const std::string packed = codec.CompressBytes(original);
    EXPECT_EQ(codec.DecompressBytes(packed + "junk\xff\xff\xff\xff"), original);
}

TEST(GzipCodec, OutputPastTheInflateLimitIsAFailure)
{
    const std::size_t limit = 1 << 20;
    const std::string zeros(limit, '\0');
    const std::string packed = ReadyCodec().CompressBytes(zeros);
    struct Case {
        std::size_t limit;
        bool whole;
    };
    const Case cases[] = {{limit, true}, {limit + 1, true}, {limit - 1, false}, {4096, false}};
    for (const Case& c : cases) {
        const std::string out = ReadyCodec(c.limit).DecompressBytes(packed);
        EXPECT_TRUE(c.whole ? out == zeros : out.empty()) << c.limit;
    }
    EXPECT_EQ(GzipCodec::kDefaultInflateLimit, std::size_t{1} << 30);
}

}  // namespace
}  // namespace pricorne
