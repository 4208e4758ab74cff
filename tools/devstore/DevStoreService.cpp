#include "DevStoreService.h"

#include "HostileAnswers.h"
#include "LoopbackServer.h"
#include "SeededRandom.h"
#include "StoreAnswers.h"
#include "StoreRegions.h"
#include "support/GzipCodec.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <chrono>
#include <ctime>

namespace pricorne::devstore {

namespace {

// Length of a stall and of a silence, five minutes, which Pause cuts short at Shutdown.
constexpr long long kStallMs = 300000;
// The drip: one byte every quarter of a second.
constexpr long long kDripIntervalMs = 250;
// 600 shifted left by 20 is 600 × 1,048,576 = 629,145,600 bytes.
constexpr std::size_t kHugeBytes = std::size_t{600} << 20;
// kFeedPrefix routes the feeds and also limits the conditional check to them; kGzipType marks the
// answers that get a compressed JSON bomb.
constexpr const char* kFeedPrefix = "/supercat/";
constexpr const char* kGzipType = "application/x-gzip";
constexpr const char* kSearchPath = "/xsearch/store/zh_tw/usa/products";
constexpr const char* kRatingPath = "/supercarp/rating/offers/anonymous";
constexpr const char* kPriceLevelPath = "/devstore/price-level";
constexpr const char* kAnnouncementPath = "/Corvat/PRXPatch.cfg";
constexpr const char* kStorePagePrefix = "/usa/zh-tw/store";

// Compares only the first prefix.size() characters; substr stops at the end of the text, so a text
// shorter than the prefix simply does not match.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Bytes that are none of gzip, JSON, XML or HTML, always the same for a length.
std::string GarbageBytes(std::size_t size)
{
    // Seeding with the length makes the bytes depend on the size alone, so two garbage answers of
    // 564 bytes are identical; setting the top bit keeps every byte outside ASCII.
    SeededRandom random(size);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(0x80 | random.Below(0x7F));
    return bytes;
}

std::string HttpDate(std::int64_t seconds)
{
    // Formats seconds since 1970 as an HTTP date in UTC, so 0 becomes "Thu, 01 Jan 1970 00:00:00
    // GMT"; gmtime_r fills a local std::tm, so request threads share no static state.
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    char text[64] = {};
    gmtime_r(&time, &utc);
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

// The seconds since 1970 of an HTTP date, or -1 when it is none.
std::int64_t ReadHttpDate(const std::string& text)
{
    std::tm utc{};
    // The whole text must fit the format; any extra characters after the date give -1.
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &utc);
    if (!end || *end != '\0')
        return -1;
    // timegm reads the fields as UTC, the reverse of HttpDate, so a client that echoes
    // lastModified_ gets back exactly startedAt_.
    return static_cast<std::int64_t>(timegm(&utc));
}

// Whether an If-None-Match value lists `etag` (or is "*"); weak tags match
// their strong form.
bool ListsEtag(std::string_view list, std::string_view etag)
{
    // For a list W/"12-34", "56-7", the text is split at the comma, each item loses its outer
    // spaces and any W/, and "12-34" in quotes then equals an etag of that value.
    for (std::string_view item : SplitText(list, ",")) {
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        if (item.starts_with("W/"))
            item.remove_prefix(2);
        if (item == "*" || item == etag)
            return true;
    }
    return false;
}

}  // namespace

// Members are set up in the order they are declared, and this list follows it: feeds_ reads
// catalogue_, and lastModified_ formats startedAt_, so each must stay declared after what it uses.
// options_ is a reference, so the options object must outlive the service.
DevStoreService::DevStoreService(const DevStoreOptions& options)
    : options_(options),
      catalogue_(options.seed, options.offers, options.onSale),
      feeds_(catalogue_),
      priceLevels_(options.pricePercent),
      announcement_(Utf8ToAnsi(options.announcement)),
      startedAt_(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                     .count()),
      lastModified_(HttpDate(startedAt_))
{
    // Built before the store answers, so that the first bomb comes as fast
    // as the others.
    if (options.faults.Uses(FaultKind::GzipBomb))
        GzipBomb();
}

void DevStoreService::InstallHttps(httplib::Server& server)
{
    // Only GET is registered, with a pattern matching every path, so all routing happens in
    // AnswerHttps and other methods get no answer from this service.
    server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Respond(request, response, AnswerHttps(request));
    });
}

void DevStoreService::InstallHttp(httplib::Server& server)
{
    server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        // The HTTP port shares Respond, so latency and faults apply to the rate page too.
        Respond(request, response, AnswerHttp(request));
    });
}

void DevStoreService::Shutdown()
{
    {
        // stopping_ is set under the mutex, so a Pause that has checked it but not yet started
        // waiting cannot miss the notify.
        const std::lock_guard<std::mutex> guard(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
}

bool DevStoreService::Pause(long long ms)
{
    std::unique_lock<std::mutex> lock(stopMutex_);
    // wait_for with a predicate returns that predicate's value. Pause therefore gives false on
    // shutdown, false at once if Shutdown already ran, and true only after the whole wait.
    return !stopSignal_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

DevStoreService::Answer DevStoreService::AnswerHttps(const httplib::Request& request)
{
    const std::string& path = request.path;
    // Feeds match by prefix and are parsed in AnswerFeed; every other route needs an exact path.
    if (StartsWith(path, kFeedPrefix))
        return AnswerFeed(request);
    if (path == kSearchPath) {
        Answer answer;
        answer.contentType = "application/json; charset=utf-8";
        // A search without the on-sale filter gets an empty result instead of a 404.
        if (request.get_param_value("filterQuery") != "price:on-sale") {
            answer.body = "{\"games\":{\"numFound\":0,\"numVisible\":0,\"game\":[]}}";
            return answer;
        }
        // rows falls back to 30 only when the parameter is absent or empty; any other value is
        // passed through ReadInt32.
        const std::string rows = request.get_param_value("rows");
        answer.body = OnSalePageJson(
            catalogue_, ReadInt32(request.get_param_value("start")), rows.empty() ? 30 : ReadInt32(rows));
        return answer;
    }
    if (path == kRatingPath)
        return AnswerRating(request);
    if (path == kPriceLevelPath)
        return AnswerPriceLevel(request);
    if (path == kAnnouncementPath) {
        if (!options_.hasAnnouncement)
            return {404, "text/plain", "Not Found", nullptr};
        return {200, "text/plain; charset=gbk", announcement_, nullptr};
    }
    if (path == "/")
        return {200, "text/html; charset=utf-8", SimplePageHtml("Pricorne", "The maker's site of Pricorne (stand-in)."),
            nullptr};
    // Matching the bare prefix, or the prefix plus "/", keeps "/usa/zh-tw/storefront" out; the
    // page shows the rest of the path, so "/usa/zh-tw/store/browse" shows "/browse".
    if (path == kStorePagePrefix || StartsWith(path, std::string(kStorePagePrefix) + "/")) {
        return {200, "text/html; charset=utf-8",
            SimplePageHtml("Origin Store (stand-in)", path.substr(std::string_view(kStorePagePrefix).size())), nullptr};
    }
    return {404, "text/html; charset=utf-8", SimplePageHtml("404", "Not Found"), nullptr};
}

DevStoreService::Answer DevStoreService::AnswerFeed(const httplib::Request& request)
{
    // /supercat/C/LANG/supercat-PCWIN_MAC-C-LANG.json.gz, LANG being zh_TW or en_C.
    const std::vector<std::string> parts = SplitText(request.path, "/");
    // The leading slash gives an empty first part, so a valid feed path has exactly five parts:
    // "", supercat, region, language and file name. The region must be one that FindRegionByCode
    // knows, and the language must be zh_TW or en_ followed by that same region.
    if (parts.size() == 5 && parts[0].empty() && FindRegionByCode(parts[2])) {
        const std::string& region = parts[2];
        const std::string& language = parts[3];
        if ((language == "zh_TW" || language == "en_" + region) &&
            parts[4] == "supercat-PCWIN_MAC-" + region + "-" + language + ".json.gz") {
            auto feed = feeds_.Feed(region, language);
            // A missing or empty feed gets a 500 rather than a 404, since the path itself was
            // valid.
            if (feed && !feed->empty())
                return {200, kGzipType, {}, std::move(feed)};
            return {500, "text/plain", "feed unavailable", nullptr};
        }
    }
    return {404, "text/html; charset=utf-8", SimplePageHtml("404", "Not Found"), nullptr};
}

DevStoreService::Answer DevStoreService::AnswerRating(const httplib::Request& request)
{
    Answer answer;
    answer.contentType = "application/xml; charset=utf-8";
    // RatingXml writes into answer.body and applies the current price levels; when it returns
    // false, the body is replaced by a fixed 400 error naming the country field.
    if (!RatingXml(catalogue_, request.get_param_value("country"), request.get_param_value("currency"),
            request.get_param_value("offerIds"), answer.body, &priceLevels_)) {
        answer.status = 400;
        answer.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<error code=\"10044\"><failure "
                      "cause=\"INVALID_COUNTRY_OR_CURRENCY\" field=\"country\"/></error>\n";
    }
    return answer;
}

DevStoreService::Answer DevStoreService::AnswerPriceLevel(const httplib::Request& request)
{
    const std::string percent = request.get_param_value("percent");
    const std::int32_t value = ReadInt32(percent);
    // The digit-only check rejects signs and spaces, such as "-5" or " 5", before the range check;
    // the range comes from PriceLevels.
    if (percent.empty() || percent.find_first_not_of("0123456789") != std::string::npos ||
        value < PriceLevels::kMinPercent || value > PriceLevels::kMaxPercent)
        return {400, "text/plain", "percent wants a whole number from 1 to 1000\n", nullptr};
    // With an offer parameter, only that offer's level changes; without one, SetAll sets every
    // offer.
    if (request.has_param("offer"))
        priceLevels_.SetOffer(request.get_param_value("offer"), value);
    else
        priceLevels_.SetAll(value);
    return {200, "text/plain", "ok\n", nullptr};
}

DevStoreService::Answer DevStoreService::AnswerHttp(const httplib::Request& request)
{
    // The price-level switch works on both ports, so prices can also be changed over plain HTTP.
    if (request.path == kPriceLevelPath)
        return AnswerPriceLevel(request);
    if (request.path == "/hl.asp") {
        return {200, "text/html; charset=gb2312",
            RatePageHtml(request.get_param_value("from"), request.get_param_value("to"), request.get_param_value("q")),
            nullptr};
    }
    return {404, "text/html; charset=utf-8", SimplePageHtml("404", "Not Found"), nullptr};
}

void DevStoreService::Respond(const httplib::Request& request, httplib::Response& response, Answer answer)
{
    // The latency wait comes first and delays every answer, faulted or not; if Shutdown ends the
    // wait, the connection is dropped with nothing sent.
    if (options_.latencyMs > 0 && !Pause(options_.latencyMs)) {
        LoopbackServer::DropCurrentConnection();
        return;
    }
    // Faults match request.target, the path together with its query, and are checked before the
    // 304 logic, so a faulted feed is never answered as not modified.
    if (const FaultRule* fault = options_.faults.Match(request.target)) {
        ApplyFault(*fault, request, response, std::move(answer));
        return;
    }
    if (AnswerNotModified(request, response, answer))
        return;
    SetBody(response, std::move(answer));
}

bool DevStoreService::AnswerNotModified(
    const httplib::Request& request, httplib::Response& response, const Answer& answer) const
{
    if (!options_.conditional || !StartsWith(request.path, kFeedPrefix) || answer.status != 200 || !answer.sharedBody)
        return false;
    const std::string& feed = *answer.sharedBody;
    // The tag is the Crc32 value and the length of the exact bytes served; a 1000-byte feed whose
    // value is 42 gives "42-1000" in quotes. Both headers are set before the check, so a full 200
    // answer carries them too.
    const std::string etag = "\"" + std::to_string(Crc32(feed)) + "-" + std::to_string(feed.size()) + "\"";
    response.set_header("ETag", etag);
    response.set_header("Last-Modified", lastModified_);
    // An If-None-Match, when sent, decides alone.
    const bool current = request.has_header("If-None-Match")
                             ? ListsEtag(request.get_header_value("If-None-Match"), etag)
                             : request.has_header("If-Modified-Since") &&
                                   ReadHttpDate(request.get_header_value("If-Modified-Since")) >= startedAt_;
    if (!current)
        return false;
    response.status = 304;
    return true;
}

void DevStoreService::SetBody(httplib::Response& response, Answer answer)
{
    response.status = answer.status;
    // Owned bodies go to httplib as plain content, while shared bodies are streamed, so the cached
    // string is not copied for each request.
    if (!answer.sharedBody) {
        response.set_content(std::move(answer.body), answer.contentType.c_str());
        return;
    }
    auto body = std::move(answer.sharedBody);
    // The lambda keeps its own copy of the shared_ptr, which keeps the body alive while httplib
    // streams it; each call writes at most 1 MiB, starting from offset.
    response.set_content_provider(body->size(), answer.contentType.c_str(),
        [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(body->data() + offset, std::min<std::size_t>(length, 1 << 20));
        });
}

void DevStoreService::ApplyFault(
    const FaultRule& fault, const httplib::Request& request, httplib::Response& response, Answer answer)
{
    switch (fault.kind) {
    case FaultKind::Status:
        // The built answer is discarded, and a small page is sent with the injected status.
        response.status = fault.status;
        response.set_content(
            SimplePageHtml(std::to_string(fault.status), "Injected failure"), "text/html; charset=utf-8");
        return;
    case FaultKind::Garbage:
        answer.status = 200;
        // The garbage length follows the real body: half a shared body plus 64 bytes, or an owned
        // body plus 64. A 1000-byte feed gets 564 bytes, with the status forced to 200.
        answer.body = GarbageBytes(answer.sharedBody ? answer.sharedBody->size() / 2 + 64 : answer.body.size() + 64);
        answer.sharedBody.reset();
        SetBody(response, std::move(answer));
        return;
    case FaultKind::Truncated: {
        // The body is copied and cut to its first half, rounded down, so 1001 bytes become 500; it
        // is sent as a complete 200 answer of that shorter length.
        std::string whole = answer.sharedBody ? *answer.sharedBody : answer.body;
        answer.status = 200;
        answer.body = whole.substr(0, whole.size() / 2);
        answer.sharedBody.reset();
        SetBody(response, std::move(answer));
        return;
    }
    case FaultKind::Drop:
        LoopbackServer::DropCurrentConnection();
        return;
    case FaultKind::Stall:
        // The stall ends after kStallMs or at Shutdown, and the connection is dropped in either
        // case.
        Pause(kStallMs);
        LoopbackServer::DropCurrentConnection();
        return;
    case FaultKind::Huge:
        response.status = 200;
        response.set_content_provider(kHugeBytes, answer.contentType.c_str(),
            [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                // One 64 KiB garbage block is built on first use and then repeated. Each write
                // stops at the block's end, so offset 65,530 with length 100 writes 6 bytes, and
                // the stream returns false once Shutdown has run.
                static const std::string block = GarbageBytes(std::size_t{1} << 16);
                {
                    const std::lock_guard<std::mutex> guard(stopMutex_);
                    if (stopping_)
                        return false;
                }
                const std::size_t count = std::min(length, block.size() - offset % block.size());
                return sink.write(block.data() + offset % block.size(), count);
            });
        return;
    case FaultKind::JsonBomb:
        answer.status = 200;
        answer.body = JsonNestingBomb();
        // Only gzip-typed answers, which are the catalogue feeds, get the bomb compressed, so it
        // arrives in the format the client unpacks.
        if (answer.contentType == kGzipType) {
            answer.body = GzipCodec().CompressBytes(answer.body);
        }
        answer.sharedBody.reset();
        SetBody(response, std::move(answer));
        return;
    case FaultKind::XmlBomb:
        answer.status = 200;
        answer.body = XmlNestingBomb();
        answer.sharedBody.reset();
        SetBody(response, std::move(answer));
        return;
    case FaultKind::GzipBomb:
        answer.status = 200;
        answer.contentType = kGzipType;
        // The bomb is a shared body, so SetBody streams it like a feed, at most 1 MiB per write.
        answer.sharedBody = GzipBomb();
        SetBody(response, std::move(answer));
        return;
    case FaultKind::Drip: {
        // An owned body is moved into a shared string so the provider can hold it. Each call
        // ignores the length asked for, waits one interval and then writes a single byte; it stops
        // once Pause reports shutdown.
        auto body = answer.sharedBody ? answer.sharedBody : std::make_shared<const std::string>(std::move(answer.body));
        response.status = answer.status;
        response.set_content_provider(body->size(), answer.contentType.c_str(),
            [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                return Pause(kDripIntervalMs) && sink.write(body->data() + offset, 1);
            });
        return;
    }
    case FaultKind::Silence: {
        // The declared length is the real body's, so the client waits for bytes that never come.
        // After the wait the provider returns false, which ends the response.
        const std::size_t size = answer.sharedBody ? answer.sharedBody->size() : answer.body.size();
        response.status = answer.status;
        // The headers are on their way before the provider is first asked.
        response.set_content_provider(
            size, answer.contentType.c_str(), [this](std::size_t, std::size_t, httplib::DataSink&) {
                Pause(kStallMs);
                return false;
            });
        return;
    }
    case FaultKind::GzipEndless:
        response.status = 200;
        response.set_chunked_content_provider(
            kGzipType, [this, sent = false](std::size_t, httplib::DataSink& sink) mutable {
                const std::string& piece = sent ? GzipZerosPiece() : GzipHeader();
                sent = true;
                {
                    const std::lock_guard<std::mutex> guard(stopMutex_);
                    if (stopping_)
                        return false;
                }
                return sink.write(piece.data(), piece.size());
            });
        return;
    case FaultKind::LyingTrailer:
        answer.status = 200;
        answer.contentType = kGzipType;
        // The lying gzip body replaces whatever was asked for and is sent under the gzip type with
        // status 200.
        answer.body = LyingTrailerGzip();
        answer.sharedBody.reset();
        SetBody(response, std::move(answer));
        return;
    case FaultKind::HeaderFlood:
        // 8,192 headers of 128 bytes each.
        for (int i = 0; i < 8192; ++i)
            response.set_header("X-Flood-" + std::to_string(i), std::string(112, 'f'));
        // After the flood, the real answer follows unchanged, with its own status and body.
        SetBody(response, std::move(answer));
        return;
    case FaultKind::Endless:
    case FaultKind::HugePaths: {
        // Both kinds discard the built answer and serve an on-sale page for the request's start
        // parameter, with status 200.
        const int start = ReadInt32(request.get_param_value("start"));
        answer.status = 200;
        answer.body = fault.kind == FaultKind::Endless ? EndlessOnSalePage(catalogue_, start) : HugeOnSalePage(start);
        answer.sharedBody.reset();
        SetBody(response, std::move(answer));
        return;
    }
    }
}

}  // namespace pricorne::devstore
