#include "support/HttpBatch.h"

#include "support/HttpRequest.h"

#include <curl/curl.h>

#include <vector>

namespace pricorne {

namespace {

// How long one wait for socket activity lasts before libcurl is asked to
// look at its time-outs again.
constexpr int kPollMs = 1000;
// Room for the connections to two hosts.
constexpr long kIdleConnectionsKept = 2 * HttpBatch::kMaxConnectionsPerHost;

}  // namespace

HttpBatch::HttpBatch()
{
    HttpRequest::InitLibrary();
    CURLM* multi = curl_multi_init();
    if (multi) {
        curl_multi_setopt(multi, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
        // Idle connections are kept for the next run whatever the number of
        // requests still under way (libcurl's own limit shrinks with it).
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, kIdleConnectionsKept);
    }
    multi_ = multi;
}

HttpBatch::~HttpBatch()
{
    if (multi_)
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpBatch::SendAll(std::span<HttpRequest* const> requests, const AnswerHandler& onAnswer)
{
    auto* multi = static_cast<CURLM*>(multi_);
    auto answered = [&](std::size_t index) {
        if (onAnswer)
            onAnswer(index);
    };
    // Index of each request under way, found again by its handle.
    std::vector<std::pair<CURL*, std::size_t>> running;
    // Puts request `index` under way, on a new connection when `again`; a
    // request that cannot go out is answered at once.
    auto start = [&](std::size_t index, bool again) {
        HttpRequest& request = *requests[index];
        if (!(again ? request.BeginOnNewConnection(nullptr) : request.BeginTransfer(nullptr))) {
            answered(index);
            return;
        }
        auto* handle = static_cast<CURL*>(request.Handle());
        // HTTP/2 where TLS and the server agree on it, HTTP/1.1 otherwise;
        // over HTTPS a new request waits for the first connection to the
        // host to say which, instead of opening a connection of its own at
        // once. Plain HTTP is HTTP/1.1 from the start, and waiting would
        // only cost its requests the first one's round trip.
        curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
        if (request.IsHttps())
            curl_easy_setopt(handle, CURLOPT_PIPEWAIT, 1L);
        if (!multi || curl_multi_add_handle(multi, handle) != CURLM_OK) {
            request.FinishTransfer(CURLE_FAILED_INIT);
            answered(index);
            return;
        }
        running.emplace_back(handle, index);
    };
    for (std::size_t i = 0; i < requests.size(); ++i)
        start(i, false);

    while (!running.empty()) {
        int stillRunning = 0;
        const CURLMcode performed = curl_multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* handle = message->easy_handle;
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, handle);
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (it->first != handle)
                    continue;
                const std::size_t index = it->second;
                running.erase(it);
                // A kept connection the server had closed: once more on a new one.
                if (requests[index]->MetClosedConnection(result)) {
                    start(index, true);
                } else {
                    requests[index]->FinishTransfer(result);
                    answered(index);
                }
                break;
            }
        }
        if (running.empty())
            break;
        if (performed != CURLM_OK || curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK) {
            // The multi handle itself broke: what is still under way fails.
            for (const auto& [handle, index] : running) {
                curl_multi_remove_handle(multi, handle);
                requests[index]->FinishTransfer(CURLE_FAILED_INIT);
                answered(index);
            }
            running.clear();
        }
    }
}

}  // namespace pricorne
