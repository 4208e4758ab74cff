/*
 * Starts the devstore binary with posix_spawn and reads its standard output through a pipe until
 * the ready line. The HTTPS host, the HTTP host and the CA file path are taken from that line. A
 * temporary folder holds the certificate folder and the request log; the destructor stops the
 * process and deletes the folder. ReadLog rereads the log file on each call, and ParseRequestLog
 * splits it into requests. SetPriceLevel and AwaitIdleClosed call the store's control paths over
 * plain HTTP.
 */
#include "DevStoreProcess.h"

#include "support/FileBytes.h"
#include "support/HttpRequest.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

// The child gets this process's environment as it stands at spawn time.
extern char** environ;

namespace pricorne::testkit {

namespace {

constexpr int kReadyTimeoutMs = 120000;  // a large catalogue and new keys take a while on a busy machine
constexpr const char* kReadyPrefix = "pricorne-devstore ready ";

// mkdtemp replaces the X's in place and creates the folder; on failure the constructor gets empty
// text and stops, so IsRunning stays false. An unset or empty TMPDIR falls back to /tmp.
std::string MakeFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pricorne-devstore-test-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// The ready line, or empty text when the process ends or stays silent too long.
std::string ReadReadyLine(int fd)
{
    // Reads a byte at a time. Each 200 ms poll lets the deadline be checked while the store is
    // silent. A read returning 0 or an error means the store ended, and the result is empty text.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 200) <= 0)
            continue;
        char byte = 0;
        if (::read(fd, &byte, 1) != 1)
            return {};
        if (byte == '\n')
            return line;
        line += byte;
    }
    return {};
}

// The value of "name=" in the ready line.
std::string Field(const std::string& line, const std::string& name)
{
    const std::size_t at = line.find(" " + name + "=");
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + name.size() + 2;
    const std::size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

DevStoreProcess::DevStoreProcess(std::vector<std::string> extraArgs)
{
    folder_ = MakeFolder();
    if (folder_.empty())
        return;
    logFile_ = folder_ + "/requests.log";
    // Port 0 lets the devstore pick free ports, which it reports in the ready line.
    std::vector<std::string> args = {PRICORNE_DEVSTORE_BINARY, "--https-port", "0", "--http-port", "0", "--cert-dir",
        folder_ + "/certs", "--log", logFile_};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must outlive posix_spawn.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // O_CLOEXEC closes both pipe ends in the child on exec; only the copy made by dup2 on its
    // standard output stays open there.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return;
    }
    // pid_ is set before the ready line is read, so Stop can end a store that never announces
    // itself.
    pid_ = pid;
    const std::string line = ReadReadyLine(pipeFds[0]);
    ::close(pipeFds[0]);
    // rfind at position 0 is a starts-with test.
    if (line.rfind(kReadyPrefix, 0) != 0) {
        Stop();
        return;
    }
    // A ready line without an https field leaves httpsHost_ empty, and IsRunning then reports
    // false.
    httpsHost_ = Field(line, "https");
    httpHost_ = Field(line, "http");
    caFile_ = Field(line, "ca");
}

DevStoreProcess::~DevStoreProcess()
{
    Stop();
    if (!folder_.empty()) {
        // The error_code overload keeps remove_all from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

void DevStoreProcess::Stop()
{
    // exited_ makes Stop a no-op after the first call or after IsRunning has reaped the store,
    // since a pid can be waited for only once.
    if (pid_ <= 0 || exited_)
        return;
    ::kill(pid_, SIGTERM);
    // 300 checks 100 ms apart; after that, SIGKILL and a blocking wait.
    for (int waited = 0; waited < 300; ++waited) {  // up to 30 s for a clean end
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            exited_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    exited_ = true;
}

bool DevStoreProcess::IsRunning() const
{
    if (pid_ <= 0 || exited_ || httpsHost_.empty())
        return false;
    // exited_ is mutable so that this const check can record a reap it made.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
        exited_ = true;
    return !exited_;
}

std::string DevStoreProcess::HttpsHost() const { return httpsHost_; }
std::string DevStoreProcess::HttpHost() const { return httpHost_; }
std::string DevStoreProcess::CaFile() const { return caFile_; }

// setenv with overwrite 1 replaces earlier values for this process and for any child started after
// it.
void DevStoreProcess::PointProgramHere(const std::string& dataFolder) const
{
    ::setenv("PRICORNE_STORE_API_HOST", httpsHost_.c_str(), 1);
    ::setenv("PRICORNE_STORE_WEB_HOST", httpsHost_.c_str(), 1);
    ::setenv("PRICORNE_MAKER_HOST", httpsHost_.c_str(), 1);
    ::setenv("PRICORNE_RATES_HOST", httpHost_.c_str(), 1);
    ::setenv("PRICORNE_CA_FILE", caFile_.c_str(), 1);
    ::setenv("PRICORNE_DATA_DIR", dataFolder.c_str(), 1);
}

std::vector<LoggedRequest> DevStoreProcess::ReadLog() const
{
    std::string text;
    ReadFileBytes(logFile_, text);
    return ParseRequestLog(text);
}

std::vector<LoggedRequest> DevStoreProcess::ReadLog(std::string_view targetPrefix) const
{
    std::vector<LoggedRequest> found;
    // Moves out of the temporary vector that the full ReadLog returns.
    for (LoggedRequest& request : ReadLog())
        if (request.target.starts_with(targetPrefix))
            found.push_back(std::move(request));
    return found;
}

std::vector<LoggedRequest> ParseRequestLog(const std::string& text)
{
    // A block starts with a line "#N METHOD TARGET", continues with "Name: value" lines and ends
    // at a blank line. For example, "#3 GET /a b" gives connection 3, method GET and target "/a
    // b", since the target is everything after the second space.
    std::vector<LoggedRequest> requests;
    std::istringstream lines(text);
    std::string line;
    LoggedRequest* current = nullptr;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            current = nullptr;
        } else if (!current && line[0] == '#') {
            const std::size_t first = line.find(' ');
            const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
            // A start line with fewer than two spaces is skipped, and with current still null the
            // header lines after it are dropped too.
            if (second == std::string::npos)
                continue;
            requests.push_back(
                {std::atoi(line.c_str() + 1), line.substr(first + 1, second - first - 1), line.substr(second + 1), {}});
            current = &requests.back();
        } else if (current) {
            const std::size_t colon = line.find(':');
            // A line without a colon becomes a header named by the whole line, with an empty
            // value; only leading spaces and tabs are stripped from a value.
            std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            current->headers.emplace_back(line.substr(0, colon), value);
        }
    }
    return requests;
}

bool DevStoreProcess::SetPriceLevel(int percent, const std::string& offerId) const
{
    HttpRequest request;
    request.Open("GET", "http://" + httpHost_ + "/devstore/price-level?percent=" + std::to_string(percent) +
                            (offerId.empty() ? "" : "&offer=" + offerId));
    request.Send();
    // Only status 200 counts as agreement.
    return request.Status() == 200;
}

// Each pass sends a fresh request before checking the deadline, so at least one answer is always
// looked at. A body that is not a number reads as 0.
bool DevStoreProcess::AwaitIdleClosed(int count) const
{
    constexpr auto kLongest = std::chrono::seconds(60);
    constexpr auto kPollInterval = std::chrono::milliseconds(50);
    const auto deadline = std::chrono::steady_clock::now() + kLongest;
    for (;;) {
        HttpRequest request;
        request.Open("GET", "http://" + httpHost_ + "/devstore/idle-closed");
        request.Send();
        if (request.Status() == 200 && std::atoi(request.ResponseBody().c_str()) >= count)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace pricorne::testkit
