#include "LoopbackServer.h"

#include "RequestLog.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace pricorne::devstore {

namespace {

constexpr int kMaxRequestsPerConnection = 1000;
// How long a new connection may take to send its first request.
constexpr int kFirstRequestSeconds = 15;
constexpr int kWorkerThreads = 64;  // stalled answers hold a thread each

thread_local ConnectionStream* tCurrentConnection = nullptr;

// Time-outs for a client's socket, and no Nagle delay: answers go out as
// soon as they are written, so kept-alive requests do not wait on delayed ACKs.
void ConfigureClientSocket(int fd, int seconds)
{
    timeval timeout{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

LoopbackServer::LoopbackServer(SSL_CTX* tls, RequestLog& log, ConnectionCounts& counts, const Rules& rules)
    : tls_(tls),
      log_(log),
      counts_(counts),
      rules_(rules)
{
    new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // A request whose connection is already dropped reaches no handler: it
    // gets no answer, at once.
    set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        return tCurrentConnection && tCurrentConnection->Dropped() ? HandlerResponse::Handled
                                                                   : HandlerResponse::Unhandled;
    });
    Get("/devstore/idle-closed", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::to_string(counts_.IdleClosed()) + "\n", "text/plain");
    });
}

void LoopbackServer::DropCurrentConnection()
{
    if (tCurrentConnection)
        tCurrentConnection->Drop();
}

void LoopbackServer::Shutdown()
{
    serving_ = false;
    {
        // Wakes every read, write or handshake still waiting on a client.
        const std::lock_guard<std::mutex> guard(openMutex_);
        for (socket_t sock : open_)
            ::shutdown(sock, SHUT_RDWR);
    }
    stop();
}

bool LoopbackServer::process_and_close_socket(socket_t sock)
{
    ConfigureClientSocket(sock, 30);
    {
        const std::lock_guard<std::mutex> guard(openMutex_);
        if (!serving_) {
            ::close(sock);
            return false;
        }
        open_.insert(sock);
    }
    SSL* tls = nullptr;
    if (tls_) {
        tls = SSL_new(tls_);
        if (!tls || SSL_set_fd(tls, sock) != 1 || SSL_accept(tls) != 1) {
            if (tls)
                SSL_free(tls);
            CloseSocket(sock);
            return false;
        }
    }
    ConnectionStream stream(sock, tls, rules_.bytesPerSecond);
    tCurrentConnection = &stream;
    ServeConnection(stream);
    tCurrentConnection = nullptr;
    if (tls) {
        if (!stream.Dropped())
            SSL_shutdown(tls);
        SSL_free(tls);
    }
    CloseSocket(sock);
    return true;
}

void LoopbackServer::CloseSocket(socket_t sock)
{
    const std::lock_guard<std::mutex> guard(openMutex_);
    open_.erase(sock);
    ::close(sock);
}

void LoopbackServer::ServeConnection(ConnectionStream& stream)
{
    int number = 0;
    for (int served = 0; served < kMaxRequestsPerConnection && serving_; ++served) {
        const bool kept = served > 0;
        if (!stream.WaitForRequest(kept ? rules_.idleCloseSeconds : kFirstRequestSeconds, serving_)) {
            if (kept && serving_)
                counts_.CountIdleClose();
            return;
        }
        stream.TakeReceived();  // whatever body the previous request carried
        bool closed = false;
        const bool ok =
            process_request(stream, served + 1 == kMaxRequestsPerConnection, closed, [&](httplib::Request& request) {
                if (number == 0)
                    number = counts_.NumberNext();
                log_.Record(number, request.method, request.target, stream.TakeReceived());
                if (rules_.dropOnReuse && kept)
                    stream.Drop();
            });
        if (!ok || closed || stream.Dropped())
            return;
    }
}

}  // namespace pricorne::devstore
