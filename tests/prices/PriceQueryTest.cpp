/*
 * Exercises PriceQuery through a PriceWindow that pairs a headless main window and game list with
 * a store whose behaviour the constructor's arguments set, such as faults per request path. Each
 * test selects rows, fills the rate boxes, starts the query inside RunQuery and then checks the
 * logged rating requests, the captions seen while it ran, the price cells, the PriceCache and the
 * price panel against the store's model through ModelPrice, ModelCell and ExpectedRanking.
 * RatingRequests keeps growing across queries, so tests that run more than one query count from a
 * saved size. AskOneAfterAnother asks the regions one after another into a second cache, and the
 * results serve as a reference for the window's query.
 */
#include "PriceWindow.h"

#include "core/RateBook.h"
#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "prices/PriceCellText.h"
#include "prices/PriceRanking.h"
#include "prices/RatingAnswer.h"
#include "prices/SelectedGamePanel.h"
#include "support/HttpRequest.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"
#include "support/XmlDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pricorne {
namespace {

using testkit::LoggedRequest;
using testkit::PriceCells;
using testkit::PriceWindow;

// Every rating request must carry this exact User-Agent. The first test compares whole header
// lists against it, and AskOneAfterAnother sends it too, so the reference requests look like the
// window's own.
constexpr const char* kUserAgent = "Mozilla/5.0 EA Download Manager Origin/10.0.1.16631";

// The first row whose offer the model prices in a way `wanted` accepts.
int FindRow(PriceWindow& window, const std::function<bool(const std::string& offerId)>& wanted)
{
    // Rows are tried in order, and column 0 (the offer id) is what the predicate sees. The result
    // is -1 when no row qualifies, which is why callers assert it is non-negative before use.
    GameList& list = window.Window().List();
    for (int row = 0; row < list.RowCount(); ++row)
        if (wanted(list.Cell(row, 0)))
            return row;
    return -1;
}

// An offer with an entry without amount, and an offer some regions do not name.
std::pair<int, int> SpecialRows(PriceWindow& window)
{
    // This is true as soon as any region's model answer names the offer without an amount.
    auto hasEntryWithoutAmount = [&](const std::string& id) {
        for (int n = 1; n <= kRegionCount; ++n)
            if (window.ModelPrice(id, n).state == RegionPrice::State::NoAmount)
                return true;
        return false;
    };
    // An offer qualifies only if some regions name it and others do not ask it. Named in regions 1
    // to 17 and NotAsked in 18 gives true. NotAsked everywhere gives false, because named stays
    // false.
    auto unnamedSomewhere = [&](const std::string& id) {
        bool named = false;
        bool unnamed = false;
        for (int n = 1; n <= kRegionCount; ++n)
            (window.ModelPrice(id, n).state == RegionPrice::State::NotAsked ? unnamed : named) = true;
        return named && unnamed;
    };
    // Either index can be -1 if the model has no such offer. Tests that rely on the rows assert
    // this first.
    return {FindRow(window, hasEntryWithoutAmount), FindRow(window, unnamedSomewhere)};
}

// rateOf receives the region's number, not its index in the table. The returned text is written
// into that region's rate box on the main form.
void SetRates(PriceWindow& window, const std::function<std::string(int)>& rateOf)
{
    for (const Region& region : RegionTable())
        window.Window().MainWindow().SetText(region.rateBox, rateOf(region.number));
}

// Three selected offers must go out as 18 requests that share at most six connections, with
// progress captions that move forward through the region table.
TEST(PriceQuery, EighteenRequestsTogetherOverAFewConnections)
{
    PriceWindow window;
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    GameList& list = window.Window().List();
    window.Select({2, 5, 9});
    // The ids are joined in row order, which is the order the query must put into each request's
    // offerIds parameter.
    const std::string ids = list.Cell(2, 0) + "," + list.Cell(5, 0) + "," + list.Cell(9, 0);

    std::vector<std::string> captions;
    ASSERT_TRUE(window.RunQuery(
        query, [&] { query.StartPriceQuery(); }, [&](const std::string& caption) { captions.push_back(caption); }));

    const std::vector<LoggedRequest> requests = window.RatingRequests();
    // The query sends one request per region. The loop below finds each region's target among
    // them, so 18 distinct targets must be present.
    ASSERT_EQ(requests.size(), 18u);
    const std::vector<std::pair<std::string, std::string>> headers = {
        {"Host", window.Store().HttpsHost()}, {"User-Agent", kUserAgent}, {"X-Origin-Platform", "PCWIN"}};
    // These are the distinct connection ids that the regions' requests travelled on.
    std::set<int> connections;
    for (const Region& region : RegionTable()) {
        const std::string target = "/supercarp/rating/offers/anonymous?country=" + region.regionCode +
                                   "&ifSubscriber=false&locale=zh_TW&pid=&currency=" + region.currencyCode +
                                   "&offerIds=" + ids;
        const auto sent = std::find_if(
            requests.begin(), requests.end(), [&](const LoggedRequest& request) { return request.target == target; });
        ASSERT_NE(sent, requests.end()) << target;
        EXPECT_EQ(sent->method, "GET");
        // Headers are compared as an ordered vector, so their order matters and no extra header is
        // allowed.
        EXPECT_EQ(sent->headers, headers);
        connections.insert(sent->connection);
    }
    // Eighteen requests over six or fewer connections means that several requests shared each
    // connection.
    EXPECT_LE(connections.size(), 6u);

    // Before the query, then the first region still awaited, moving on
    // through the table as answers arrive, then the ranking.
    ASSERT_GE(captions.size(), 3u);
    // Index 0 is the caption recorded before any answer arrived.
    EXPECT_EQ(captions.front(), "");
    EXPECT_EQ(captions[1], GBK("正在查询 TW 区域的价格"));
    EXPECT_EQ(captions.back(), window.ExpectedRanking(2));
    // previous starts at 0, so the first named region needs only a positive number. Strictly
    // increasing numbers forbid naming a region twice or stepping back.
    int previous = 0;
    // The loop skips the first caption (empty) and the last one (the ranking).
    for (std::size_t i = 1; i + 1 < captions.size(); ++i) {
        const auto region = std::find_if(RegionTable().begin(), RegionTable().end(),
            [&](const Region& r) { return captions[i] == GBK("正在查询 ") + r.regionCode + GBK(" 区域的价格"); });
        ASSERT_NE(region, RegionTable().end()) << captions[i];
        EXPECT_GT(region->number, previous) << captions[i];
        previous = region->number;
    }
    // After the query the list must be enabled again and hold the focus.
    EXPECT_TRUE(list.IsEnabled());
    EXPECT_TRUE(window.Window().List().HasFocus());
}

// The window's queries share their connections: a second query goes over
// those the first left open, without their handshakes.
TEST(PriceQuery, ASecondQueryGoesOverTheFirstQuerysConnections)
{
    PriceWindow window;
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    // Every box gets a valid rate, so StartPriceQuery does not refuse for missing rates.
    window.SetAllRates("1");
    std::set<int> connections[2];
    // asked holds the request count so far. The log accumulates across queries, so the second
    // round looks only at entries from this index on.
    std::size_t asked = 0;
    for (std::set<int>& used : connections) {
        // The first round selects rows 1 and 7, and the second selects rows 2 and 7.
        window.Select({static_cast<int>(asked) + 1, 7});
        ASSERT_TRUE(window.RunQuery(query, [&] { query.StartPriceQuery(); }));
        const std::vector<LoggedRequest> requests = window.RatingRequests();
        // The count must be 18 after the first round and 36 after the second.
        ASSERT_EQ(requests.size(), asked + 18);
        for (std::size_t i = asked; i < requests.size(); ++i)
            used.insert(requests[i].connection);
        asked = requests.size();
    }
    // The second query goes over connections of the first, left idle for
    // it; a fresh batch would use none. The two use no more than six
    // connections in all, the most the batch opens to the host.
    std::set<int> both;
    // std::set iterates in sorted order, which set_intersection requires of both ranges.
    std::set_intersection(connections[0].begin(), connections[0].end(), connections[1].begin(), connections[1].end(),
        std::inserter(both, both.begin()));
    EXPECT_FALSE(both.empty());
    std::set<int> all = connections[0];
    all.insert(connections[1].begin(), connections[1].end());
    EXPECT_LE(all.size(), 6u);
}

// A store that closes the connections a query left open: after the idle
// time, or as the next request arrives on one. The next query of the
// window still hears from every region.
struct ClosedConnections {
    // The name becomes the suffix of the test instance's name.
    const char* name;
    // These arguments are handed to the PriceWindow constructor to configure the store.
    std::vector<std::string> storeArgs;
    bool awaitIdleClose;  // the next query waits until the store closed the idle connections
};

// Each instance receives one ClosedConnections through GetParam.
class PriceQueryAfterClose : public ::testing::TestWithParam<ClosedConnections> { };

TEST_P(PriceQueryAfterClose, TheNextQueryHearsFromEveryRegion)
{
    PriceWindow window(GetParam().storeArgs);
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    QueryAnswers answers;
    // The handler keeps the latest QueryAnswers, which is reset before each round.
    query.SetAnswersHandler([&](const QueryAnswers& heard) { answers = heard; });
    window.SetAllRates("1");
    // An offer every region prices with an amount.
    const int row = FindRow(window, [&](const std::string& id) {
        for (int n = 1; n <= kRegionCount; ++n)
            if (window.ModelPrice(id, n).state != RegionPrice::State::Amount)
                return false;
        return true;
    });
    ASSERT_GE(row, 0);
    const std::string offerId = window.Window().List().Cell(row, 0);
    window.Select({row});

    for (int round = 1; round <= 2; ++round) {
        // Clearing the answers keeps round 2 from passing on round 1's answers.
        answers = {};
        ASSERT_TRUE(window.RunQuery(query, [&] { query.StartPriceQuery(); }));
        for (const Region& region : RegionTable()) {
            // Regions are numbered from 1, so region n is stored at index n - 1.
            const auto& heard = answers.prices[static_cast<std::size_t>(region.number - 1)];
            EXPECT_TRUE(std::any_of(
                heard.begin(), heard.end(), [&](const RatedPrice& price) { return price.offerId == offerId; }))
                << "query " << round << ", " << region.regionCode;
            EXPECT_FALSE(answers.failures[static_cast<std::size_t>(region.number - 1)]) << region.regionCode;
        }
        // The wait applies only in the idle-close case and only between the rounds. In the
        // drop-on-reuse case the store closes a connection when the second query's request reaches
        // it, so there is nothing to wait for.
        if (round == 1 && GetParam().awaitIdleClose) {
            std::set<int> connections;
            for (const LoggedRequest& request : window.RatingRequests())
                connections.insert(request.connection);
            // At this point the log holds only round 1's requests, so the set counts the
            // connections that query left open, and the wait expects that many closures.
            ASSERT_TRUE(window.Store().AwaitIdleClosed(static_cast<int>(connections.size())));
        }
    }
}

// The lambda names each instance after its param's name field, IdleClose or DropOnReuse.
INSTANTIATE_TEST_SUITE_P(Stores, PriceQueryAfterClose,
    ::testing::Values(ClosedConnections{"IdleClose", {"--idle-close-seconds", "1"}, true},
        ClosedConnections{"DropOnReuse", {"--drop-on-reuse", "on"}, false}),
    [](const ::testing::TestParamInfo<ClosedConnections>& info) { return info.param.name; });

// The query as it ran before its requests went out together: one request
// object asks the 18 regions one after another, each answer read into the
// cache as it comes; then the regions that failed are marked so for every
// offer asked.
void AskOneAfterAnother(const std::string& storeApiHost, const std::string& offerIds, PriceCache& cache)
{
    // A single request object is reopened for each region, so the regions are asked strictly in
    // turn.
    HttpRequest request;
    XmlDocument answer;
    std::array<std::optional<RegionFailure>, kRegionCount> failures;
    for (const Region& region : RegionTable()) {
        request.Open("GET", RatingRequestUrl(storeApiHost, region, offerIds));
        request.SetRequestHeader("Host", storeApiHost);
        request.SetRequestHeader("User-Agent", kUserAgent);
        request.SetRequestHeader("X-Origin-Platform", "PCWIN");
        request.Send();
        // readable records whether ReadRatingAnswer produced a value. RatingFailureOf combines it
        // with the request's outcome to decide this region's failure, if any.
        const bool readable = ReadRatingAnswer(request.ResponseBody(), region.number, answer, cache).has_value();
        failures[static_cast<std::size_t>(region.number - 1)] = RatingFailureOf(request, readable);
    }
    // Failures are written only after every region has been read. Each failed region is then
    // marked Failed for every offer id in the comma-separated list.
    for (const Region& region : RegionTable())
        if (const std::optional<RegionFailure>& failure = failures[static_cast<std::size_t>(region.number - 1)])
            for (const std::string& id : SplitText(offerIds, ","))
                cache.SetFailed(id, region.number, *failure);
}

// The records are flattened in Records() order, so comparing two results checks both the order and
// each region's price.
std::vector<std::pair<std::string, std::array<RegionPrice, kRegionCount>>> Contents(const PriceCache& cache)
{
    std::vector<std::pair<std::string, std::array<RegionPrice, kRegionCount>>> contents;
    for (const PriceRecord& record : cache.Records())
        contents.emplace_back(record.offerId, record.prices);
    return contents;
}

// Whatever faults the store is given, the query must leave the same cache, cells and ranking as
// asking the regions one after another.
TEST(PriceQuery, SameCacheCellsAndRankingAsAskingOneRegionAfterAnother)
{
    // Each fault is a request-path prefix followed by "=" and a behaviour, and it applies to
    // requests whose path starts with that prefix.
    const std::string rating = "/supercarp/rating/offers/anonymous?country=";
    struct Case {
        const char* name;
        std::vector<std::string> faults;  // regions that fail, as --fault values
        bool shortTimeouts;  // for a stalling region
    };
    const Case cases[] = {
        {"every region answers", {}, false},
        {"one region drops its connection", {rating + "TW=drop"}, false},
        {"junk, error status, half an answer, a drop",
            {rating + "HK=garbage", rating + "JP=503", rating + "SE=truncated", rating + "CA=drop"}, false},
        {"one region stalls", {rating + "KR=stall"}, true},
        {"every region fails", {"/supercarp=503"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> storeArgs;
        for (const std::string& fault : c.faults) {
            storeArgs.push_back("--fault");
            storeArgs.push_back(fault);
        }
        PriceWindow window(storeArgs);
        if (c.shortTimeouts)
            HttpRequest::SetDefaultTimeouts(0, 5000, 2000, 2000);
        const std::string host = window.Store().HttpsHost();
        PriceQuery query(window.Window().Interfaces(), window.Cache(), host);
        HeadlessForm& form = window.Window().MainWindow();
        GameList& list = window.Window().List();
        // Each region gets a different rate, 0.85 for region 1 and 1.35 for region 2, rising by
        // 0.5 per region. The yuan order therefore differs from the order of the amounts as
        // written.
        SetRates(window, [](int n) { return FormatG13(0.35 + 0.5 * n); });

        // Forty rows, the special ones among them, the first row current.
        const auto [withoutAmount, partlyNamed] = SpecialRows(window);
        ASSERT_GE(withoutAmount, 0);
        ASSERT_GE(partlyNamed, 0);
        std::vector<int> rows = {withoutAmount, partlyNamed};
        // Rows are taken at 0, 7, 14 and so on until 40 rows are collected. A special row that
        // falls on a multiple of 7 is skipped in the stepping, so it never appears twice.
        for (int row = 0; rows.size() < 40u; row += 7)
            if (row != withoutAmount && row != partlyNamed)
                rows.push_back(row);
        // Sorting makes offerIds follow row order and makes rows[0] the lowest row.
        std::sort(rows.begin(), rows.end());
        std::string offerIds;
        for (int row : rows)
            offerIds += (offerIds.empty() ? "" : ",") + list.Cell(row, 0);
        // An earlier query left amounts for a selected offer and for an
        // offer outside the list, in both caches alike.
        PriceCache reference;
        // Both caches get the same earlier entries: one for an offer outside the selection and
        // regions 1 and 9 for rows[3]. Only the query under test can make them differ.
        for (PriceCache* cache : {&window.Cache(), &reference}) {
            cache->SetPrice("Earlier.Offer", 4, "88");
            cache->SetPrice(list.Cell(rows[3], 0), 1, "12345");
            cache->SetPrice(list.Cell(rows[3], 0), 9, "12345");
        }

        window.Select(rows);
        // The current row decides which offer the price panel ranks.
        list.SetCurrentRow(rows[0]);
        ASSERT_TRUE(window.RunQuery(query, [&] { query.StartPriceQuery(); }));
        std::vector<std::array<std::string, kRegionCount>> cells;
        for (int row : rows)
            cells.push_back(PriceCells(list, row));
        // The ranking is captured now, because the cells and the panel are rewritten from the
        // reference cache below.
        const std::string ranking = form.Text(mainwindow::kPriceLabel);

        // The reference asks the same store with the same faults after the window's query has
        // finished.
        AskOneAfterAnother(host, offerIds, reference);
        HttpRequest::SetDefaultTimeouts(0, 60000, 30000, 30000);
        EXPECT_EQ(Contents(window.Cache()), Contents(reference));

        // The cells and the ranking the reference cache gives.
        for (int row : rows)
            for (const Region& region : RegionTable())
                list.SetCell(row, region.priceColumn, "");
        // A temporary PriceQuery over the reference cache writes the selected rows' cells.
        PriceQuery(window.Window().Interfaces(), reference, host).WritePriceCells(rows);
        ShowSelectedGame(form, list, reference);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(PriceCells(list, rows[i]), cells[i]) << list.Cell(rows[i], 0);
        EXPECT_EQ(form.Text(mainwindow::kPriceLabel), ranking);

        // The regions that failed left the other regions' prices in place.
        const std::string firstId = list.Cell(rows[0], 0);
        // The record can be null, for example when every region fails, and it then counts as
        // NotAsked in every region.
        const PriceRecord* first = window.Cache().Find(firstId);
        int priced = 0;
        int expectedPriced = 0;
        for (const Region& region : RegionTable()) {
            const bool fails = std::any_of(c.faults.begin(), c.faults.end(), [&](const std::string& fault) {
                // A fault on the "/supercarp" prefix fails every region. Otherwise only the region
                // whose country code follows the rating prefix fails.
                return fault.starts_with("/supercarp=") || fault.starts_with(rating + region.regionCode + "=");
            });
            // A region counts as priced when it did not fail and the model names the offer there.
            // With a fault in TW, the count is every region that names the offer except TW.
            expectedPriced += !fails && window.ModelPrice(firstId, region.number).state != RegionPrice::State::NotAsked;
            const RegionPrice::State state =
                first ? first->prices[static_cast<std::size_t>(region.number - 1)].state : RegionPrice::State::NotAsked;
            priced += state == RegionPrice::State::Amount || state == RegionPrice::State::NoAmount;
            EXPECT_EQ(state == RegionPrice::State::Failed, fails) << region.regionCode;
        }
        EXPECT_EQ(priced, expectedPriced);
    }
}

TEST(PriceQuery, CellsInEachDisplayMode)
{
    PriceWindow window;
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    HeadlessForm& form = window.Window().MainWindow();
    GameList& list = window.Window().List();
    const auto [withoutAmount, partlyNamed] = SpecialRows(window);
    ASSERT_GE(withoutAmount, 0);
    ASSERT_GE(partlyNamed, 0);
    // This offer is unknown to the store, so its cells must stay empty and it must get no cache
    // record.
    const int unknown = list.InsertRow("Unknown.Offer.1");
    const std::vector<int> rows = {0, 1, withoutAmount, partlyNamed, unknown};
    SetRates(window, [](int n) { return FormatG13(0.35 + 0.5 * n); });

    // Each entry pairs a mode's radio button with the PriceDisplayMode that ModelCell should use
    // for it.
    const std::pair<const std::string*, PriceDisplayMode> modes[] = {
        {&mainwindow::kSourceAndRmb, PriceDisplayMode::SourceAndYuan},
        {&mainwindow::kSourceOnly, PriceDisplayMode::SourceOnly},
        {&mainwindow::kRmbOnly, PriceDisplayMode::YuanOnly},
    };
    for (const auto& [radio, mode] : modes) {
        form.SetChecked(*radio, true);
        window.Select(rows);
        // A valid rate is typed into region 3's box so that StartPriceQuery accepts the rates
        // before the lambda types over it.
        form.SetText(RegionByIndex(3).rateBox, "0.1");
        // Region 3's rate is typed over with "0" once the query has started:
        // its cells are written with a rate that converts nothing.
        ASSERT_TRUE(window.RunQuery(query, [&] {
            query.StartPriceQuery();
            form.SetText(RegionByIndex(3).rateBox, "0");
        })) << *radio;
        for (int row : rows) {
            const std::string id = list.Cell(row, 0);
            for (const Region& region : RegionTable()) {
                const std::string expected =
                    row == unknown ? std::string()
                                   : window.ModelCell(id, region.number, mode, ParseRate(form.Text(region.rateBox)));
                EXPECT_EQ(list.Cell(row, region.priceColumn), expected)
                    << *radio << " " << id << " " << region.regionCode;
            }
        }
        // ExpectedRanking(0) is expected after each of the three modes.
        EXPECT_EQ(form.Text(mainwindow::kPriceLabel), window.ExpectedRanking(0)) << *radio;
    }
    EXPECT_EQ(window.Cache().Find("Unknown.Offer.1"), nullptr);
}

TEST(PriceQuery, EntryWithoutAmountShowsNoPriceAndUnnamedRegionsStayEmpty)
{
    PriceWindow window;
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    GameList& list = window.Window().List();
    const auto [withoutAmount, partlyNamed] = SpecialRows(window);
    // The selection holds the offer with an entry without an amount and the offer some regions do
    // not name.
    window.Select({withoutAmount, partlyNamed});
    ASSERT_TRUE(window.RunQuery(query, [&] { query.StartPriceQuery(); }));

    int withoutPrice = 0;
    int unnamed = 0;
    for (int n = 1; n <= kRegionCount; ++n) {
        // Region n's price is in column 5 + n, so region 1 is in column 6.
        const int column = 5 + n;
        if (window.ModelPrice(list.Cell(withoutAmount, 0), n).state == RegionPrice::State::NoAmount) {
            EXPECT_EQ(list.Cell(withoutAmount, column), GBK("无价格"));
            ++withoutPrice;
        }
        if (window.ModelPrice(list.Cell(partlyNamed, 0), n).state == RegionPrice::State::NotAsked) {
            EXPECT_EQ(list.Cell(partlyNamed, column), "");
            ++unnamed;
        }
    }
    // Both counts must be positive, so the row search did find offers that exercise the two cases.
    EXPECT_GT(withoutPrice, 0);
    EXPECT_GT(unnamed, 0);
}

TEST(PriceQuery, FailedRegionsAreShownFailedNeverAsTheirEarlierAmounts)
{
    // Region 1 drops the connection, region 2 answers junk, region 5 an
    // error status; the other regions answer as usual.
    const std::string rating = "/supercarp/rating/offers/anonymous?country=";
    // Each fault targets a single region's rating path by its country code.
    PriceWindow window({"--fault", rating + "TW=drop", "--fault", rating + "HK=garbage", "--fault", rating + "JP=503"});
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    HeadlessForm& form = window.Window().MainWindow();
    GameList& list = window.Window().List();
    // The source-only mode shows amounts as written, so a kept earlier amount appears as "12345".
    form.SetChecked(mainwindow::kSourceOnly, true);
    const auto [withoutAmount, partlyNamed] = SpecialRows(window);
    const std::vector<int> rows = {0, partlyNamed};
    // An earlier query left these amounts.
    for (int row : rows)
        for (int n = 1; n <= kRegionCount; ++n)
            window.Cache().SetPrice(list.Cell(row, 0), n, "12345");

    window.Select(rows);
    ASSERT_TRUE(window.RunQuery(query, [&] { query.StartPriceQuery(); }));
    EXPECT_EQ(window.RatingRequests().size(), 18u);
    for (int row : rows) {
        const std::string id = list.Cell(row, 0);
        for (int n = 1; n <= kRegionCount; ++n) {
            // Regions 1, 2 and 5 are TW, HK and JP, the three faulted regions.
            const bool failed = n == 1 || n == 2 || n == 5;
            const bool answered = !failed && window.ModelPrice(id, n).state != RegionPrice::State::NotAsked;
            // A region whose answer did not name the offer keeps what it had.
            const std::string expected = failed     ? FailedCellText()
                                         : answered ? window.ModelCell(id, n, PriceDisplayMode::SourceOnly)
                                                    : "12345";
            EXPECT_EQ(list.Cell(row, 5 + n), expected) << id << " region " << n;
        }
    }
    // The panel names each failed region with why, after the ranking.
    const std::string label = form.Text(mainwindow::kPriceLabel);
    // The panel must list the failed regions with a reason for each. The label is converted to
    // UTF-8 only so that a failure message is readable.
    EXPECT_NE(label.find(GBK("未能查询: 台湾 (连接中断), 香港 (应答无法读取), 日本 (HTTP 503)")), std::string::npos)
        << AnsiToUtf8(label);
    EXPECT_EQ(label, window.ExpectedRanking(list.CurrentRow()));
    // The query says which regions failed, and the history hears of no answer from them.
    for (int n = 1; n <= kRegionCount; ++n)
        EXPECT_EQ(query.LastFailures()[static_cast<std::size_t>(n - 1)].has_value(), n == 1 || n == 2 || n == 5) << n;
}

TEST(PriceQuery, RowsSortedDuringTheQueryGetTheirOwnOffersPrices)
{
    PriceWindow window;
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    HeadlessForm& form = window.Window().MainWindow();
    HeadlessGameList& list = window.Window().List();
    // count is the number of rows before any sort, and the sort keeps the same number of rows.
    const int count = list.RowCount();
    // A first query gives the last three rows' offers their records.
    window.Select({count - 3, count - 2, count - 1});
    form.SetChecked(mainwindow::kSourceOnly, true);
    ASSERT_TRUE(window.RunQuery(query, [&] { query.StartPriceQuery(); }));
    // These ids are listed from the last row up, which is the order they take in rows 0 to 2 once
    // the list is reversed.
    const std::vector<std::string> earlier = {
        list.Cell(count - 1, 0), list.Cell(count - 2, 0), list.Cell(count - 3, 0)};
    const std::vector<std::string> selected = {list.Cell(0, 0), list.Cell(1, 0), list.Cell(2, 0)};

    // The second query's rows 0 to 2 are turned to the end while the
    // answers arrive, bringing the earlier offers to rows 0 to 2.
    form.SetChecked(mainwindow::kSourceAndRmb, true);
    window.Select({0, 1, 2});
    // The flag makes the sort happen once, at the first progress caption, while answers are still
    // arriving.
    bool sorted = false;
    ASSERT_TRUE(window.RunQuery(
        query, [&] { query.StartPriceQuery(); },
        [&](const std::string& caption) {
            // Only the per-region progress captions can trigger the sort. The empty opening
            // caption and the final ranking cannot.
            if (sorted || !caption.starts_with(GBK("正在查询 ")))
                return;
            sorted = true;
            // Each key is minus the original row number. The assertions below check that the sort
            // puts the former last row first.
            std::vector<std::int64_t> keys;
            for (int row = 0; row < count; ++row)
                keys.push_back(-row);
            list.SortRowsByKey(keys, false);
        }));

    // The cells now in rows 0 to 2 show the earlier offers' records in the second query's mode
    // with a rate of 1, not the prices of the offers the query asked for.
    for (int row = 0; row < 3; ++row) {
        ASSERT_EQ(list.Cell(row, 0), earlier[static_cast<std::size_t>(row)]);
        for (int n = 1; n <= kRegionCount; ++n)
            EXPECT_EQ(list.Cell(row, 5 + n), window.ModelCell(earlier[static_cast<std::size_t>(row)], n,
                                                 PriceDisplayMode::SourceAndYuan, Decimal(1, 0)));
    }
    // The offers the second query asked for now stand elsewhere and keep
    // their cells, although the cache has their prices.
    for (const std::string& id : selected) {
        const int row = window.RowOf(id);
        ASSERT_GE(row, 3);
        EXPECT_NE(window.Cache().Find(id), nullptr);
        // The moved rows must have all their price cells empty.
        EXPECT_EQ(PriceCells(list, row), (std::array<std::string, kRegionCount>{}));
    }
}

TEST(PriceQuery, RefusalsAndLimits)
{
    PriceWindow window;
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    HeadlessForm& form = window.Window().MainWindow();
    GameList& list = window.Window().List();
    // The list is padded with invented ids so that up to 320 rows can be selected.
    while (list.RowCount() < 320)
        list.InsertRow("Extra.Offer." + std::to_string(list.RowCount()));

    struct Case {
        int selected;
        int emptyRateRegion;  // 0: every box filled
        const char* message;  // UTF-8; empty: the query runs
    };
    // The cases are: an empty rate box with one row and with none, 301 and 320 rows over the 300
    // limit, exactly 300 rows, and no rows at all.
    const Case cases[] = {
        {1, 12, "请先更新/手动输入汇率! "},
        {0, 18, "请先更新/手动输入汇率! "},
        {301, 0, "一次性选中游戏数量请不要大于300! (当前选中 301 个)"},
        {320, 0, "一次性选中游戏数量请不要大于300! (当前选中 320 个)"},
        {300, 0, ""},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        // Every box gets "1" except the case's empty region. Region 0 matches no region, so all
        // boxes are filled.
        SetRates(window, [&](int n) { return n == c.emptyRateRegion ? std::string() : std::string("1"); });
        std::vector<int> rows;
        for (int row = 0; row < c.selected; ++row)
            rows.push_back(row);
        window.Select(rows);
        // The counts taken before the query let each case check only its own new messages and
        // requests.
        const std::size_t requestsBefore = window.RatingRequests().size();
        const std::size_t messagesBefore = window.Window().Dialogs().Messages().size();

        const bool ran = window.RunQuery(query, [&] { query.StartPriceQuery(); });

        const std::vector<ShownMessage> messages = window.Window().Dialogs().Messages();
        const std::vector<LoggedRequest> requests = window.RatingRequests();
        EXPECT_TRUE(list.IsEnabled()) << c.selected;
        // A non-empty message means the query must be refused with that prompt and send nothing.
        if (*c.message) {
            EXPECT_FALSE(ran);
            ASSERT_EQ(messages.size(), messagesBefore + 1) << c.message;
            EXPECT_EQ(messages.back().title, GBK("提示"));
            // Dialog text is compared in the window's ANSI encoding, so the UTF-8 expectation is
            // converted first.
            EXPECT_EQ(messages.back().text, Utf8ToAnsi(c.message));
            EXPECT_EQ(requests.size(), requestsBefore) << c.message;
            continue;
        }
        EXPECT_TRUE(ran) << c.selected;
        EXPECT_EQ(messages.size(), messagesBefore);
        ASSERT_EQ(requests.size(), requestsBefore + 18) << c.selected;
        const std::string& last = requests.back().target;
        // offerIds is the last parameter of the target, so the ids are everything after its
        // 10-character prefix.
        const std::string offerIds = last.substr(last.find("&offerIds=") + 10);
        // Splitting an empty id list still yields one piece. With no selection, offerIds is "" and
        // the expected piece count is max(0, 1) = 1.
        EXPECT_EQ(static_cast<int>(SplitText(offerIds, ",").size()), std::max(c.selected, 1)) << c.selected;
        // With nothing selected the query still runs. The panel then shows its unpriced text, the
        // ranking group title has no name after it, and the language label is empty.
        if (c.selected == 0) {
            EXPECT_EQ(offerIds, "");
            EXPECT_EQ(form.Text(mainwindow::kPriceLabel), GBK("未查询/无价格/免费"));
            EXPECT_EQ(form.Text(mainwindow::kRankingGroup), GBK("当前选中游戏的价格排序 - "));
            EXPECT_EQ(form.Text(mainwindow::kLanguageLabel), "");
        }
    }
}

TEST(PriceQuery, TypedRatesThatAreNoRatesAreMarkedAndTheQueryRefused)
{
    PriceWindow window;
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    HeadlessForm& form = window.Window().MainWindow();
    window.Select({0});
    // The boxes of regions 8 and 9 are the ones the messages below call USD and EUR.
    const std::string usdBox = RegionByIndex(8).rateBox;
    const std::string eurBox = RegionByIndex(9).rateBox;

    struct Case {
        std::string usd;
        std::string eur;
        const char* message;  // UTF-8; empty: the query runs
    };
    const char* const usdInvalid = "汇率无效,请更新/手动输入大于0的汇率: 美元(USD)";
    // Invalid USD values include a negative rate, 100000 nines, a value beyond double range, zero,
    // NaN and infinity. When both boxes are invalid, both are named. An empty box gives the prompt
    // to enter rates instead, and the last case is valid.
    const Case cases[] = {
        {"-0.1385", "0.1278", usdInvalid},
        {std::string(100000, '9'), "0.1278", usdInvalid},
        {"1e309", "0.1278", usdInvalid},
        {"0", "0.1278", usdInvalid},
        {"nan", "0.1278", usdInvalid},
        {"inf", "0.1278", usdInvalid},
        {"0", "-1", "汇率无效,请更新/手动输入大于0的汇率: 美元(USD), 欧元(EUR)"},
        // An empty box asks for rates first; the invalid box is marked all the same.
        {"0", "", "请先更新/手动输入汇率! "},
        {"0.1385", "0.1278", ""},
    };
    for (const Case& c : cases) {
        // All boxes are reset before each case, so a mark on a box depends only on the text this
        // case wrote.
        SetRates(window, [](int) { return std::string("1"); });
        form.SetText(usdBox, c.usd);
        form.SetText(eurBox, c.eur);
        const std::size_t requestsBefore = window.RatingRequests().size();
        const std::size_t messagesBefore = window.Window().Dialogs().Messages().size();
        // Only the first ten characters of the USD text go into the name, which keeps the
        // 100000-digit case readable in failure output.
        const std::string name = c.usd.substr(0, 10) + "/" + c.eur;

        const bool ran = window.RunQuery(query, [&] { query.StartPriceQuery(); });

        for (const Region& region : RegionTable()) {
            const std::string text = form.Text(region.rateBox);
            // A box must be marked exactly when it holds text that ParseRate rejects. An empty box
            // is never marked.
            EXPECT_EQ(form.IsMarkedInvalid(region.rateBox), !text.empty() && !ParseRate(text))
                << name << " " << region.currencyCode;
        }
        const std::vector<ShownMessage> messages = window.Window().Dialogs().Messages();
        if (*c.message) {
            EXPECT_FALSE(ran) << name;
            ASSERT_EQ(messages.size(), messagesBefore + 1) << name;
            EXPECT_EQ(messages.back().title, GBK("提示"));
            EXPECT_EQ(messages.back().text, Utf8ToAnsi(c.message)) << name;
            EXPECT_EQ(window.RatingRequests().size(), requestsBefore) << name;
        } else {
            EXPECT_TRUE(ran) << name;
            EXPECT_EQ(messages.size(), messagesBefore) << name;
            EXPECT_EQ(window.RatingRequests().size(), requestsBefore + 18) << name;
        }
    }
    // The last case wrote valid rates, so the USD box must have lost the mark earlier cases put on
    // it.
    EXPECT_FALSE(form.IsMarkedInvalid(usdBox)) << "a good rate takes the mark away";
}

TEST(PriceQuery, NoSelectedRowChangesNoCell)
{
    PriceWindow window;
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    GameList& list = window.Window().List();
    window.Select({});
    ASSERT_TRUE(window.RunQuery(query, [&] { query.StartPriceQuery(); }));
    // Even with no selection, one request per region still goes out, with an empty offer list.
    EXPECT_EQ(window.RatingRequests().size(), 18u);
    // No answer adds a record to the cache, and no price cell in any row changes.
    EXPECT_EQ(window.Cache().Size(), 0u);
    for (int row = 0; row < list.RowCount(); ++row)
        for (const std::string& cell : PriceCells(list, row))
            ASSERT_EQ(cell, "") << row;
}

TEST(PriceQuery, NoCheckedModeLeavesCellsButRefreshesThePanel)
{
    PriceWindow window;
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    HeadlessForm& form = window.Window().MainWindow();
    GameList& list = window.Window().List();
    // The source-and-RMB button is unchecked here, and the assertion below confirms the other two
    // are unchecked as well, so no display mode is checked.
    form.SetChecked(mainwindow::kSourceAndRmb, false);
    ASSERT_FALSE(form.IsChecked(mainwindow::kSourceOnly) || form.IsChecked(mainwindow::kRmbOnly));
    window.Select({3});
    ASSERT_TRUE(window.RunQuery(query, [&] { query.StartPriceQuery(); }));
    // The query still stores the offer's record in the cache even though no cell is written.
    EXPECT_NE(window.Cache().Find(list.Cell(3, 0)), nullptr);
    EXPECT_EQ(PriceCells(list, 3), (std::array<std::string, kRegionCount>{}));
    // The panel ranks the row's prices all the same, as yuan figures.
    EXPECT_NE(form.Text(mainwindow::kPriceLabel), GBK("未查询/无价格/免费"));
    EXPECT_EQ(form.Text(mainwindow::kPriceLabel), window.ExpectedRanking(3));
    // The ranking group's title ends with column 3 of the selected row.
    EXPECT_EQ(form.Text(mainwindow::kRankingGroup), GBK("当前选中游戏的价格排序 - ") + list.Cell(3, 3));
}

}  // namespace
}  // namespace pricorne
