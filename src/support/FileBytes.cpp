#include "support/FileBytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

namespace pricorne {

namespace {

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) { }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }

    int Get() const { return fd_; }
    bool Close()
    {
        const bool ok = fd_ < 0 || ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

// The C library's text for the current errno, after `what` failed.
std::string SystemError(const char* what) { return std::string(what) + ": " + std::generic_category().message(errno); }

constexpr const char* kLinkRefused = "a symbolic link, not followed";

// Why a file with this status is not one the program reads; empty for a
// regular file of at most `maxBytes`.
std::string RefusalOf(const struct stat& info, std::size_t maxBytes)
{
    if (S_ISLNK(info.st_mode))
        return kLinkRefused;
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return TooLargeReason(maxBytes);
    return {};
}

// Reads what is left of the open file, at most maxBytes; false with `error`
// when it cannot be read or holds more. The room grows with what is read,
// from the size the file claims, never past the cap.
bool ReadUpTo(int fd, std::size_t sizeHint, std::size_t maxBytes, std::string& content, std::string& error)
{
    content.clear();
    content.reserve(std::min(sizeHint, maxBytes) + 1);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = SystemError("cannot read the file");
            return false;
        }
        if (n == 0)
            return true;
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = TooLargeReason(maxBytes);
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;  // a write that takes nothing has no room left
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr std::string_view kTemporaryMark = ".tmp";

// A name beside `path` that no other writer in this or another process uses.
std::string TemporaryNameFor(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + std::string(kTemporaryMark) + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that wrote a temporary file of TemporaryNameFor's form, or 0
// for a name of another form.
pid_t WriterOfTemporaryName(std::string_view name)
{
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0)
        return 0;
    const std::string_view rest = name.substr(mark + kTemporaryMark.size());
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || !AllDigits(rest.substr(0, dot)) || !AllDigits(rest.substr(dot + 1)))
        return 0;
    const long long pid = std::stoll(std::string(rest.substr(0, dot)));
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

std::string TooLargeReason(std::size_t maxBytes) { return "larger than " + std::to_string(maxBytes) + " bytes"; }

int OpenRegularFile(const std::string& path, int flags, Links links, std::string& error, mode_t mode)
{
    const int linkFlag = links == Links::Refuse ? O_NOFOLLOW : 0;
    const int fd = ::open(path.c_str(), flags | linkFlag | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        const int why = errno;
        if (why == ELOOP && links == Links::Refuse)
            error = kLinkRefused;
        else if (why == EISDIR || why == ENXIO)  // a folder; a FIFO without a reader
            error = "not a regular file";
        else
            error = SystemError("cannot open the file");
        errno = why;
        return -1;
    }
    struct stat info { };
    std::string refusal;
    if (::fstat(fd, &info) != 0)
        refusal = SystemError("cannot look at the file");
    else if (!S_ISREG(info.st_mode))
        refusal = "not a regular file";
    else if (const int status = ::fcntl(fd, F_GETFL); status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        refusal = SystemError("cannot make the file blocking");
    if (!refusal.empty()) {
        error = std::move(refusal);
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes, std::string& error)
{
    FileDescriptor file(OpenRegularFile(path, O_RDONLY, Links::Follow, error));
    struct stat info { };
    if (file.Get() < 0)
        return false;
    if (::fstat(file.Get(), &info) != 0) {
        error = SystemError("cannot look at the file");
        return false;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        error = TooLargeReason(maxBytes);
        return false;
    }
    std::string content;
    if (!ReadUpTo(file.Get(), static_cast<std::size_t>(info.st_size), maxBytes, content, error))
        return false;
    bytes = std::move(content);
    return true;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes)
{
    std::string ignored;
    return ReadFileBytes(path, bytes, maxBytes, ignored);
}

OwnFileRead ReadOwnFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& error)
{
    // The name is looked at before anything opens it: opening a FIFO could
    // wait for a writer, and opening a device can have effects of its own.
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return OwnFileRead::Missing;
        error = SystemError("cannot look at the file");
        return OwnFileRead::Refused;
    }
    if (error = RefusalOf(info, maxBytes); !error.empty())
        return OwnFileRead::Refused;
    // Something else may take the name meanwhile: the open neither follows a
    // link nor waits, and what it opened is checked again.
    FileDescriptor file(OpenRegularFile(path, O_RDONLY, Links::Refuse, error));
    if (file.Get() < 0)
        return errno == ENOENT ? OwnFileRead::Missing : OwnFileRead::Refused;
    if (::fstat(file.Get(), &info) != 0) {
        error = SystemError("cannot look at the file");
        return OwnFileRead::Refused;
    }
    if (error = RefusalOf(info, maxBytes); !error.empty())
        return OwnFileRead::Refused;
    std::string content;
    if (!ReadUpTo(file.Get(), static_cast<std::size_t>(info.st_size), maxBytes, content, error))
        return OwnFileRead::Refused;
    bytes = std::move(content);
    return OwnFileRead::Read;
}

int RemoveStaleTemporaryFiles(const std::string& folder)
{
    std::error_code error;
    int removed = 0;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const pid_t writer = WriterOfTemporaryName(name);
        if (writer == 0 || ::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        struct stat info { };
        const std::string path = entry->path().string();
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes)
{
    std::string ignored;
    return ReplaceFileBytes(path, bytes, ignored);
}

bool ReplaceFileBytes(const std::string& path, std::string_view bytes, std::string& error)
{
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    // The name itself is looked at: a link is replaced by nothing, nor is
    // its target's mode copied.
    struct stat existing { };
    const bool exists = ::lstat(path.c_str(), &existing) == 0;
    if (exists) {
        if (std::string refusal = RefusalOf(existing, static_cast<std::size_t>(-1)); !refusal.empty()) {
            error = std::move(refusal);
            return false;
        }
    }

    // O_EXCL creates a new regular file, through no link.
    const std::string temporary = TemporaryNameFor(path);
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.Get() < 0) {
        error = SystemError("cannot create a file in its folder");
        return false;
    }
    const char* failedStep = nullptr;
    if (!WriteAll(file.Get(), bytes))
        failedStep = "cannot write the new file";
    else if (exists && ::fchmod(file.Get(), existing.st_mode & 07777) != 0)
        failedStep = "cannot give the new file the old one's permissions";
    else if (::fsync(file.Get()) != 0)
        failedStep = "cannot flush the new file to disk";
    else if (!file.Close())
        failedStep = "cannot close the new file";
    else if (::rename(temporary.c_str(), path.c_str()) != 0)
        failedStep = "cannot put the new file in place";
    if (failedStep) {
        error = SystemError(failedStep);
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0)
        ::fsync(folder.Get());
    return true;
}

}  // namespace pricorne
