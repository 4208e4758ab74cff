/*
 * Builds exports of each offer's newest price per region. It reads every offer's history from the
 * price store and keeps the last entry of each region run. It then turns each price into UTF-8
 * field texts and writes them as CSV or JSON, chosen by the path's extension, replacing the target
 * file. Both writers share CsvFields and kColumns, so the two formats carry the same columns under
 * the same names in the same order.
 */
#include "history/PriceExport.h"

#include "history/PriceLows.h"
#include "history/PriceStore.h"
#include "history/UtcTime.h"
#include "support/FileBytes.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace pricorne {

namespace {

// The fields of one price, in column order, as UTF-8 text.
std::vector<std::string> CsvFields(const ExportedPrice& price)
{
    // The order here must match kColumns. The yuan field is empty when the recorded rate does not
    // convert the amount.
    const Region& region = RegionByIndex(price.region);
    return {AnsiToUtf8(price.offerId), AnsiToUtf8(price.name), region.regionCode, region.currencyCode,
        AnsiToUtf8(price.amount), price.yuan ? price.yuan->ToText() : std::string(), AnsiToUtf8(price.rate),
        FormatUtcTime(price.seen)};
}

// These are both the CSV header and, in WriteExportJson, the object keys paired with `values` by
// position.
const char* const kColumns[] = {"offerId", "name", "region", "currency", "amount", "yuan", "rate", "seen"};

std::string CsvField(const std::string& text)
{
    // Only fields holding a comma, a quote, CR or LF are quoted; for example, a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    // Byte by byte: the text is UTF-8, where the GBK-aware helpers would
    // step over a quote that follows a multi-byte character.
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

std::string JsonString(const std::string& utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// The shortest text that reads back as the same double; null when JSON
// cannot hold the value.
std::string JsonNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    char text[32];
    // std::to_chars with no format argument writes the shortest text that parses back to the same
    // double.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

ExportFormat ExportFormatForPath(const std::string& path)
{
    // Only the extension decides: "Prices.JSON" gives Json, while "prices.txt" or a name without
    // an extension gives CSV.
    return AsciiLower(path).ends_with(".json") ? ExportFormat::Json : ExportFormat::Csv;
}

std::vector<ExportedPrice> LatestPrices(const std::string& offerId, const std::vector<PriceEntry>& entries)
{
    std::vector<ExportedPrice> prices;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PriceEntry& entry = entries[i];
        // Entries come grouped by region, oldest first, so each region's newest is the last of its
        // run. For regions 1, 1, 3, indexes 1 and 2 are kept.
        if (i + 1 < entries.size() && entries[i + 1].region == entry.region)
            continue;  // not the region's newest
        prices.push_back({offerId, entry.name, entry.region, entry.amount, entry.value, EntryYuan(entry),
            entry.rate.text, entry.lastSeen});
    }
    return prices;
}

std::string WriteExportCsv(const std::vector<ExportedPrice>& prices)
{
    std::string csv = "\xEF\xBB\xBF";
    for (const char* column : kColumns)
        csv.append(column).append(",");
    // Turns the trailing comma into CR, so each line ends in CR LF.
    csv.back() = '\r';
    csv += '\n';
    for (const ExportedPrice& price : prices) {
        for (const std::string& field : CsvFields(price))
            csv.append(CsvField(field)).append(",");
        csv.back() = '\r';
        csv += '\n';
    }
    return csv;
}

std::string WriteExportJson(const std::vector<ExportedPrice>& prices)
{
    std::string json = "[";
    for (const ExportedPrice& price : prices) {
        const std::vector<std::string> fields = CsvFields(price);
        // Amount and rate are written as JSON numbers. Yuan is written as its decimal text without
        // quotes. The string fields reuse CsvFields' UTF-8 texts.
        const std::string values[] = {JsonString(fields[0]), JsonString(fields[1]), JsonString(fields[2]),
            JsonString(fields[3]), JsonNumber(price.value), price.yuan ? price.yuan->ToText() : "null",
            JsonNumber(ReadDouble(price.rate)), JsonString(fields[7])};
        // The size is 1 only before the first object, so only the later objects are preceded by a
        // comma.
        json += json.size() == 1 ? "\n  {" : ",\n  {";
        for (std::size_t i = 0; i < std::size(kColumns); ++i)
            json.append(i ? ", " : "").append(JsonString(kColumns[i])).append(": ").append(values[i]);
        json += "}";
    }
    // An empty list gives "[]" and a newline.
    return json + (prices.empty() ? "]\n" : "\n]\n");
}

bool ExportLatestPrices(
    PriceStore& store, const std::vector<std::string>& offerIds, const std::string& path, std::string& error)
{
    std::vector<ExportedPrice> prices;
    std::vector<PriceEntry> entries;
    for (const std::string& offerId : offerIds) {
        // A failed read of any offer abandons the whole export, and the file is left untouched.
        if (!store.History(offerId, entries, error))
            return false;
        const std::vector<ExportedPrice> latest = LatestPrices(offerId, entries);
        prices.insert(prices.end(), latest.begin(), latest.end());
    }
    const std::string bytes =
        ExportFormatForPath(path) == ExportFormat::Json ? WriteExportJson(prices) : WriteExportCsv(prices);
    // The file is only written once every offer has been read, so it is replaced in one step.
    if (!ReplaceFileBytes(path, bytes)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace pricorne
