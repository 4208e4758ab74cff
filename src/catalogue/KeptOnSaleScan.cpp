#include "catalogue/KeptOnSaleScan.h"

#include "support/FileBytes.h"
#include "support/GzipCodec.h"

#include <charconv>
#include <cstdio>

namespace pricorne {

namespace {

constexpr std::string_view kFirstLine = "Pricorne on-sale scan 1\n";

// The lines in front of the paths, each ended by a line feed, without the
// checksum line.
std::string Header(const OnSaleScanResult& scan)
{
    return std::string(kFirstLine) + "search " + scan.search + "\nscanned " + std::to_string(scan.scannedAt) +
           "\ntotal " + scan.total + "\nlength " + std::to_string(scan.paths.size()) + "\n";
}

// The value of the line "key value" that starts `rest`, which then starts
// after it; nothing without such a line.
std::optional<std::string_view> TakeValue(std::string_view& rest, std::string_view key)
{
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos || !rest.starts_with(key) || rest.substr(key.size(), 1) != " ")
        return std::nullopt;
    const std::string_view value = rest.substr(key.size() + 1, end - key.size() - 1);
    rest.remove_prefix(end + 1);
    return value;
}

template <typename Number> bool ReadNumber(std::string_view text, Number& value)
{
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

bool OnOneLine(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

KeptOnSaleScan::KeptOnSaleScan(const std::string& dataFolder) : file_(dataFolder + "/" + kFileName) { }

std::string KeptOnSaleScan::Serialize(const OnSaleScanResult& scan)
{
    const std::string header = Header(scan);
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(Crc32(scan.paths, Crc32(header))));
    return header + "crc32 " + crc + "\n\n" + scan.paths;
}

std::optional<OnSaleScanResult> KeptOnSaleScan::Parse(std::string_view bytes)
{
    if (!bytes.starts_with(kFirstLine))
        return std::nullopt;
    std::string_view rest = bytes.substr(kFirstLine.size());
    OnSaleScanResult scan;
    std::size_t length = 0;
    const auto search = TakeValue(rest, "search");
    const auto scanned = TakeValue(rest, "scanned");
    const auto total = TakeValue(rest, "total");
    const auto lengthText = TakeValue(rest, "length");
    if (!search || !scanned || !total || !lengthText || !ReadNumber(*scanned, scan.scannedAt) ||
        !ReadNumber(*lengthText, length) || length > bytes.size())
        return std::nullopt;
    scan.search = *search;
    scan.total = *total;
    scan.paths = bytes.substr(bytes.size() - length);
    // Every byte must be the one this program writes for these values: a
    // number in another form, a changed byte or a cut fails here.
    if (Serialize(scan) != bytes)
        return std::nullopt;
    return scan;
}

std::optional<OnSaleScanResult> KeptOnSaleScan::Load(std::string_view search, std::int64_t now) const
{
    std::string bytes;
    std::string error;
    if (ReadOwnFile(file_, kMaxFileBytes, bytes, error) != OwnFileRead::Read)
        return std::nullopt;
    std::optional<OnSaleScanResult> scan = Parse(bytes);
    if (!scan || scan->search != search || scan->scannedAt > now || now - scan->scannedAt > kMaxAgeSeconds)
        return std::nullopt;
    return scan;
}

bool KeptOnSaleScan::Store(const OnSaleScanResult& scan, std::string& error) const
{
    if (!OnOneLine(scan.search) || !OnOneLine(scan.total)) {
        error = "the scan's search or count does not fit on a line";
        return false;
    }
    return ReplaceFileBytes(file_, Serialize(scan), error);
}

}  // namespace pricorne
