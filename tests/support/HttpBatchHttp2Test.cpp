// HttpBatch against a server that speaks HTTP/2 (nghttpd, with the stand-in
// store's certificate): the requests share one connection.

#include "support/HttpBatch.h"

#include "DevStoreProcess.h"
#include "ScopedEnvironment.h"
#include "TestFolder.h"
#include "support/FileBytes.h"
#include "support/HttpRequest.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Starts an HTTP/2 server over TLS on a free loopback port, serves eighteen small files from it,
// and sends them all as one HttpBatch. A DevStoreProcess supplies the certificate folder
// (server-key.pem, server.pem) and the CA file, which is exported through PRICORNE_CA_FILE so the
// client trusts the server. Http2Server spawns the process with the test's own environ, sends its
// output to a log file, waits until the port accepts connections, and stops it on destruction.
// After the batch, the test parses that log to check that every request arrived on one session.
extern char** environ;

namespace pricorne {
namespace {

using testkit::DevStoreProcess;
using testkit::ScopedEnvironment;
namespace fs = std::filesystem;

// The constructor polls every 50 ms, so 60000 ms allows about 1200 connection attempts before it
// gives up.
constexpr int kReadyTimeoutMs = 60000;

// A port on the loopback that was free a moment ago.
int FreeLoopbackPort()
{
    // Binding to port 0 lets the kernel pick an unused port, which getsockname reads back. The
    // socket is closed before returning, so another process could take the port before the server
    // binds it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// nghttpd serving a folder over TLS on a loopback port, its verbose output
// in a file; stopped on destruction.
class Http2Server {
public:
    // port_ is chosen in the initializer list because the command line built below needs it.
    Http2Server(const fs::path& documents, const fs::path& certFolder, const fs::path& logFile)
        : port_(FreeLoopbackPort()),
          logFile_(logFile)
    {
        // Verbose mode makes the server write the per-session recv lines that SessionsOfRequests
        // parses; the port, key and certificate come last, as positional arguments.
        std::vector<std::string> args = {PRICORNE_NGHTTPD_BINARY, "-a", "127.0.0.1", "-d", documents.string(), "-v",
            std::to_string(port_), (certFolder / "server-key.pem").string(), (certFolder / "server.pem").string()};
        // posix_spawn takes mutable char pointers ending in nullptr; they point into args, which
        // must outlive the spawn call.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // stdout is opened onto the truncated log first, and only then is stderr duplicated from
        // it, so both streams write to one file.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // A failed spawn sets pid_ to -1. That skips the wait loop, makes IsRunning false and
        // turns the destructor into a no-op.
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
        // If the deadline passes, the constructor still returns; IsRunning then reports false
        // because it probes the port again.
        while (pid_ > 0 && !Accepts(port_) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Sends SIGTERM and blocks in waitpid, so the child is reaped before the server object is
    // gone.
    ~Http2Server()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    Http2Server(const Http2Server&) = delete;
    Http2Server& operator=(const Http2Server&) = delete;

    bool IsRunning() const { return pid_ > 0 && Accepts(port_); }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

    // The session (connection) number of every request for a path starting
    // with `prefix` the server has logged so far, in the order received.
    std::vector<std::string> SessionsOfRequests(const std::string& prefix) const
    {
        std::string text;
        ReadFileBytes(logFile_.string(), text);
        std::vector<std::string> sessions;
        // Matches lines like "[id=N] [...] recv (stream_id=S) :path: /r3"; capture 1 is the
        // session id N. The prefix is inserted as regex text, so "/r" matches /r0 through /r17.
        const std::regex request("\\[id=(\\d+)\\] \\[[^\\]]*\\] recv \\(stream_id=\\d+\\) :path: " + prefix);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), request); it != std::sregex_iterator(); ++it)
            sessions.push_back((*it)[1]);
        return sessions;
    }

private:
    pid_t pid_ = -1;
    int port_;
    fs::path logFile_;
};

// File rN holds "answer N", so each body shows whether its request got its own file rather than
// another's.
TEST(HttpBatchHttp2, EighteenRequestsShareOneConnection)
{
    // The stand-in store only makes the certificate, for 127.0.0.1.
    DevStoreProcess certificates({"--offers", "1"});
    ASSERT_TRUE(certificates.IsRunning());
    testkit::TestFolder folder("pricorne-http2");
    fs::create_directories(folder.Path() / "docs");
    for (int i = 0; i < 18; ++i)
        ASSERT_TRUE(ReplaceFileBytes(
            (folder.Path() / "docs" / ("r" + std::to_string(i))).string(), "answer " + std::to_string(i)));
    Http2Server server(
        folder.Path() / "docs", fs::path(certificates.CaFile()).parent_path(), folder.Path() / "nghttpd.log");
    ASSERT_TRUE(server.IsRunning());
    // This must be set before the batch runs, or the client would not trust the server's
    // certificate.
    ScopedEnvironment caFile("PRICORNE_CA_FILE", certificates.CaFile());

    // requests owns the objects and batch holds raw pointers to them; the pointers stay valid as
    // the vector grows because the heap objects never move.
    std::vector<std::unique_ptr<HttpRequest>> requests;
    std::vector<HttpRequest*> batch;
    for (int i = 0; i < 18; ++i) {
        requests.push_back(std::make_unique<HttpRequest>());
        requests.back()->Open("GET", "https://" + server.Host() + "/r" + std::to_string(i));
        batch.push_back(requests.back().get());
    }
    HttpBatch().SendAll(batch);

    for (int i = 0; i < 18; ++i) {
        const HttpRequest& request = *requests[static_cast<std::size_t>(i)];
        EXPECT_EQ(request.Status(), 200) << i << " " << request.LastError();
        EXPECT_EQ(request.ResponseBody(), "answer " + std::to_string(i));
    }
    const std::vector<std::string> sessions = server.SessionsOfRequests("/r");
    // Eighteen matches means each request was logged once. A set of size one means all of them
    // carried the same session id, so they shared one connection.
    EXPECT_EQ(sessions.size(), 18u);
    EXPECT_EQ(std::set<std::string>(sessions.begin(), sessions.end()).size(), 1u);
}

}  // namespace
}  // namespace pricorne
