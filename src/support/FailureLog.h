#pragma once
// The program's log of failed requests: one line per failure, saying which
// service on which host failed and why, appended to "pricorne.log" in the
// data folder. The file never grows past kMaxBytes: the line that would take
// it further first moves it aside to "pricorne.log.1" (replacing the one kept
// there) and starts a new one. When it cannot be moved aside (a folder of
// that name, say) the file starts over in place, its first line saying why. The log can also echo every line to stderr,
// as pricorne-cli
// --verbose does.
//
// The user sees no more than before: message texts stay as they are, and a
// log that cannot be written is simply not written.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace pricorne {

// Why a request failed.
enum class FailureKind {
    NameLookup,  // the host name did not resolve
    ConnectionRefused,  // nothing accepted the connection
    Tls,  // TLS handshake or certificate not trusted
    TimedOut,  // connect, stall or total time-out
    HttpStatus,  // the server answered with an error status (400 and up)
    BodyTooLarge,  // the answer exceeded the size the request accepts
    HeadersTooLarge,  // the answer's headers exceeded the size the request accepts
    BadGzip,  // the body is not a complete gzip stream
    ConnectionLost,  // the connection closed or broke during the exchange
    Aborted,  // the program cancelled the request
    Other,  // anything else; the detail says what
};

// The kind as the log writes it: "name lookup", "connection refused", ...
std::string_view FailureKindName(FailureKind kind);

class FailureLog {
public:
    static constexpr std::uintmax_t kMaxBytes = 1024 * 1024;
    static constexpr const char* kFileName = "pricorne.log";
    static constexpr const char* kRotatedFileName = "pricorne.log.1";

    // The process's log, which LogFailure writes to.
    static FailureLog& Shared();

    // The folder the log file goes to; empty text (the start) writes no file.
    // The file is created with the first line, not before.
    void SetFolder(std::string folder);
    // True: every line also goes to stderr.
    void SetEcho(bool toStderr);

    // Appends "TIME SERVICE HOST: KIND: DETAIL" (local time, to the second).
    // The texts are program text (GBK); the file is UTF-8, and line breaks
    // in them become blanks. Safe to call from any thread.
    void Record(std::string_view service, std::string_view host, FailureKind kind, std::string_view detail);

    // The line Record writes, without its time and line end.
    static std::string FormatEntry(
        std::string_view service, std::string_view host, FailureKind kind, std::string_view detail);

private:
    void AppendToFile(const std::string& line);
    // Makes room for `line` in the file open as `fd` by moving it aside, or,
    // when that fails, by starting it over; the descriptor to write to, or -1.
    int Rotate(int fd, const std::string& path);

    std::mutex mutex_;
    std::string folder_;
    bool echo_ = false;
};

// FailureLog::Shared().Record(...), for any part of the program.
void LogFailure(std::string_view service, std::string_view host, FailureKind kind, std::string_view detail);

}  // namespace pricorne
