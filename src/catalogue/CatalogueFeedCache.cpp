/*
 * Keeps one catalogue feed per file: the header lines, a crc32 line, a blank line, then the gzip
 * body. Serialize writes that form. Parse reads the lines in a fixed order, checks the body's
 * length, then rebuilds the header from the parsed values and requires the file to start with
 * exactly that text and the checksum to match. Load finds the file by address, caps its size
 * before reading, and rejects a feed stored for another address. Store refuses values that would
 * break a header line, creates the folder, then replaces the file.
 */
#include "catalogue/CatalogueFeedCache.h"

#include "support/FileBytes.h"
#include "support/GzipCodec.h"
#include "support/HttpRequest.h"

#include <charconv>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace pricorne {

namespace {

// Parse rejects any file whose first line is not exactly this text.
constexpr std::string_view kFirstLine = "Pricorne catalogue feed 1";
// The header is a few short lines; anything longer is no cache file.
constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
// The largest feed body a download accepts, plus room for the header.
constexpr std::uintmax_t kMaxFileBytes = HttpRequest::kDefaultMaxBodySize + kMaxHeaderBytes;

// Whether `value` can stand on one header line.
bool FitsOnALine(std::string_view value)
{
    // Each value must stay under 4096 bytes, a quarter of kMaxHeaderBytes. The three free-text
    // values then take under 12 KiB, so the header's end still falls inside the 16 KiB that Parse
    // searches.
    return value.find_first_of("\r\n") == std::string_view::npos && value.size() < kMaxHeaderBytes / 4;
}

// Always eight lowercase digits, filled from the right: 0x1A gives "0000001a". Parse compares this
// text, so a checksum written in capitals fails.
std::string Hex8(std::uint32_t value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return text;
}

// The header lines the checksum covers, each ended by a line feed.
std::string CheckedHeader(const CachedFeed& feed)
{
    // An empty ETag still writes "etag" followed by its space, which TakeLine reads back as an
    // empty value. No header line is ever empty, so the first blank line marks the header's end.
    return std::string(kFirstLine) + "\naddress " + feed.address + "\netag " + feed.etag + "\nlast-modified " +
           feed.lastModified + "\nstored " + std::to_string(feed.storedAt) + "\nlength " +
           std::to_string(feed.body.size()) + "\n";
}

// One CRC over the header and then the body.
std::uint32_t Checksum(std::string_view header, std::string_view body) { return Crc32(body, Crc32(header)); }

// Takes the line that starts `rest` and must begin with `key` and a space;
// its value, or nothing.
std::optional<std::string_view> TakeLine(std::string_view& rest, std::string_view key)
{
    // The line is consumed even when its key does not match. An empty key accepts any line, which
    // is what the first-line check needs. A line with no line feed gives nothing.
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (key.empty())
        return line;
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ')
        return std::nullopt;
    return line.substr(key.size() + 1);
}

template <typename Number> bool ReadDecimal(std::string_view text, Number& value)
{
    // The whole text must be consumed: "12x" and "" fail. Leading zeros pass here ("0123" reads
    // 123) but fail when Parse rebuilds the header.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string CachedFeedDate(const CachedFeed& feed)
{
    // A time that localtime_r cannot convert, or text that does not fit the buffer, gives an empty
    // string.
    const std::time_t stored = static_cast<std::time_t>(feed.storedAt);
    std::tm local{};
    char text[32] = {};
    if (!localtime_r(&stored, &local) || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0)
        return {};
    return text;
}

CatalogueFeedCache::CatalogueFeedCache(std::string dataFolder) : folder_(std::move(dataFolder) + "/" + kFolderName) { }

std::string CatalogueFeedCache::FileFor(std::string_view address) const
{
    // find_last_of returns npos when there is no slash, and npos + 1 wraps to 0, so the whole
    // address becomes the name.
    std::string name(address.substr(address.find_last_of('/') + 1));
    for (char& c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        // Every other byte, non-ASCII ones included, becomes '_', so distinct addresses can map to
        // one file. Load's address check rejects the other address's feed.
        if (!plain)
            c = '_';
    }
    // An address ending in '/' gives "feed.cache". A name with a leading dot gets the same prefix,
    // so ".." becomes "feed...cache".
    if (name.empty() || name.front() == '.')
        name.insert(0, "feed");
    return folder_ + "/" + name + ".cache";
}

std::string CatalogueFeedCache::Serialize(const CachedFeed& feed)
{
    const std::string header = CheckedHeader(feed);
    std::string bytes;
    // 32 covers the crc32 line and the blank line after it: 6 + 8 hex digits + 2 line feeds = 16.
    bytes.reserve(header.size() + 32 + feed.body.size());
    bytes.append(header).append("crc32 ").append(Hex8(Checksum(header, feed.body))).append("\n\n");
    bytes.append(feed.body);
    return bytes;
}

std::optional<CachedFeed> CatalogueFeedCache::Parse(std::string_view bytes)
{
    // Only the first "\n\n" counts, so the body may contain that sequence itself. A header longer
    // than kMaxHeaderBytes is not found at all.
    const std::size_t headerEnd = bytes.substr(0, kMaxHeaderBytes).find("\n\n");
    if (headerEnd == std::string_view::npos)
        return std::nullopt;
    // rest keeps the header's closing "\n\n". After the crc32 line only the final "\n" may remain,
    // so any extra header line fails the check below.
    std::string_view rest = bytes.substr(0, headerEnd + 2);
    CachedFeed feed;
    std::size_t length = 0;
    const std::optional<std::string_view> first = TakeLine(rest, {});
    const std::optional<std::string_view> address = TakeLine(rest, "address");
    const std::optional<std::string_view> etag = TakeLine(rest, "etag");
    const std::optional<std::string_view> lastModified = TakeLine(rest, "last-modified");
    const std::optional<std::string_view> stored = TakeLine(rest, "stored");
    const std::optional<std::string_view> lengthText = TakeLine(rest, "length");
    const std::optional<std::string_view> crcText = TakeLine(rest, "crc32");
    if (!first || *first != kFirstLine || !address || !etag || !lastModified || !stored || !lengthText || !crcText ||
        rest != "\n" || !ReadDecimal(*stored, feed.storedAt) || !ReadDecimal(*lengthText, length))
        return std::nullopt;
    const std::string_view body = bytes.substr(headerEnd + 2);
    // A body cut short or padded fails here, before any checksum is computed.
    if (body.size() != length)
        return std::nullopt;
    feed.address = *address;
    feed.etag = *etag;
    feed.lastModified = *lastModified;
    feed.body = body;
    // The header must be written exactly as this program writes it (no
    // number in another form), and the checksum must match.
    const std::string header = CheckedHeader(feed);
    if (!bytes.starts_with(header) || Hex8(Checksum(header, feed.body)) != *crcText)
        return std::nullopt;
    return feed;
}

std::optional<CachedFeed> CatalogueFeedCache::Load(std::string_view address) const
{
    const std::string file = FileFor(address);
    std::error_code error;
    // A missing file, one that is not a regular file, or one past kMaxFileBytes counts as no cache
    // and is never read. So does any filesystem error.
    if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) > kMaxFileBytes ||
        error)
        return std::nullopt;
    std::string bytes;
    if (!ReadFileBytes(file, bytes, kMaxFileBytes))
        return std::nullopt;
    std::optional<CachedFeed> feed = Parse(bytes);
    if (!feed || feed->address != address)
        return std::nullopt;
    return feed;
}

bool CatalogueFeedCache::Store(const CachedFeed& feed, std::string& error) const
{
    // Checked before anything is written, so no file is made whose header Parse could not read
    // back.
    if (!FitsOnALine(feed.address) || !FitsOnALine(feed.etag) || !FitsOnALine(feed.lastModified)) {
        error = "the answer's validators do not fit the cache file";
        return false;
    }
    std::error_code made;
    // create_directories reports no error when the folder already exists.
    std::filesystem::create_directories(folder_, made);
    if (made) {
        error = "cannot create " + folder_ + ": " + made.message();
        return false;
    }
    const std::string file = FileFor(feed.address);
    if (!ReplaceFileBytes(file, Serialize(feed))) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace pricorne
