#pragma once
// Sends several HTTP requests at once from the calling thread, through
// libcurl's multi interface: over HTTPS, requests to one host share a single
// HTTP/2 connection when the server offers HTTP/2 (ALPN); otherwise they go
// over at most kMaxConnectionsPerHost HTTP/1.1 connections to the host, each
// kept alive and reused. The connections stay open for the batch's next run.
//
// Each request is an HttpRequest, opened and given its headers as for a
// Send; once SendAll returns, each object holds its own answer (status,
// headers, body) or its failure (LastError, the failure log), exactly as a
// Send of its own would have left it: the same headers on the wire, TLS
// verified the same way, the same time-outs, redirects and size limit, and
// the same one resend on a new connection of a GET that met a kept-alive
// connection the server had closed.
//
// No thread is started: the transfers run inside SendAll, which returns when
// every request has its answer or has failed.

#include <cstddef>
#include <functional>
#include <span>

namespace pricorne {

class HttpRequest;

class HttpBatch {
public:
    static constexpr long kMaxConnectionsPerHost = 6;

    HttpBatch();
    ~HttpBatch();
    HttpBatch(const HttpBatch&) = delete;
    HttpBatch& operator=(const HttpBatch&) = delete;

    // Runs on the calling thread as soon as request `index` (its position in
    // SendAll's list) has its answer or has failed, in the order the answers
    // arrive; the other transfers wait meanwhile.
    using AnswerHandler = std::function<void(std::size_t index)>;

    // Sends every request, each already opened, and returns once all are
    // done. A request that cannot go out (never opened, refused header)
    // fails at once, as its Send would. The objects must not be used
    // elsewhere until SendAll returns.
    void SendAll(std::span<HttpRequest* const> requests, const AnswerHandler& onAnswer = {});

private:
    void* multi_;  // the CURLM handle, null when it could not be created
};

}  // namespace pricorne
