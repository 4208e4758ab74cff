/*
 * Drives RateFetch through a headless main window against a local dev store process that serves
 * one rate page per currency, and can be told to fail chosen pages. RateWindow wires the fetch's
 * save callback into an ExchangeRates on a fresh folder with a fixed date, recording what was
 * saved, the update button's state at that moment, and every failure line logged. Run clicks the
 * button and pumps the GUI loop until the finished handler fires, collecting each distinct
 * price-label caption on the way. The tests then compare request logs, box texts, file keys,
 * captions and logs for full success, partial failures, no network and a failed save.
 */
#include "rates/RateFetch.h"

#include "DevStoreProcess.h"
#include "PriceWindow.h"
#include "StoreRegions.h"
#include "TestFolder.h"
#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "platform/ProfileFile.h"
#include "rates/ExchangeRates.h"
#include "support/FileBytes.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pricorne {
namespace {

using testkit::DevStoreProcess;
using testkit::LoggedRequest;

constexpr const char* kBrowserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/74.0.3729.108 Safari/537.36";

// A headless window with the rate boxes, a rate file in a fresh folder, and
// a fetch from `ratesHost` that saves into that file.
class RateWindow {
public:
    // `dataFolder` holds the rate file: a fresh folder unless given.
    explicit RateWindow(const std::string& ratesHost, const std::string& dataFolder = "")
        : folder_("pricorne-ratefetch"),
          platform_(testkit::PriceWindowLayout(), FormLayout{}),
          rates_(platform_.MainWindow(), dataFolder.empty() ? folder_.Path().string() : dataFolder,
              [] {
                  // A fixed date, so the Time key and the caption can be checked as "2020/1/5".
                  return LocalDate{2020, 1, 5};
              }),
          fetch_(platform_.Interfaces(), ratesHost,
              [this](const CurrencyRates& rates, std::string& error) { return Save(rates, error); })
    {
        fetch_.SetFailureLog([this](const std::string& line) { logged.push_back(line); });
    }

    HeadlessPlatform& Window() { return platform_; }
    // Always inside the fresh folder, even when a different dataFolder was given to the
    // constructor.
    std::string RateFile() const { return ExchangeRates::RateFilePath(folder_.Path().string()); }
    // Starts from a rate file, loaded into the boxes.
    void StartWith(const std::string& file)
    {
        // ASSERT here ends only StartWith, not the calling test.
        ASSERT_TRUE(ReplaceFileBytes(RateFile(), file));
        std::string error;
        ASSERT_TRUE(rates_.LoadRates(error)) << error;
    }

    // Clicks the button, then runs the loop until the fetch has finished;
    // `captions` receives every text the ranking label showed meanwhile.
    bool Run(std::vector<std::string>& captions)
    {
        HeadlessGuiThread& gui = platform_.Gui();
        auto finished = std::make_shared<bool>(false);
        // The handler posts onto the GUI thread, and shared ownership keeps the flag alive even if
        // the handler runs after Run has returned.
        fetch_.SetFinishedHandler([gui = &gui, finished] { gui->Invoke([finished] { *finished = true; }); });
        gui.RunStep([this] { fetch_.OnUpdateRatesClicked(); });
        // Read after the click step has run, so this shows whether the click itself disabled the
        // button.
        buttonDisabledAfterClick = !platform_.MainWindow().IsEnabled(mainwindow::kUpdateRatesButton);
        return gui.RunUntil(
            [&] {
                const std::string caption = platform_.MainWindow().Text(mainwindow::kPriceLabel);
                // Only changes are kept, so a caption that stays the same over many loop steps
                // appears once.
                if (captions.empty() || captions.back() != caption)
                    captions.push_back(caption);
                return *finished;
            },
            120'000);
    }

    // What the click and the save saw, and the failures logged.
    bool buttonDisabledAfterClick = false;
    bool buttonEnabledAtSave = false;
    CurrencyRates saved;
    std::vector<std::string> logged;

private:
    bool Save(const CurrencyRates& rates, std::string& error)
    {
        // The test expects true, so the button has to be enabled again before the save callback
        // runs.
        buttonEnabledAtSave = platform_.MainWindow().IsEnabled(mainwindow::kUpdateRatesButton);
        saved = rates;
        return rates_.SaveRates(rates, error);
    }

    testkit::TestFolder folder_;
    HeadlessPlatform platform_;
    ExchangeRates rates_;
    RateFetch fetch_;
};

// The rate the page's cell gives: its own number, the currency code after it left out.
std::string ExpectedRate(const devstore::StoreRegion& region)
{
    // The expected box text is the page cell rounded to kFetchedRatePlaces, the same rounding the
    // fetch is expected to apply.
    return RoundDecimalText(region.rateCell, kFetchedRatePlaces);
}

const devstore::StoreRegion& PageOf(const Region& region)
{
    // Region numbers start at 1 and the store's table starts at 0, so the index is the number
    // minus one.
    return devstore::StoreRegions()[static_cast<std::size_t>(region.number - 1)];
}

// Only used in failure messages, to show every box at once.
std::string Rates(const HeadlessForm& form)
{
    std::string texts;
    for (const Region& region : RegionTable())
        texts += region.currencyCode + "=" + form.Text(region.rateBox) + " ";
    return texts;
}

TEST(RateFetch, EighteenPagesIntoTheBoxesThenSaved)
{
    DevStoreProcess store;
    RateWindow window(store.HttpHost());
    std::vector<std::string> captions;
    ASSERT_TRUE(window.Run(captions));
    HeadlessForm& form = window.Window().MainWindow();

    // One request per currency, all out together over at most six
    // connections.
    ASSERT_EQ(store.ReadLog("/hl.asp").size(), 18u);
    // Exact headers in this order; any extra, missing or reordered header fails the comparison.
    const std::vector<std::pair<std::string, std::string>> headers = {
        {"Host", store.HttpHost()}, {"User-Agent", kBrowserAgent}, {"Accept", "*/*"}, {"Connection", "keep-alive"}};
    std::set<int> connections;
    CurrencyRates expectedSaved;
    for (const Region& region : RegionTable()) {
        const std::vector<LoggedRequest> requests =
            store.ReadLog("/hl.asp?from=CNY&to=" + region.currencyCode + "&q=1");
        ASSERT_EQ(requests.size(), 1u) << region.currencyCode;
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].headers, headers);
        connections.insert(requests[0].connection);
        const std::string expected = ExpectedRate(PageOf(region));
        EXPECT_EQ(form.Text(region.rateBox), expected) << region.currencyCode;
        // "-" is the default returned for a missing key, so a rate that was never saved cannot
        // pass.
        EXPECT_EQ(ReadProfileString(window.RateFile(), "EX", region.currencyCode, "-"), expected);
        expectedSaved.emplace_back(region.currencyCode, expected);
    }
    // Requests share keep-alive connections, so the 18 requests may use no more than six distinct
    // connection ids between them.
    EXPECT_LE(connections.size(), 6u);
    // The page's own precision: four places kept, a currency code after the number left out.
    EXPECT_EQ(form.Text(RegionByIndex(1).rateBox), "4.4567");
    EXPECT_EQ(form.Text(RegionByIndex(3).rateBox), "185.3");
    EXPECT_EQ(form.Text(RegionByIndex(5).rateBox), "20.8513");
    EXPECT_EQ(form.Text(RegionByIndex(8).rateBox), "0.1385");
    EXPECT_EQ(form.Text(RegionByIndex(10).rateBox), "0.1095");

    // Before the fetch, then the first currency still awaited, moving on
    // through the table as pages arrive, then the final notice.
    ASSERT_GE(captions.size(), 3u);
    EXPECT_EQ(captions.front(), "");
    EXPECT_EQ(captions[1], GBK("正在查询 TWD 的汇率"));
    EXPECT_EQ(captions.back(), GBK("汇率查询完成,已保存方便下次使用! (长时间不更新可能微小有误差)"));
    // Every caption between the first and the last must name a currency, and their region numbers
    // must strictly increase.
    int previous = 0;
    for (std::size_t i = 1; i + 1 < captions.size(); ++i) {
        const auto region = std::find_if(RegionTable().begin(), RegionTable().end(),
            [&](const Region& r) { return captions[i] == GBK("正在查询 ") + r.currencyCode + GBK(" 的汇率"); });
        ASSERT_NE(region, RegionTable().end()) << captions[i];
        EXPECT_GT(region->number, previous) << captions[i];
        previous = region->number;
    }
    EXPECT_TRUE(window.buttonDisabledAfterClick);
    EXPECT_TRUE(window.buttonEnabledAtSave);
    EXPECT_EQ(window.saved, expectedSaved);
    EXPECT_TRUE(window.logged.empty());
    EXPECT_EQ(ReadProfileString(window.RateFile(), "EX", "Time", "-"), "2020/1/5");
    EXPECT_EQ(form.Text(mainwindow::kRateGroup), GBK("汇率设置 - 1人民币 - 本地汇率最后更新时间: ") + "2020/1/5");
}

TEST(RateFetch, AFailedCurrencyKeepsItsRateAndTheNoticeNamesIt)
{
    // USD's page fails, EUR's has no rate row, CAD's fails and CAD had no rate.
    DevStoreProcess store({"--fault", "/hl.asp?from=CNY&to=USD&=503", "--fault", "/hl.asp?from=CNY&to=EUR&=garbage",
        "--fault", "/hl.asp?from=CNY&to=CAD&=drop"});
    RateWindow window(store.HttpHost());
    // Each rate is "1." followed by the region number, so USD (8) starts as 1.8 and EUR (9) as
    // 1.9, and CAD has no key.
    std::string file = "[EX]\r\n";
    for (const Region& region : RegionTable())
        if (region.currencyCode != "CAD")
            file += region.currencyCode + "=1." + std::to_string(region.number) + "\r\n";
    file += "Time=2019/4/27\r\n";
    window.StartWith(file);
    HeadlessForm& form = window.Window().MainWindow();
    form.SetText(RegionByIndex(9).rateBox, "0.13");  // typed by hand, never saved

    std::vector<std::string> captions;
    ASSERT_TRUE(window.Run(captions));
    for (const Region& region : RegionTable()) {
        const std::string& code = region.currencyCode;
        const std::string stored = ReadProfileString(window.RateFile(), "EX", code, "-");
        if (code == "USD") {
            EXPECT_EQ(form.Text(region.rateBox), "1.8");
            EXPECT_EQ(stored, "1.8");
        } else if (code == "EUR") {
            // EUR's fetch failed, so its box keeps the hand-typed 0.13 while the file keeps its
            // earlier 1.9.
            EXPECT_EQ(form.Text(region.rateBox), "0.13");
            EXPECT_EQ(stored, "1.9");
        } else if (code == "CAD") {
            // CAD had no loaded rate and failed, so its box shows "0" and the file still has no
            // CAD key.
            EXPECT_EQ(form.Text(region.rateBox), "0");
            EXPECT_EQ(stored, "-");
        } else {
            EXPECT_EQ(form.Text(region.rateBox), ExpectedRate(PageOf(region))) << code;
            EXPECT_EQ(stored, ExpectedRate(PageOf(region))) << code;
        }
    }
    // 18 currencies minus the 3 failures: only fetched rates go to the save, and keys left out of
    // it keep their old values in the file.
    EXPECT_EQ(window.saved.size(), 15u);
    EXPECT_EQ(ReadProfileString(window.RateFile(), "EX", "Time", "-"), "2020/1/5");
    EXPECT_EQ(captions.back(), GBK("汇率查询完成,已保存方便下次使用! 未能更新(保留原汇率): USD, EUR, CAD"));
    ASSERT_EQ(window.logged.size(), 3u);
    EXPECT_EQ(window.logged[0], "rate of USD not updated: HTTP status 503");
    EXPECT_EQ(window.logged[1].rfind("rate of EUR not updated: ", 0), 0u) << window.logged[1];
    EXPECT_EQ(window.logged[2].rfind("rate of CAD not updated: no answer (", 0), 0u) << window.logged[2];
}

TEST(RateFetch, NoNetworkKeepsEveryRateAndSavesNothing)
{
    // Nothing listens on port 1 of the loopback.
    RateWindow window("127.0.0.1:1");
    // Only USD has a rate here, so every other box starts empty.
    window.StartWith("[EX]\r\nUSD=0.1389\r\nTime=2019/4/27\r\n");
    std::vector<std::string> captions;
    ASSERT_TRUE(window.Run(captions));
    HeadlessForm& form = window.Window().MainWindow();
    for (const Region& region : RegionTable())
        EXPECT_EQ(form.Text(region.rateBox), region.currencyCode == "USD" ? "0.1389" : "0") << region.currencyCode;
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(window.RateFile(), bytes));
    // With nothing fetched there is no save, so even the Time line stays as it was.
    EXPECT_EQ(bytes, "[EX]\r\nUSD=0.1389\r\nTime=2019/4/27\r\n");
    EXPECT_TRUE(window.saved.empty());
    EXPECT_EQ(captions.back().rfind(GBK("汇率查询失败,未能更新(保留原汇率): TWD, HKD,"), 0), 0u);
    // One failure line per currency.
    EXPECT_EQ(window.logged.size(), 18u);
    EXPECT_TRUE(form.IsEnabled(mainwindow::kUpdateRatesButton));
}

TEST(RateFetch, AFailedSaveIsReportedAndTheRatesStayInTheBoxes)
{
    DevStoreProcess store;
    const testkit::TestFolder data("pricorne-ratefetch-data");
    // The data folder does not exist, so the fetch succeeds but its save fails.
    RateWindow window(store.HttpHost(), (data.Path() / "missing").string());
    std::vector<std::string> captions;
    ASSERT_TRUE(window.Run(captions));
    HeadlessForm& form = window.Window().MainWindow();
    // The fetched rates stay in the boxes even though the save failed.
    EXPECT_EQ(form.Text(RegionByIndex(8).rateBox), "0.1385") << Rates(form);
    EXPECT_EQ(captions.back(), GBK("汇率保存失败: ") + "cannot create a file in its folder: No such file or directory");
    EXPECT_EQ(window.logged,
        std::vector<std::string>{"rate file not saved: cannot create a file in its folder: No such file or directory"});
    // No file was written, so the caption keeps the placeholder date.
    EXPECT_EQ(form.Text(mainwindow::kRateGroup), GBK("汇率设置 - 1人民币 - 本地汇率最后更新时间: 无"));
}

}  // namespace
}  // namespace pricorne
