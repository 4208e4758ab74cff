#include "rates/RateFetch.h"

#include "DevStoreProcess.h"
#include "PriceWindow.h"
#include "StoreRegions.h"
#include "TestFolder.h"
#include "platform/ControlNames.h"
#include "platform/ProfileFile.h"
#include "prices/RegionTable.h"
#include "rates/ExchangeRates.h"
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
    explicit RateWindow(const std::string& ratesHost)
        : folder_("pricorne-ratefetch"),
          platform_(testkit::PriceWindowLayout(), FormLayout{}),
          rates_(platform_.MainWindow(), folder_.Path().string(), [] { return LocalDate{2020, 1, 5}; }),
          fetch_(platform_.Interfaces(), ratesHost, [this] { Save(); })
    {
    }

    HeadlessPlatform& Window() { return platform_; }
    std::string RateFile() const { return ExchangeRates::RateFilePath(folder_.Path().string()); }

    // Clicks the button, then runs the loop until the fetch has finished;
    // `captions` receives every text the ranking label showed meanwhile.
    bool Run(std::vector<std::string>& captions)
    {
        HeadlessGuiThread& gui = platform_.Gui();
        auto finished = std::make_shared<bool>(false);
        fetch_.SetFinishedHandler([gui = &gui, finished] { gui->Invoke([finished] { *finished = true; }); });
        gui.RunStep([this] { fetch_.OnUpdateRatesClicked(); });
        buttonDisabledAfterClick = !platform_.MainWindow().IsEnabled(mainwindow::kUpdateRatesButton);
        return gui.RunUntil(
            [&] {
                const std::string caption = platform_.MainWindow().Text(mainwindow::kPriceLabel);
                if (captions.empty() || captions.back() != caption)
                    captions.push_back(caption);
                return *finished;
            },
            120'000);
    }

    // What the click and the save saw.
    bool buttonDisabledAfterClick = false;
    bool buttonEnabledAtSave = false;
    std::vector<std::string> boxesAtSave;

private:
    void Save()
    {
        buttonEnabledAtSave = platform_.MainWindow().IsEnabled(mainwindow::kUpdateRatesButton);
        for (const Region& region : RegionTable())
            boxesAtSave.push_back(platform_.MainWindow().Text(region.rateBox));
        rates_.SaveRates();
    }

    testkit::TestFolder folder_;
    HeadlessPlatform platform_;
    ExchangeRates rates_;
    RateFetch fetch_;
};

// The rate the page's cell gives, by the fetch's own reading rule.
std::string ExpectedRate(const devstore::StoreRegion& region)
{
    return FormatG13(RoundHalfAway(ReadFloat32(region.rateCell), 2));
}

TEST(RateFetch, EighteenPagesIntoTheBoxesThenSaved)
{
    DevStoreProcess store({"--fault", "/hl.asp?from=CNY&to=PLN=503"});
    RateWindow window(store.HttpHost());
    std::vector<std::string> captions;
    ASSERT_TRUE(window.Run(captions));
    HeadlessForm& form = window.Window().MainWindow();

    // One request per currency, all out together over at most six
    // connections.
    ASSERT_EQ(store.ReadLog("/hl.asp").size(), 18u);
    const std::vector<std::pair<std::string, std::string>> headers = {
        {"Host", store.HttpHost()}, {"User-Agent", kBrowserAgent}, {"Accept", "*/*"}, {"Connection", "keep-alive"}};
    std::set<int> connections;
    for (const Region& region : RegionTable()) {
        const std::size_t i = static_cast<std::size_t>(region.number - 1);
        const std::vector<LoggedRequest> requests = store.ReadLog("/hl.asp?from=CNY&to=" + region.currencyCode + "&q=1");
        ASSERT_EQ(requests.size(), 1u) << region.currencyCode;
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].headers, headers);
        connections.insert(requests[0].connection);
        const std::string expected =
            region.currencyCode == "PLN" ? "0" : ExpectedRate(devstore::StoreRegions()[i]);
        EXPECT_EQ(form.Text(region.rateBox), expected) << region.currencyCode;
        EXPECT_EQ(ReadProfileString(window.RateFile(), "EX", region.currencyCode, "-"), expected);
    }
    EXPECT_LE(connections.size(), 6u);
    // The page's own examples: four places, and a currency code after the number.
    EXPECT_EQ(form.Text(RegionByIndex(1).rateBox), "4.46");
    EXPECT_EQ(form.Text(RegionByIndex(5).rateBox), "20.85");
    EXPECT_EQ(form.Text(RegionByIndex(10).rateBox), "0.11");

    // Before the fetch, then the first currency still awaited, moving on
    // through the table as pages arrive, then the final notice.
    ASSERT_GE(captions.size(), 3u);
    EXPECT_EQ(captions.front(), "");
    EXPECT_EQ(captions[1], GBK("正在查询 TWD 的汇率"));
    EXPECT_EQ(captions.back(), GBK("汇率查询完成,已保存方便下次使用! (长时间不更新可能微小有误差)"));
    int previous = 0;
    for (std::size_t i = 1; i + 1 < captions.size(); ++i) {
        const auto region = std::find_if(RegionTable().begin(), RegionTable().end(), [&](const Region& r) {
            return captions[i] == GBK("正在查询 ") + r.currencyCode + GBK(" 的汇率");
        });
        ASSERT_NE(region, RegionTable().end()) << captions[i];
        EXPECT_GT(region->number, previous) << captions[i];
        previous = region->number;
    }
    EXPECT_TRUE(window.buttonDisabledAfterClick);
    EXPECT_TRUE(window.buttonEnabledAtSave);
    ASSERT_EQ(window.boxesAtSave.size(), 18u);
    EXPECT_EQ(window.boxesAtSave[0], "4.46");
    EXPECT_EQ(ReadProfileString(window.RateFile(), "EX", "Time", "-"), "2020/1/5");
    EXPECT_EQ(form.Text(mainwindow::kRateGroup), GBK("汇率设置 - 1人民币 - 本地汇率最后更新时间: ") + "2020/1/5");
}

TEST(RateFetch, NoNetworkGivesEighteenZerosAndStillSaves)
{
    // Nothing listens on port 1 of the loopback.
    RateWindow window("127.0.0.1:1");
    std::vector<std::string> captions;
    ASSERT_TRUE(window.Run(captions));
    HeadlessForm& form = window.Window().MainWindow();
    for (const Region& region : RegionTable()) {
        EXPECT_EQ(form.Text(region.rateBox), "0") << region.currencyCode;
        EXPECT_EQ(ReadProfileString(window.RateFile(), "EX", region.currencyCode, "-"), "0");
    }
    EXPECT_EQ(captions.back(), GBK("汇率查询完成,已保存方便下次使用! (长时间不更新可能微小有误差)"));
    EXPECT_TRUE(form.IsEnabled(mainwindow::kUpdateRatesButton));
}

}  // namespace
}  // namespace pricorne
