/*
 * Parses text in one forward pass and turns anything unexpected into an empty optional rather than
 * a partial result. ReadCsv builds each field character by character, moves it into the current
 * record at a comma, and closes the record at CR LF. FlatJsonReader keeps the text and a cursor,
 * pos_, that only ever moves forward. ReadArray walks the array's structure by calling Take for
 * punctuation, ReadString for keys and ReadValue for values, and each of these skips blanks first.
 * Because the cursor is never reset, a second ReadArray on the same reader starts where the first
 * one stopped.
 */
#pragma once
// Reads back the price exports for tests and fuzzing: RFC 4180 CSV into
// records of fields, and a JSON array of flat objects (strings, numbers,
// null) into records of key and value text. Strict: anything the writers
// never produce makes the read fail.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pricorne::testkit {

using CsvRecords = std::vector<std::vector<std::string>>;

// Records of CR LF-ended lines; quoted fields may hold commas, quotes
// (doubled) and line breaks.
inline std::optional<CsvRecords> ReadCsv(std::string_view text)
{
    CsvRecords records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        // A quote only opens a field when it is the field's first character. After the closing
        // quote, only a comma or CR LF may follow, so "a"b makes the read fail.
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size())
                    return std::nullopt;
                if (text[i] == '"') {
                    // A doubled quote stands for one quote, so "a""b" reads as a"b. A single quote
                    // ends the field.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            // An unquoted field runs up to a comma or CR. A bare quote or LF inside it makes the
            // read fail.
            while (i < text.size() && text[i] != ',' && text[i] != '\r') {
                if (text[i] == '"' || text[i] == '\n')
                    return std::nullopt;
                field += text[i++];
            }
        }
        if (i < text.size() && text[i] == ',') {
            record.push_back(std::move(field));
            // The field was moved from, which leaves its contents unspecified, so it is cleared
            // before the next field is built.
            field.clear();
            ++i;
        } else if (text.substr(i, 2) == "\r\n") {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    // Empty text gives zero records.
    return records;
}

// A JSON value as text: a string unescaped, a number or null as written.
using JsonRecord = std::map<std::string, std::string>;

class FlatJsonReader {
public:
    explicit FlatJsonReader(std::string_view text) : text_(text) { }

    std::optional<std::vector<JsonRecord>> ReadArray()
    {
        std::vector<JsonRecord> records;
        if (!Take('['))
            return std::nullopt;
        // An empty array is accepted only when nothing but blanks follows it.
        if (Take(']'))
            return AtEnd() ? std::optional(records) : std::nullopt;
        do {
            JsonRecord record;
            // An empty object fails, because ReadString needs an opening quote where the first key
            // should be.
            if (!Take('{'))
                return std::nullopt;
            do {
                std::string key, value;
                // emplace returns false in .second for a key the object already has, so a
                // duplicate key fails the whole read.
                if (!ReadString(key) || !Take(':') || !ReadValue(value) || !record.emplace(key, value).second)
                    return std::nullopt;
            } while (Take(','));
            if (!Take('}'))
                return std::nullopt;
            records.push_back(std::move(record));
        } while (Take(','));
        if (!Take(']') || !AtEnd())
            return std::nullopt;
        return records;
    }

private:
    void SkipBlanks()
    {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
            ++pos_;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return pos_ == text_.size();
    }
    // Blanks are skipped even when the character does not match, so a failed Take still moves pos_
    // past them.
    bool Take(char c)
    {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool ReadString(std::string& out)
    {
        if (!Take('"'))
            return false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"')
                return true;
            // Raw bytes below 0x20 are rejected; they are only accepted inside a string when
            // escaped.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size())
                return false;
            const char e = text_[pos_++];
            if (e == '"' || e == '\\' || e == '/') {
                out += e;
            } else if (e == 'u' && pos_ + 4 <= text_.size()) {
                const long code = std::strtol(std::string(text_.substr(pos_, 4)).c_str(), nullptr, 16);
                if (code >= 0x80)
                    return false;  // the writers escape control characters only
                out += static_cast<char>(code);
                pos_ += 4;
            } else {
                return false;
            }
        }
        // Reaching the end of the text before the closing quote fails the read.
        return false;
    }
    bool ReadValue(std::string& out)
    {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == '"')
            return ReadString(out);
        // An unquoted value is any run of these characters, such as -1.5e3 or null, and it is kept
        // as text. true and false begin with letters outside the set, so they give an empty run
        // and fail.
        while (
            pos_ < text_.size() && std::string_view("0123456789.-+eEnul").find(text_[pos_]) != std::string_view::npos)
            out += text_[pos_++];
        return !out.empty();
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace pricorne::testkit
