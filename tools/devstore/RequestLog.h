#pragma once
// The record of every request the stand-in store receives, for tests that
// check what a client sent. Each entry is a line "#CONNECTION METHOD TARGET",
// the header lines exactly as received (in their order), and an empty line;
// the file is flushed after every entry.

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace pricorne::devstore {

class RequestLog {
public:
    RequestLog() = default;
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;
    ~RequestLog();

    bool Open(const std::string& path);

    // head: the raw request line and header lines, CR LF separated, as read
    // from the connection. Does nothing when no file is open.
    void Record(int connection, std::string_view method, std::string_view target, std::string_view head);

private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

}  // namespace pricorne::devstore
