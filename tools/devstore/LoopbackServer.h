#pragma once
// A cpp-httplib server that owns its connections: it speaks TLS itself when
// given a context, numbers the connections it serves, logs each request's
// header lines in the order they arrived, and lets a handler drop the
// connection it is answering. It closes a kept-alive connection that stays
// idle too long, and can drop the first request that comes on a reused
// connection, as a server does that closed it a moment before. GET
// /devstore/idle-closed answers how many connections were closed as idle.

#include "ConnectionCounts.h"
#include "ConnectionStream.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace pricorne::devstore {

class RequestLog;

class LoopbackServer final : public httplib::Server {
public:
    // How the server treats its connections.
    struct Rules {
        long long bytesPerSecond = 0;  // the most each connection sends per second; 0: no limit
        int idleCloseSeconds = 15;  // a kept-alive connection idle this long is closed
        bool dropOnReuse = false;  // a second request on a connection closes it unanswered
    };

    // tls: nullptr for plain HTTP. The counts are shared by every server
    // that is given them.
    LoopbackServer(SSL_CTX* tls, RequestLog& log, ConnectionCounts& counts, const Rules& rules);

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
    ConnectionCounts& counts_;
    Rules rules_;
    std::atomic<bool> serving_{true};
    std::mutex openMutex_;
    std::set<socket_t> open_;  // sockets of the connections being served
};

}  // namespace pricorne::devstore
