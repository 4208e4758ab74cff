// The services the program talks to, each answering with every fault the
// stand-in store can inject: an error status, junk bytes, half an answer, a
// dropped connection, a stall past the time-out and an oversized body. Each
// time the program takes the way it has for a failed answer (the local
// catalogue, no discount flags, a region without prices, a rate of "0", no
// announcement) and is left usable: the run goes on or ends as it should,
// the window is enabled, the list and the rate boxes hold whole values.

#include "AppRun.h"
#include "Catalogue.h"
#include "CatalogueGenerator.h"
#include "DevStoreProcess.h"
#include "PriceWindow.h"
#include "StoreAnswers.h"
#include "StoreRegions.h"
#include "TestFolder.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/OnSaleScanner.h"
#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "platform/ProfileFile.h"
#include "prices/PriceQuery.h"
#include "rates/ExchangeRates.h"
#include "rates/RateFetch.h"
#include "support/FileBytes.h"
#include "support/HttpRequest.h"
#include "support/JsonDocument.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pricorne {
namespace {

using testing::AppRun;
using testing::StoreEnvironment;
using testkit::DevStoreProcess;

// One fault the store injects: a name for the test and the store's KIND.
struct Fault {
    const char* name;
    const char* kind;
};

const Fault kFaults[] = {
    {"NotFound", "404"},
    {"ServerError", "500"},
    {"Garbage", "garbage"},
    {"Truncated", "truncated"},
    {"Dropped", "drop"},
    {"Stalled", "stall"},
    {"Oversized", "huge"},
};

std::string FaultName(const ::testing::TestParamInfo<Fault>& info) { return info.param.name; }

bool Is(const Fault& fault, const char* kind) { return std::string(fault.kind) == kind; }

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.kind; }

// A fault test: requests made from now on give up after a second without a
// byte, so a stalled service fails fast (the program itself waits 30 s).
class ServiceFault : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override { HttpRequest::SetDefaultTimeouts(0, 5000, 1000, 1000); }
    void TearDown() override { HttpRequest::SetDefaultTimeouts(0, 60000, 30000, 30000); }

    std::vector<std::string> StoreArgs(const std::string& prefix, std::vector<std::string> more = {}) const
    {
        std::vector<std::string> args = {
            "--offers", std::to_string(kStoreOffers), "--fault", prefix + "=" + GetParam().kind};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    static constexpr int kStoreOffers = 60;
};

// The loaded window is usable: enabled, its stored-rate caption written.
void ExpectUsableAfterLoad(AppRun& run)
{
    HeadlessForm& window = run.platform.MainWindow();
    EXPECT_TRUE(window.IsEnabled(kWindow));
    EXPECT_TRUE(window.Text(mainwindow::kRateGroup).ends_with(GBK("无")));
    for (const Region& region : RegionTable())
        EXPECT_EQ(window.Text(region.rateBox), "") << region.currencyCode;
}

// ---------------------------------------------------------------- catalogue

using CatalogueFeedFault = ServiceFault;

// A failed download falls back to the local catalogue file. A body that
// arrives but does not inflate whole (no gzip, or half a stream) leaves no
// catalogue to parse, which ends the run with the parser's message.
TEST_P(CatalogueFeedFault, FallsBackToTheLocalFileOrEndsWithAMessage)
{
    DevStoreProcess store(StoreArgs("/supercat/"));
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    devstore::CatalogueOptions local;
    local.seed = 5;
    local.offers = 6;
    local.language = "en_TW";
    const std::string localText = devstore::GenerateCatalogueJson(local);
    ASSERT_TRUE(ReplaceFileBytes((environment.DataFolder() / "origin_data.json").string(), localText));

    // A run that ends leaves its worker parked inside the platform, which
    // must then outlive the test.
    const bool ends = Is(GetParam(), "garbage") || Is(GetParam(), "truncated");
    std::unique_ptr<AppRun> kept = ends ? nullptr : std::make_unique<AppRun>();
    AppRun& run = ends ? AppRun::Leaked() : *kept;
    const bool loaded = run.StartAndLoad();
    const HeadlessDialogs& dialogs = run.platform.Dialogs();
    const HeadlessGameList& list = run.platform.List();

    if (ends) {
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(run.platform.RunEnded());
        EXPECT_EQ(run.platform.Gui().ExitCode(), 0);
        ASSERT_EQ(dialogs.MessagesTitled(GBK("发生错误")).size(), 1u);
        EXPECT_EQ(dialogs.MessagesTitled(GBK("发生错误"))[0].text, GBK("数据解析失败!"));
        EXPECT_EQ(list.RowCount(), 0);
        return;
    }
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(run.platform.RunEnded());
    ExpectUsableAfterLoad(run);
    const std::vector<ShownMessage> notices = dialogs.MessagesTitled(GBK("提示"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, GBK("最新商店数据加载失败,将使用本地数据"));
    // The rows are the local file's offers, not the store's sixty.
    ASSERT_GT(list.RowCount(), 0);
    EXPECT_LE(list.RowCount(), local.offers);
    for (int row = 0; row < list.RowCount(); ++row)
        EXPECT_GT(FindText(localText, "\"" + list.Cell(row, 0) + "\""), 0) << list.Cell(row, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, CatalogueFeedFault, ::testing::ValuesIn(kFaults), FaultName);

// ---------------------------------------------------------------- on-sale search

using OnSaleSearchFault = ServiceFault;

// The scan ends quietly at the failed page and the catalogue loads without
// discount flags. Half a page still parses: what it names is kept, and it
// is a part of what the whole page names.
TEST_P(OnSaleSearchFault, TheScanEndsQuietlyAndTheCatalogueLoads)
{
    DevStoreProcess store(StoreArgs("/xsearch/"));
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    AppRun run;
    ASSERT_TRUE(run.StartAndLoad());
    ExpectUsableAfterLoad(run);
    EXPECT_TRUE(run.platform.Dialogs().MessagesTitled(GBK("提示")).empty());
    EXPECT_TRUE(run.platform.Dialogs().MessagesTitled(GBK("错误")).empty());
    const HeadlessGameList& list = run.platform.List();
    ASSERT_GT(list.RowCount(), 0);

    const CatalogueState& state = run.program.Globals()->catalogue;
    std::vector<std::string> flagged;
    for (int row = 0; row < list.RowCount(); ++row)
        if (list.Cell(row, 1).ends_with("S)"))
            flagged.push_back(list.Cell(row, 4));
    if (!Is(GetParam(), "truncated")) {
        EXPECT_EQ(state.OnSaleTotal, "");
        EXPECT_EQ(state.OnSalePaths, "");
        EXPECT_TRUE(flagged.empty());
        return;
    }
    CatalogueState whole;
    JsonDocument page;
    const devstore::Catalogue model(1, kStoreOffers);
    ASSERT_TRUE(ReadOnSalePage(devstore::OnSalePageJson(model, 0, 30), page, whole).has_value());
    EXPECT_TRUE(whole.OnSalePaths.starts_with(state.OnSalePaths));
    for (const std::string& path : flagged)
        EXPECT_GT(FindText(whole.OnSalePaths, path + "\r\n"), 0) << path;
}

INSTANTIATE_TEST_SUITE_P(Faults, OnSaleSearchFault, ::testing::ValuesIn(kFaults), FaultName);

// ---------------------------------------------------------------- announcement

using AnnouncementFault = ServiceFault;

// No notice is shown and start-up goes on. The announcement names the
// version only in its second half, so half of it is no announcement either.
TEST_P(AnnouncementFault, NothingIsShownAndStartUpGoesOn)
{
    DevStoreProcess store(
        StoreArgs("/Corvat/", {"--announcement", "Pricorne 1.3.8 is out, please fetch the new 版本"}));
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    AppRun run;
    ASSERT_TRUE(run.StartAndLoad());
    ExpectUsableAfterLoad(run);
    EXPECT_TRUE(run.platform.Dialogs().MessagesTitled("Announcement").empty());
    EXPECT_GT(run.platform.List().RowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, AnnouncementFault, ::testing::ValuesIn(kFaults), FaultName);

// ---------------------------------------------------------------- rating

using RatingFault = ServiceFault;

// The failed region contributes no price and the query goes on with the
// others; afterwards the list is enabled again and the ranking is shown.
TEST_P(RatingFault, TheRegionIsSkippedAndTheQueryEnds)
{
    testkit::PriceWindow window(
        {"--fault", std::string("/supercarp/rating/offers/anonymous?country=US=") + GetParam().kind});
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    HeadlessForm& form = window.Window().MainWindow();
    GameList& list = window.Window().List();
    window.SetAllRates("1");
    form.SetChecked(mainwindow::kSourceOnly, true);
    const std::vector<int> rows = {0, 1, 2, 3, 4};
    window.Select(rows);
    ASSERT_TRUE(window.RunQuery(query, [&] { query.StartPriceQuery(); }));

    // Every region is asked once; a dropped connection may be tried again
    // by the HTTP client, on a fresh connection.
    const std::vector<testkit::LoggedRequest> ratingRequests = window.RatingRequests();
    for (const Region& region : RegionTable()) {
        int asked = 0;
        for (const testkit::LoggedRequest& request : ratingRequests)
            asked += request.target.find("?country=" + region.regionCode + "&") != std::string::npos ? 1 : 0;
        if (region.regionCode == "US")
            EXPECT_GE(asked, 1);
        else
            EXPECT_EQ(asked, 1) << region.regionCode;
    }
    EXPECT_TRUE(list.IsEnabled());
    // The panel names the failed region, and its cells say it failed.
    EXPECT_NE(form.Text(mainwindow::kPriceLabel).find(GBK("未能查询: 美元区 (")), std::string::npos)
        << form.Text(mainwindow::kPriceLabel);
    int answered = 0;
    for (int row : rows) {
        const std::string id = list.Cell(row, 0);
        for (const Region& region : RegionTable()) {
            const std::string cell = list.Cell(row, 5 + region.number);
            if (region.regionCode == "US") {
                EXPECT_EQ(cell, FailedCellText()) << id;
                continue;
            }
            EXPECT_EQ(cell, window.ModelCell(id, region.number, PriceDisplayMode::SourceOnly))
                << id << " " << region.regionCode;
            answered += cell.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(answered, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, RatingFault, ::testing::ValuesIn(kFaults), FaultName);

// ---------------------------------------------------------------- rate page

// A headless window with the rate boxes, its rate file in a fresh folder and
// a fetch that saves into it.
class RateWindow {
public:
    explicit RateWindow(const std::string& ratesHost)
        : folder_("pricorne-faults"),
          platform_(testkit::PriceWindowLayout(), FormLayout{}),
          rates_(platform_.MainWindow(), folder_.Path().string(),
              [] {
                  return LocalDate{2024, 2, 29};
              }),
          fetch_(platform_.Interfaces(), ratesHost,
              [this](const CurrencyRates& rates, std::string& error) { return rates_.SaveRates(rates, error); })
    { }

    // Clicks the button and runs the loop until the fetch has finished.
    bool Fetch()
    {
        HeadlessGuiThread& gui = platform_.Gui();
        auto finished = std::make_shared<bool>(false);
        fetch_.SetFinishedHandler([gui = &gui, finished] { gui->Invoke([finished] { *finished = true; }); });
        gui.RunStep([this] { fetch_.OnUpdateRatesClicked(); });
        return gui.RunUntil([finished] { return *finished; }, 120'000);
    }

    HeadlessForm& Form() { return platform_.MainWindow(); }
    std::string RateFile() const { return ExchangeRates::RateFilePath(folder_.Path().string()); }

private:
    testkit::TestFolder folder_;
    HeadlessPlatform platform_;
    ExchangeRates rates_;
    RateFetch fetch_;
};

using RatePageFault = ServiceFault;

// The failed currency, which had no rate, shows "0" and stays out of the
// file; every other currency is fetched, and the button is enabled again.
TEST_P(RatePageFault, TheCurrencyReadsZeroAndTheOthersAreFetched)
{
    DevStoreProcess store(StoreArgs("/hl.asp?from=CNY&to=USD&"));
    ASSERT_TRUE(store.IsRunning());
    RateWindow window(store.HttpHost());
    ASSERT_TRUE(window.Fetch());
    EXPECT_TRUE(window.Form().IsEnabled(mainwindow::kUpdateRatesButton));
    for (const Region& region : RegionTable()) {
        const devstore::StoreRegion& page = devstore::StoreRegions()[static_cast<std::size_t>(region.number - 1)];
        const bool failed = region.currencyCode == "USD";
        const std::string fetched = RoundDecimalText(page.rateCell, kFetchedRatePlaces);
        EXPECT_EQ(window.Form().Text(region.rateBox), failed ? "0" : fetched) << region.currencyCode;
        EXPECT_EQ(ReadProfileString(window.RateFile(), "EX", region.currencyCode, "-"), failed ? "-" : fetched)
            << region.currencyCode;
    }
    EXPECT_EQ(ReadProfileString(window.RateFile(), "EX", "Time", "-"), "2024/2/29");
}

INSTANTIATE_TEST_SUITE_P(Faults, RatePageFault, ::testing::ValuesIn(kFaults), FaultName);

}  // namespace
}  // namespace pricorne
