#include "support/FailureLog.h"

#include "support/FileBytes.h"
#include "support/TextEncoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace pricorne {

namespace {

// A detail longer than this is cut: a line stays readable, and no one entry
// can fill the file.
constexpr std::size_t kMaxDetailBytes = 2048;

// Program text as one UTF-8 line: line breaks and other control bytes
// become blanks.
std::string OneLine(std::string_view text)
{
    std::string utf8 = AnsiToUtf8(text);
    for (char& c : utf8) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return utf8;
}

std::string LocalTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Opens the log for appending, never through a symbolic link, never
// waiting on a FIFO, and only when it is a regular file; -1 otherwise.
int OpenForAppend(const std::string& path)
{
    std::string ignored;
    return OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, Links::Refuse, ignored, 0600);
}

std::uintmax_t SizeOf(int fd)
{
    struct stat info { };
    return ::fstat(fd, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
}

}  // namespace

std::string_view FailureKindName(FailureKind kind)
{
    switch (kind) {
    case FailureKind::NameLookup:
        return "name lookup";
    case FailureKind::ConnectionRefused:
        return "connection refused";
    case FailureKind::Tls:
        return "TLS/certificate";
    case FailureKind::TimedOut:
        return "time-out";
    case FailureKind::HttpStatus:
        return "HTTP status";
    case FailureKind::BodyTooLarge:
        return "body too large";
    case FailureKind::HeadersTooLarge:
        return "headers too large";
    case FailureKind::BadGzip:
        return "bad gzip";
    case FailureKind::ConnectionLost:
        return "connection lost";
    case FailureKind::Aborted:
        return "aborted";
    case FailureKind::Other:
        break;
    }
    return "other";
}

FailureLog& FailureLog::Shared()
{
    static FailureLog log;
    return log;
}

void FailureLog::SetFolder(std::string folder)
{
    const std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
}

void FailureLog::SetEcho(bool toStderr)
{
    const std::lock_guard lock(mutex_);
    echo_ = toStderr;
}

std::string FailureLog::FormatEntry(
    std::string_view service, std::string_view host, FailureKind kind, std::string_view detail)
{
    std::string line = OneLine(service.empty() ? std::string_view("request") : service);
    line += ' ';
    line += OneLine(host.empty() ? std::string_view("-") : host);
    line += ": ";
    line += FailureKindName(kind);
    if (!detail.empty()) {
        line += ": ";
        line += OneLine(detail.substr(0, kMaxDetailBytes));
    }
    return line;
}

void FailureLog::Record(std::string_view service, std::string_view host, FailureKind kind, std::string_view detail)
{
    const std::string line = LocalTimeNow() + " " + FormatEntry(service, host, kind, detail) + "\n";
    const std::lock_guard lock(mutex_);
    if (echo_) {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
    if (!folder_.empty())
        AppendToFile(line);
}

void FailureLog::AppendToFile(const std::string& line)
{
    const std::string path = folder_ + "/" + kFileName;
    int fd = OpenForAppend(path);
    if (fd < 0)
        return;
    const std::uintmax_t size = SizeOf(fd);
    if (size > 0 && size + line.size() > kMaxBytes) {
        fd = Rotate(fd, path);
        if (fd < 0)
            return;
    }
    // One write per line: with O_APPEND, lines of two processes never mix.
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;  // a full disk loses the line, nothing more
    ::close(fd);
}

int FailureLog::Rotate(int fd, const std::string& path)
{
    const std::string rotated = folder_ + "/" + kRotatedFileName;
    if (::rename(path.c_str(), rotated.c_str()) == 0) {
        ::close(fd);
        return OpenForAppend(path);
    }
    // The file cannot be moved aside: it starts over where it is, rather
    // than stop taking lines.
    const std::string why = std::generic_category().message(errno);
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    const std::string note =
        LocalTimeNow() + " " +
        FormatEntry("log", "-", FailureKind::Other,
            "cannot move the full log aside to " + rotated + " (" + why + "); the log starts over in place") +
        "\n";
    const ssize_t written = ::write(fd, note.data(), note.size());
    (void)written;
    return fd;
}

void LogFailure(std::string_view service, std::string_view host, FailureKind kind, std::string_view detail)
{
    FailureLog::Shared().Record(service, host, kind, detail);
}

}  // namespace pricorne
