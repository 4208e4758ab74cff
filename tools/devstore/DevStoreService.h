#pragma once
// What the stand-in store answers: the store API (catalogue feeds, on-sale
// search, offer rating), the store web site and the maker's site on the HTTPS
// server, the exchange-rate page on the HTTP server; with the configured
// latency and faults applied to every answer.

#include "Catalogue.h"
#include "DevStoreOptions.h"
#include "FeedCache.h"
#include "PriceLevels.h"

#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace pricorne::devstore {

class DevStoreService {
public:
    explicit DevStoreService(const DevStoreOptions& options);

    void InstallHttps(httplib::Server& server);
    void InstallHttp(httplib::Server& server);

    // Ends every stalled or delayed answer at once; called before the servers stop.
    void Shutdown();

private:
    // An answer before faults: status, body and type.
    struct Answer {
        int status = 200;
        std::string contentType = "text/html; charset=utf-8";
        std::string body;
        std::shared_ptr<const std::string> sharedBody;  // for large cached bodies
    };

    Answer AnswerHttps(const httplib::Request& request);
    Answer AnswerHttp(const httplib::Request& request);
    Answer AnswerFeed(const httplib::Request& request);
    Answer AnswerRating(const httplib::Request& request);
    Answer AnswerPriceLevel(const httplib::Request& request);
    void Respond(const httplib::Request& request, httplib::Response& response, Answer answer);
    void ApplyFault(
        const FaultRule& fault, const httplib::Request& request, httplib::Response& response, Answer answer);
    static void SetBody(httplib::Response& response, Answer answer);
    // Sets a feed answer's ETag and Last-Modified; true when the request's
    // conditions show the client's copy is current, the response then
    // being a 304 without a body.
    bool AnswerNotModified(const httplib::Request& request, httplib::Response& response, const Answer& answer) const;

    // Waits up to ms milliseconds; false when the store is shutting down.
    bool Pause(long long ms);

    const DevStoreOptions& options_;
    Catalogue catalogue_;
    FeedCache feeds_;
    PriceLevels priceLevels_;
    std::string announcement_;  // GBK
    std::int64_t startedAt_;  // seconds since 1970: the feeds' Last-Modified
    std::string lastModified_;  // the same as an HTTP date

    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

}  // namespace pricorne::devstore
