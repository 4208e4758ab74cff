/*
 * Each record line is built in full and then written while holding the mutex, so lines from
 * different threads never interleave. Write flushes at once, while Append leaves the line in the
 * stream's buffer.
 */
#include "cli/CliRecordWriter.h"

#include "support/TextEncoding.h"

namespace pricorne {

std::string CliRecordWriter::EscapeField(std::string_view utf8)
{
    std::string escaped;
    escaped.reserve(utf8.size());
    // Escaping works byte by byte. The bytes of a multibyte UTF-8 sequence are never these ASCII
    // values, so they pass through unchanged.
    for (const char c : utf8) {
        switch (c) {
        // The backslash must be escaped too, or a literal backslash followed by "t" would read
        // back as a tab.
        case '\\':
            escaped += "\\\\";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string CliRecordWriter::RecordLine(std::string_view name, const std::vector<std::string>& gbkFields)
{
    std::string line(name);
    for (const std::string& field : gbkFields)
        line.append("\t").append(EscapeField(AnsiToUtf8(field)));
    return line + "\n";
}

void CliRecordWriter::Write(std::string_view name, const std::vector<std::string>& gbkFields)
{
    Put(name, gbkFields, true);
}

void CliRecordWriter::Append(std::string_view name, const std::vector<std::string>& gbkFields)
{
    Put(name, gbkFields, false);
}

void CliRecordWriter::Put(std::string_view name, const std::vector<std::string>& gbkFields, bool flush)
{
    // The line is built before the lock is taken, so the lock covers only the write.
    const std::string line = RecordLine(name, gbkFields);
    const std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), out_);
    if (flush)
        std::fflush(out_);
}

}  // namespace pricorne
