// pricorne-devstore as a process, through a plain HTTP client over loopback.

#include "Catalogue.h"
#include "DevCertificates.h"
#include "DevStoreProcess.h"
#include "StoreRegions.h"
#include "support/FileBytes.h"
#include "support/RegexMatcher.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <simdjson.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace pricorne {
namespace {

using testkit::DevStoreProcess;

// The outcome of one transfer: status stays 0 when no response arrived, and contentLength stays -1
// when the answer gave no length.
struct Reply {
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body;
    std::string contentType;
    curl_off_t contentLength = -1;
};

// One curl handle, so consecutive requests may share a connection.
class Client {
public:
    // The handle is made once and kept for the client's life, so consecutive requests can reuse
    // one connection.
    explicit Client(const DevStoreProcess& store) : store_(store), curl_(curl_easy_init()) { }
    ~Client()
    {
        // The header list is freed after the handle is cleaned up, since the handle still points
        // at it until then.
        curl_easy_cleanup(curl_);
        curl_slist_free_all(headers_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Replaces the whole header list; an empty vector leaves no extra headers. The list is set on
    // the handle at each Get, so the change takes effect from the next request.
    void SetHeaders(const std::vector<std::string>& headers)
    {
        curl_slist_free_all(headers_);
        headers_ = nullptr;
        for (const std::string& header : headers)
            headers_ = curl_slist_append(headers_, header.c_str());
    }
    // Caps the body of later requests; once reached, Write refuses the next chunk and curl ends
    // with CURLE_WRITE_ERROR.
    void StopAfter(std::size_t bytes) { limit_ = bytes; }

    // An explicit host sends the request to another name, e.g. "localhost:port", still checked
    // against the store's CA.
    Reply Https(const std::string& target, const std::string& host = "")
    {
        return Get("https://" + (host.empty() ? store_.HttpsHost() : host) + target);
    }
    Reply Http(const std::string& target) { return Get("http://" + store_.HttpHost() + target); }

private:
    struct Sink {
        std::string* body;
        std::size_t limit;
    };
    // Returning fewer bytes than curl handed over aborts the transfer, which is how the limit ends
    // a download.
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* sink = static_cast<Sink*>(user);
        // The check comes before appending, so the body can overshoot the limit by up to one
        // chunk.
        if (sink->body->size() >= sink->limit)
            return 0;
        sink->body->append(data, size * count);
        return size * count;
    }

    // Every option is set again on each call because the handle is shared between requests and the
    // body sink changes.
    Reply Get(const std::string& url)
    {
        Reply reply;
        // The sink lives on this call's stack; WRITEDATA is set to it before each perform, so no
        // transfer writes into an earlier Reply.
        Sink sink{&reply.body, limit_};
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        // Server certificates are verified against the store's own CA file.
        curl_easy_setopt(curl_, CURLOPT_CAINFO, store_.CaFile().c_str());
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Client::Write);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
        // "*" makes curl ignore any proxy named in the environment, so loopback requests go
        // straight to the store.
        curl_easy_setopt(curl_, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 60L);
        curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // A transfer is aborted only after 600 seconds below 1 byte per second.
        curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, 600L);  // a safety net, far beyond any answer here
        reply.result = curl_easy_perform(curl_);
        // Left at 0 when no response line arrived, e.g. on a dropped connection.
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply.status);
        char* type = nullptr;
        curl_easy_getinfo(curl_, CURLINFO_CONTENT_TYPE, &type);
        // curl gives a null pointer when there was no Content-Type header.
        reply.contentType = type ? type : "";
        curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &reply.contentLength);
        return reply;
    }

    const DevStoreProcess& store_;
    CURL* curl_;
    curl_slist* headers_ = nullptr;
    // 2^31 bytes, far more than any answer here, so bodies are read whole unless StopAfter lowers
    // it.
    std::size_t limit_ = std::size_t{1} << 31;
};

// The whole of one gzip member, or false when the bytes are not one complete member.
bool Inflate(const std::string& gzip, std::string& out)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer rather than a raw
    // zlib stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    stream.avail_in = static_cast<uInt>(gzip.size());
    int rc = Z_OK;
    char buffer[65536];
    // Runs while inflate reports progress: Z_STREAM_END ends a complete member, while Z_BUF_ERROR
    // on cut-off input or Z_DATA_ERROR on bytes that are not gzip end the loop as a failure.
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        // Output is kept even when this round failed, so a truncated member still leaves its
        // decoded start in out.
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    // Only reaching the end of the member counts; bytes after the first member are not looked at.
    return rc == Z_STREAM_END;
}

std::string FeedPath(const std::string& region, const std::string& language)
{
    // e.g. FeedPath("TW", "zh_TW") gives "/supercat/TW/zh_TW/supercat-PCWIN_MAC-TW-zh_TW.json.gz".
    return "/supercat/" + region + "/" + language + "/supercat-PCWIN_MAC-" + region + "-" + language + ".json.gz";
}

std::string SearchPage(int start)
{
    // Pages hold 30 products, so start advances 0, 30, 60, and SearchPage(30) is the second page.
    return "/xsearch/store/zh_tw/usa/products?searchTerm=&filterQuery=price%3Aon-sale&start=" + std::to_string(start) +
           "&rows=30";
}

std::size_t OfferCount(const std::string& json)
{
    simdjson::dom::parser parser;
    simdjson::dom::array offers;
    // Text that does not parse, or has no "offers" array, counts as 0 offers.
    if (parser.parse(json)["offers"].get(offers) != simdjson::SUCCESS)
        return 0;
    return offers.size();
}

class DevStoreServer : public ::testing::Test {
protected:
    // curl is initialised once for the suite, before any test makes a handle.
    static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

TEST_F(DevStoreServer, AnnouncesItselfAndEndsOnRequest)
{
    auto store = std::make_unique<DevStoreProcess>();
    ASSERT_TRUE(store->IsRunning());
    // rfind with position 0 is a prefix test: both ports are bound on loopback.
    EXPECT_EQ(store->HttpsHost().rfind("127.0.0.1:", 0), 0u);
    EXPECT_EQ(store->HttpHost().rfind("127.0.0.1:", 0), 0u);
    EXPECT_NE(store->HttpsHost(), store->HttpHost());
    EXPECT_TRUE(std::filesystem::exists(store->CaFile()));
    const std::string host = store->HttpsHost();
    // Destroying the process object stops the store.
    store.reset();
    // Nothing listens on the port any more.
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, ("http://" + host + "/").c_str());
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // Nothing accepts on the freed port, so the connect fails rather than timing out.
    EXPECT_EQ(curl_easy_perform(curl), CURLE_COULDNT_CONNECT);
    curl_easy_cleanup(curl);
}

TEST_F(DevStoreServer, BadCommandLineNeverBecomesReady)
{
    // A zero or non-numeric offer count must keep the store from starting.
    for (const char* offers : {"0", "many"}) {
        const DevStoreProcess store({"--offers", offers});
        EXPECT_FALSE(store.IsRunning()) << offers;
    }
}

TEST_F(DevStoreServer, EveryRegionAnswersBothFeedLanguagesWithGzipJson)
{
    const DevStoreProcess store({"--offers", "120", "--seed", "5"});
    ASSERT_TRUE(store.IsRunning());
    const devstore::Catalogue catalogue(5, 120);
    Client client(store);
    // The header is sent by hand rather than through CURLOPT_ACCEPT_ENCODING, so curl leaves the
    // body compressed and Inflate sees the stored gzip bytes.
    client.SetHeaders({"Accept-Encoding: gzip,deflate"});  // as the program sends it: the feed still comes as stored
    for (const devstore::StoreRegion& region : devstore::StoreRegions()) {
        // The in-process catalogue uses the same seed and size as the store's arguments, so the
        // counts must match.
        std::size_t expected = 0;
        for (const auto& offer : catalogue.Offers())
            expected += devstore::Catalogue::SoldIn(offer, region.code);
        for (const std::string& language : {std::string("zh_TW"), "en_" + std::string(region.code)}) {
            const Reply reply = client.Https(FeedPath(region.code, language));
            ASSERT_EQ(reply.result, CURLE_OK) << region.code << language;
            EXPECT_EQ(reply.status, 200) << region.code << language;
            EXPECT_EQ(reply.contentType, "application/x-gzip");
            std::string json;
            ASSERT_TRUE(Inflate(reply.body, json)) << region.code << language;
            EXPECT_EQ(OfferCount(json), expected) << region.code << language;
            // The feed names the locale it was asked for.
            EXPECT_NE(json.find("\"locale\":\"" + language + "\""), std::string::npos);
        }
    }
}

TEST_F(DevStoreServer, OtherFeedPathsAreNotFound)
{
    const DevStoreProcess store({"--offers", "20"});
    ASSERT_TRUE(store.IsRunning());
    Client client(store);
    // Each path differs from a valid feed in one way: a language the region does not serve, an
    // unknown or lower-case region, a file name for another region, no .gz ending, only the
    // folder, or extra text in front.
    const std::vector<std::string> paths = {
        FeedPath("TW", "en_US"),
        FeedPath("XX", "zh_TW"),
        FeedPath("tw", "zh_TW"),
        FeedPath("TW", "zh_CN"),
        "/supercat/TW/zh_TW/supercat-PCWIN_MAC-HK-zh_TW.json.gz",
        "/supercat/TW/zh_TW/supercat-PCWIN_MAC-TW-zh_TW.json",
        "/supercat/TW/zh_TW/",
        "/supercat/TW/zh_TW/extra" + FeedPath("TW", "zh_TW"),
        "/nothing/here",
    };
    for (const std::string& path : paths) {
        const Reply reply = client.Https(path);
        EXPECT_EQ(reply.result, CURLE_OK) << path;
        EXPECT_EQ(reply.status, 404) << path;
    }
}

TEST_F(DevStoreServer, OnSaleSearchPagesThroughToAShortPage)
{
    // 65 products give pages of 30, 30 and 5; 60 give 30, 30 and an empty third, so both take
    // three requests.
    for (int products : {65, 60}) {
        const DevStoreProcess store({"--offers", "400", "--on-sale", std::to_string(products)});
        ASSERT_TRUE(store.IsRunning());
        Client client(store);
        int pages = 0;
        std::size_t paths = 0;
        for (int start = 0;; start += 30) {
            const Reply reply = client.Https(SearchPage(start));
            ASSERT_EQ(reply.status, 200);
            ++pages;
            simdjson::dom::parser parser;
            simdjson::dom::element games;
            ASSERT_EQ(parser.parse(reply.body)["games"].get(games), simdjson::SUCCESS);
            std::int64_t visible = -1, found = -1;
            ASSERT_EQ(games["numVisible"].get(visible), simdjson::SUCCESS);
            ASSERT_EQ(games["numFound"].get(found), simdjson::SUCCESS);
            EXPECT_EQ(found, products);
            paths += simdjson::dom::array(games["game"]).size();
            // Paging ends at the first page showing fewer than 30, so a full last page needs one
            // more, empty request.
            if (visible != 30)
                break;
        }
        EXPECT_EQ(pages, 3) << products;
        EXPECT_EQ(paths, static_cast<std::size_t>(products));
    }
}

TEST_F(DevStoreServer, RatingAnswerNamesTheRequestedOffersOfTheRegion)
{
    const DevStoreProcess store({"--offers", "300", "--seed", "9"});
    ASSERT_TRUE(store.IsRunning());
    const devstore::Catalogue catalogue(9, 300);
    std::string ids;
    std::vector<const devstore::CatalogueOffer*> asked;
    for (const auto& offer : catalogue.Offers()) {
        // Takes at most 25 offers and skips any whose id FindOffer maps to another entry, so each
        // asked id stands for exactly this offer.
        if (asked.size() == 25 || catalogue.FindOffer(offer.offerId) != &offer)
            continue;
        ids += (ids.empty() ? "" : ",") + offer.offerId;
        asked.push_back(&offer);
    }
    Client client(store);
    client.SetHeaders({"User-Agent: Mozilla/5.0 EA Download Manager Origin/10.0.1.16631", "X-Origin-Platform: PCWIN"});
    for (const devstore::StoreRegion& region : devstore::StoreRegions()) {
        const Reply reply =
            client.Https("/supercarp/rating/offers/anonymous?country=" + std::string(region.code) +
                         "&ifSubscriber=false&locale=zh_TW&pid=&currency=" + region.currency + "&offerIds=" + ids);
        ASSERT_EQ(reply.status, 200) << region.code;
        EXPECT_NE(reply.body.find("<offerRatingResults>"), std::string::npos);
        for (const auto* offer : asked) {
            const bool named = reply.body.find("<offerId>" + offer->offerId + "</offerId>") != std::string::npos;
            // An offer appears in the answer exactly when RatedIn holds for it in that region.
            EXPECT_EQ(named, devstore::Catalogue::RatedIn(*offer, region)) << region.code << " " << offer->offerId;
        }
    }
    // An unknown country is refused as a bad request.
    EXPECT_EQ(client.Https("/supercarp/rating/offers/anonymous?country=XX&currency=USD&offerIds=" + ids).status, 400);
}

TEST_F(DevStoreServer, RatePageMatchesTheRatePattern)
{
    const DevStoreProcess store;
    ASSERT_TRUE(store.IsRunning());
    Client client(store);
    // The text before the rate's cell; the capture takes everything up to the end of that cell.
    const std::string prefix = "<tr><td><p>1<p></td><td><p>";
    for (const devstore::StoreRegion& region : devstore::StoreRegions()) {
        const Reply reply = client.Http("/hl.asp?from=CNY&to=" + std::string(region.currency) + "&q=1");
        ASSERT_EQ(reply.status, 200) << region.currency;
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.Create(prefix + "(.*?)</p></td><td><p>"));
        ASSERT_EQ(matcher.Execute(reply.body), 1) << region.currency;
        std::string number = matcher.MatchText(1);
        // Strips the cell prefix, a closing cell tag, the currency code and spaces, leaving the
        // bare number.
        for (const std::string& cut :
            {prefix, std::string("</p></td><td>"), std::string(region.currency), std::string(" ")})
            number = ReplaceAll(number, cut, "");
        EXPECT_GT(ReadFloat32(number), 0.0f) << region.currency;
        // The served rate equals the region's rateCell once both are read as floats.
        EXPECT_FLOAT_EQ(ReadFloat32(number), ReadFloat32(region.rateCell)) << region.currency;
    }
}

TEST_F(DevStoreServer, SitesAndAnnouncement)
{
    struct Case {
        std::vector<std::string> args;
        long status;
        std::string body;  // GBK; empty: not checked
    };
    // The default announcement, one set on the command line, an ASCII address passed as it is, and
    // "none", which takes the file away.
    const std::vector<Case> cases = {
        {{}, 200, Utf8ToAnsi("版本")},
        {{"--announcement", "Pricorne 新版本 2.0"}, 200, Utf8ToAnsi("Pricorne 新版本 2.0")},
        {{"--announcement", "http://example.invalid/only-an-address"}, 200, "http://example.invalid/only-an-address"},
        {{"--announcement", "none"}, 404, ""},
    };
    for (const Case& test : cases) {
        const DevStoreProcess store(test.args);
        ASSERT_TRUE(store.IsRunning());
        Client client(store);
        const Reply reply = client.Https("/Corvat/PRXPatch.cfg");
        EXPECT_EQ(reply.status, test.status);
        if (!test.body.empty()) {
            EXPECT_NE(reply.body.find(test.body), std::string::npos);
        }
        EXPECT_EQ(client.Https("/").status, 200);
        EXPECT_EQ(client.Https("/usa/zh-tw/store/battlefield/battlefield-1").status, 200);
        // The certificate holds localhost as well as 127.0.0.1.
        const std::string port = store.HttpsHost().substr(store.HttpsHost().find(':'));
        EXPECT_EQ(client.Https("/", "localhost" + port).result, CURLE_OK);
    }
}

TEST_F(DevStoreServer, FaultsDoWhatTheySay)
{
    const std::string feed = FeedPath("TW", "zh_TW");
    // Each fault is a target prefix, then '=', then the kind; the prefix itself may hold '=', as
    // in the rate-page one, so the kind is what follows the last '='.
    const DevStoreProcess store({"--offers", "60", "--fault", "/supercat/HK=503", "--fault", "/supercat/JP=garbage",
        "--fault", "/supercat/KR=truncated", "--fault", "/supercat/SG=drop", "--fault", SearchPage(30) + "=404",
        "--fault", "/hl.asp?from=CNY&to=USD=500"});
    ASSERT_TRUE(store.IsRunning());
    Client client(store);
    std::string json;

    // TW has no fault and shows the store answers normally beside the faulty regions.
    const Reply healthy = client.Https(feed);
    ASSERT_EQ(healthy.status, 200);
    ASSERT_TRUE(Inflate(healthy.body, json));

    EXPECT_EQ(client.Https(FeedPath("HK", "zh_TW")).status, 503);

    const Reply garbage = client.Https(FeedPath("JP", "zh_TW"));
    EXPECT_EQ(garbage.status, 200);
    EXPECT_FALSE(garbage.body.empty());
    std::string ignored;
    // The body is not gzip, so Inflate fails on it.
    EXPECT_FALSE(Inflate(garbage.body, ignored));

    const Reply truncated = client.Https(FeedPath("KR", "zh_TW"));
    EXPECT_EQ(truncated.status, 200);
    EXPECT_GT(truncated.body.size(), 100u);
    std::string partial;
    // The body is cut short: more than 100 bytes arrive but the member never ends, and the decoded
    // start is not JSON with an offers array.
    EXPECT_FALSE(Inflate(truncated.body, partial));
    EXPECT_EQ(OfferCount(partial), 0u);

    const Reply dropped = client.Https(FeedPath("SG", "zh_TW"));
    // The connection closes without any answer, which curl reports as CURLE_GOT_NOTHING.
    EXPECT_EQ(dropped.result, CURLE_GOT_NOTHING);
    EXPECT_TRUE(dropped.body.empty());

    // A prefix with a query fails one page only.
    EXPECT_EQ(client.Https(SearchPage(0)).status, 200);
    // "start=0&rows=30" does not begin with the prefix "start=30", so only the second page fails.
    EXPECT_EQ(client.Https(SearchPage(30)).status, 404);
    EXPECT_EQ(client.Http("/hl.asp?from=CNY&to=USD&q=1").status, 500);
    // The fault prefix names USD, so the EUR rate is still served.
    EXPECT_EQ(client.Http("/hl.asp?from=CNY&to=EUR&q=1").status, 200);
}

TEST_F(DevStoreServer, HugeFaultStreamsAnOversizedBody)
{
    const DevStoreProcess store({"--fault", "/xsearch=huge"});
    ASSERT_TRUE(store.IsRunning());
    Client client(store);
    // Stops reading after 1 MiB, far below what the answer announces.
    client.StopAfter(std::size_t{1} << 20);
    const Reply reply = client.Https(SearchPage(0));
    EXPECT_EQ(reply.result, CURLE_WRITE_ERROR);  // the client gave up, not the server
    EXPECT_EQ(reply.status, 200);
    // The announced length is at least 500 MiB, though only about 1 MiB was read.
    EXPECT_GE(reply.contentLength, curl_off_t{500} << 20);
}

TEST_F(DevStoreServer, StalledAnswerEndsWhenTheStoreStops)
{
    auto store = std::make_unique<DevStoreProcess>(std::vector<std::string>{"--fault", "/xsearch=stall"});
    ASSERT_TRUE(store->IsRunning());
    Reply stalled;
    // The request runs on its own thread, since a stalled answer blocks until the store stops.
    std::thread waiting([&] {
        Client client(*store);
        stalled = client.Https(SearchPage(0));
    });
    // Wait until the store has the request, then stop it.
    while (store->ReadLog().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        Client other(*store);
        EXPECT_EQ(other.Https("/").status, 200);  // other requests are still answered meanwhile
    }
    // Stopping the store must end the stalled transfer with an error and no body, so the thread
    // can be joined.
    store.reset();
    waiting.join();
    EXPECT_NE(stalled.result, CURLE_OK);
    EXPECT_TRUE(stalled.body.empty());
}

TEST_F(DevStoreServer, RateLimitPacesEachConnectionsAnswers)
{
    // At 16 KiB/s an answer of B bytes cannot arrive sooner than B / 16 KiB
    // seconds, less the one twentieth of a second sent ahead; a busy machine
    // only makes it later. The bytes are the same as without a limit.
    constexpr double kBytesPerSecond = 16 * 1024;
    const DevStoreProcess unlimited({"--offers", "60"});
    // Same catalogue, with only the rate limit added, so the bodies can be compared byte for byte.
    const DevStoreProcess limited({"--offers", "60", "--rate-limit", "16"});
    ASSERT_TRUE(unlimited.IsRunning() && limited.IsRunning());
    const std::string feed = FeedPath("TW", "zh_TW");
    const Reply reference = Client(unlimited).Https(feed);
    ASSERT_EQ(reference.status, 200);
    // The reference body is over 16 KiB, so the limited answer needs about a second or more.
    ASSERT_GT(reference.body.size(), 16u * 1024u);

    for (const bool https : {true, false}) {
        Client client(limited);
        const std::string target = https ? feed : "/hl.asp?from=CNY&to=USD&q=1";
        const auto start = std::chrono::steady_clock::now();
        const Reply reply = https ? client.Https(target) : client.Http(target);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(reply.status, 200) << target;
        if (https) {
            EXPECT_EQ(reply.body, reference.body);
        }
        // e.g. a body of 40,960 bytes needs at least 40,960 / 16,384 - 0.05 = 2.45 seconds.
        EXPECT_GE(seconds, static_cast<double>(reply.body.size()) / kBytesPerSecond - 0.05) << target;
    }
}

TEST_F(DevStoreServer, LogKeepsHeaderOrderAndNumbersConnections)
{
    const DevStoreProcess store;
    ASSERT_TRUE(store.IsRunning());
    {
        Client client(store);
        client.SetHeaders(
            {"User-Agent: zeta-agent", "X-Zulu: 1", "Accept: */*", "X-Alpha: 2", "Connection: keep-alive"});
        EXPECT_EQ(client.Https("/supercarp/rating/offers/anonymous?country=TW&currency=TWD&offerIds=a,b").status, 200);
        EXPECT_EQ(client.Https("/").status, 200);  // same handle: same connection
    }
    {
        Client client(store);
        EXPECT_EQ(client.Http("/hl.asp?from=CNY&to=TWD&q=1").status, 200);
    }
    const auto log = store.ReadLog();
    // Two requests on the first handle and one on the second.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].target, "/supercarp/rating/offers/anonymous?country=TW&currency=TWD&offerIds=a,b");
    std::vector<std::string> names;
    for (const auto& [name, value] : log[0].headers)
        names.push_back(name);
    const std::vector<std::string> expected = {"Host", "User-Agent", "X-Zulu", "Accept", "X-Alpha", "Connection"};
    EXPECT_EQ(names, expected);
    // Host holds the host:port the client connected to.
    EXPECT_EQ(log[0].headers[0].second, store.HttpsHost());
    EXPECT_EQ(log[0].headers[1].second, "zeta-agent");
    EXPECT_EQ(log[1].target, "/");
    // Requests on one handle share a connection number, while a new handle gets another.
    EXPECT_EQ(log[0].connection, log[1].connection);
    EXPECT_NE(log[2].connection, log[0].connection);
    EXPECT_EQ(log[2].target, "/hl.asp?from=CNY&to=TWD&q=1");
}

// Kept connections idle past the limit are closed and counted, on both
// ports; a connection the client closed itself is not counted.
TEST_F(DevStoreServer, IdleKeptConnectionsAreClosedAndCounted)
{
    // Keep-alive connections idle for one second are closed.
    const DevStoreProcess store({"--idle-close-seconds", "1"});
    ASSERT_TRUE(store.IsRunning());
    Client kept(store);
    ASSERT_EQ(kept.Https("/").status, 200);
    ASSERT_EQ(kept.Http("/hl.asp?from=CNY&to=TWD&q=1").status, 200);
    {
        Client closedByItself(store);
        ASSERT_EQ(closedByItself.Https("/").status, 200);
    }
    // Waits for two idle closes, the kept client's HTTPS and HTTP connections; the one its own
    // client closed is not counted.
    ASSERT_TRUE(store.AwaitIdleClosed(2));
    // curl reconnects on its own, and the log below shows it on a new connection.
    EXPECT_EQ(kept.Https("/?again").status, 200);
    // The store reports its count as text with a newline.
    EXPECT_EQ(Client(store).Http("/devstore/idle-closed").body, "2\n");
    // The store's own count requests aside.
    auto log = store.ReadLog();
    std::erase_if(log, [](const testkit::LoggedRequest& request) { return request.target.starts_with("/devstore/"); });
    // Left are the kept client's two requests, the short-lived client's one and the repeat.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[3].target, "/?again");
    EXPECT_NE(log[3].connection, log[0].connection);
}

// With drop on reuse, the second request on a connection gets no answer
// and closes it; the client's next try, on a new connection, is answered.
TEST_F(DevStoreServer, DropOnReuseClosesAConnectionAtItsSecondRequest)
{
    const DevStoreProcess store({"--drop-on-reuse", "on"});
    ASSERT_TRUE(store.IsRunning());
    Client client(store);
    ASSERT_EQ(client.Https("/").status, 200);
    // The reused connection closes unanswered, libcurl retries on a new one, and the caller still
    // sees 200.
    EXPECT_EQ(client.Https("/?second").status, 200);
    const auto log = store.ReadLog();
    // The first request, the unanswered second one, and curl's retry.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].target, "/?second");
    EXPECT_EQ(log[1].connection, log[0].connection);
    EXPECT_EQ(log[2].target, "/?second");
    EXPECT_NE(log[2].connection, log[0].connection);
}

// The store makes its certificate folder itself, private to the user, and
// never takes one that another user made or could write: whoever could
// write there could put a CA of their own in its place.
TEST(DevCertificates, TheFolderIsTheUsersOwnAndPrivate)
{
    // The process id keeps the folder apart from other test runs.
    const std::filesystem::path base =
        std::filesystem::path(::testing::TempDir()) / ("devstore-cert-folders-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    // May be null where there is no such user; the case that needs it is then skipped.
    const passwd* nobody = ::getpwnam("nobody");
    struct Case {
        const char* name;
        std::function<bool(const std::filesystem::path&)> plant;  // false: cannot be set up here
        std::string error;  // empty: the folder is used
    };
    const Case cases[] = {
        {"made by the store", [](const std::filesystem::path&) { return true; }, ""},
        {"made before, private", [](const std::filesystem::path& at) { return ::mkdir(at.c_str(), 0700) == 0; }, ""},
        {"open to every user",
            [](const std::filesystem::path& at) {
                // mkdir's mode is cut by the umask, so chmod is what makes the folder open to all.
                return ::mkdir(at.c_str(), 0700) == 0 && ::chmod(at.c_str(), 0777) == 0;
            },
            "can be written by other users"},
        {"another user's",
            [&](const std::filesystem::path& at) {
                // Giving a folder to another user needs root, so this case only runs as root on a
                // system with a "nobody" account.
                return nobody && ::getuid() == 0 && ::mkdir(at.c_str(), 0700) == 0 &&
                       ::chown(at.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
            },
            "belongs to another user"},
        {"a link to a folder of the user's",
            [&](const std::filesystem::path& at) {
                std::filesystem::create_directory(base / "real");
                // The link leads to a folder the user owns, and is refused only because the path
                // itself is a link.
                std::filesystem::create_directory_symlink(base / "real", at);
                return true;
            },
            "is not a folder"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path folder = base / "certs";
        std::filesystem::remove_all(folder);
        // A case that cannot be set up is reported and skipped, not failed.
        if (!c.plant(folder)) {
            std::printf("%s: cannot be set up here, not checked\n", c.name);
            continue;
        }
        devstore::DevCertificatePaths paths;
        std::string error;
        const bool made = devstore::EnsureDevCertificates(folder.string(), paths, error);
        if (c.error.empty()) {
            EXPECT_TRUE(made) << c.name << ": " << error;
            struct stat info { };
            ASSERT_EQ(::stat(folder.c_str(), &info), 0) << c.name;
            // The mask keeps only the permission bits, which must be exactly 0700.
            EXPECT_EQ(info.st_mode & 07777, 0700u) << c.name;
            EXPECT_EQ(paths.caFile, (folder / "ca.pem").string()) << c.name;
        } else {
            EXPECT_FALSE(made) << c.name;
            // The message is the folder path followed by the reason given in the case.
            EXPECT_EQ(error, "the certificate folder " + folder.string() + " " + c.error) << c.name;
            // Nothing is written into a refused folder.
            EXPECT_FALSE(std::filesystem::exists(folder / "ca.pem")) << c.name;
        }
    }
    std::filesystem::remove_all(base);
}

TEST_F(DevStoreServer, ValidCertificatesAreReusedAndBrokenOnesReplaced)
{
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("devstore-certs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto read = [](const std::string& path) {
        std::string text;
        ReadFileBytes(path, text);
        return text;
    };
    // Each start uses the same folder, so the stores share certificates.
    const std::vector<std::string> args = {"--cert-dir", folder.string()};
    std::string firstCa;
    {
        const DevStoreProcess store(args);
        ASSERT_TRUE(store.IsRunning());
        firstCa = read(store.CaFile());
        ASSERT_NE(firstCa.find("BEGIN CERTIFICATE"), std::string::npos);
    }
    {
        const DevStoreProcess store(args);
        ASSERT_TRUE(store.IsRunning());
        // A second start reuses the CA made by the first.
        EXPECT_EQ(read(store.CaFile()), firstCa);
    }
    // A damaged server certificate makes the next start replace the whole set, including the CA.
    std::ofstream(folder / "server.pem", std::ios::trunc) << "not a certificate\n";
    {
        const DevStoreProcess store(args);
        ASSERT_TRUE(store.IsRunning());
        EXPECT_NE(read(store.CaFile()), firstCa);
        Client client(store);
        // The client reads the new CA file, so a 200 here shows the new set fits together.
        EXPECT_EQ(client.Https("/").status, 200);  // the fresh set verifies
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pricorne
