#pragma once
// A cpp-httplib server that owns its connections: it speaks TLS itself when
// given a context, numbers the connections it serves, logs each request's
// header lines in the order they arrived, and lets a handler drop the
// connection it is answering.

#include "ConnectionStream.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <mutex>
#include <set>

namespace pricorne::devstore {

class RequestLog;

class LoopbackServer final : public httplib::Server {
public:
    // tls: nullptr for plain HTTP. The counter numbers connections across
    // every server that shares it. bytesPerSecond limits what each
    // connection sends; 0 for no limit.
    LoopbackServer(SSL_CTX* tls, RequestLog& log, std::atomic<int>& connectionCounter, long long bytesPerSecond = 0);

    // Makes the connection the calling handler answers close without
    // sending anything more. Only valid inside a handler.
    static void DropCurrentConnection();

    // Stops accepting and ends open connections at once, even those waiting
    // for a client; listen_after_bind returns.
    void Shutdown();

private:
    bool process_and_close_socket(socket_t sock) override;
    void ServeConnection(ConnectionStream& stream);
    void CloseSocket(socket_t sock);

    SSL_CTX* tls_;
    RequestLog& log_;
    std::atomic<int>& connectionCounter_;
    long long bytesPerSecond_;
    std::atomic<bool> serving_{true};
    std::mutex openMutex_;
    std::set<socket_t> open_;  // sockets of the connections being served
};

}  // namespace pricorne::devstore
