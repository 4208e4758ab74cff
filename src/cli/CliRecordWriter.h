#pragma once
// Writes pricorne-cli's output records: one line per record, fields separated
// by a tab, program text (GBK) turned into UTF-8, and in every field a
// backslash, tab, line feed and carriage return written as \\, \t, \n, \r so
// that a record is always one line. Records are written whole, whichever
// thread writes them.

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pricorne {

class CliRecordWriter {
public:
    explicit CliRecordWriter(std::FILE* out) : out_(out) { }

    // A field of UTF-8 text with its four special characters escaped.
    static std::string EscapeField(std::string_view utf8);
    // The line of one record: the name, then each GBK field in UTF-8.
    static std::string RecordLine(std::string_view name, const std::vector<std::string>& gbkFields);

    // A record of an event, flushed at once so that it shows as it happens.
    void Write(std::string_view name, const std::vector<std::string>& gbkFields);
    // A record of the final snapshot: buffered, flushed with the output at
    // the end of the run, so a list of thousands of rows costs few writes.
    void Append(std::string_view name, const std::vector<std::string>& gbkFields);

private:
    void Put(std::string_view name, const std::vector<std::string>& gbkFields, bool flush);

    std::FILE* out_;
    std::mutex mutex_;
};

}  // namespace pricorne
