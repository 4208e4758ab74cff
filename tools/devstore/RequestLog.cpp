/*
 * Appends one text entry per request to the file Open created; Record builds the entry without
 * holding the lock, then writes and flushes it under mutex_, so entries from concurrent
 * connections stay whole.
 */
#include "RequestLog.h"

namespace pricorne::devstore {

RequestLog::~RequestLog()
{
    if (file_)
        std::fclose(file_);
}

bool RequestLog::Open(const std::string& path)
{
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
}

void RequestLog::Record(int connection, std::string_view method, std::string_view target, std::string_view head)
{
    if (!file_)
        return;
    std::string entry = "#" + std::to_string(connection) + " " + std::string(method) + " " + std::string(target) + "\n";
    // Skip the request line; copy every non-empty header line without its line end.
    std::size_t start = head.find('\n');
    // Each pass takes the text up to the next LF and drops a trailing CR, stopping at the blank
    // line that ends the head; for "GET / HTTP/1.1\r\nHost: a\r\n\r\n" only "Host: a" is copied.
    while (start != std::string_view::npos && start + 1 < head.size()) {
        const std::size_t end = head.find('\n', start + 1);
        std::string_view line =
            head.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            break;
        entry.append(line);
        entry += '\n';
        start = end;
    }
    entry += '\n';
    const std::lock_guard<std::mutex> guard(mutex_);
    std::fwrite(entry.data(), 1, entry.size(), file_);
    std::fflush(file_);
}

}  // namespace pricorne::devstore
