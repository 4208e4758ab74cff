// The list's price memory items on the headless platform against the stand-in
// store: after two queries with a price change between them, "价格历史"
// shows the current game's recorded history and "导出选中游戏的价格..."
// writes the selected rows' latest prices.

#include "AppRun.h"
#include "ExportFileReader.h"

#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "prices/PriceCellText.h"
#include "support/FileBytes.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

namespace pricorne::testing {
namespace {

using testkit::DevStoreProcess;

TEST(PriceMemoryMenu, HistoryOfTheCurrentGameAndExportOfTheSelectedRows)
{
    DevStoreProcess store({"--offers", "30"});
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    AppRun run;
    bool finished = false;
    run.handlers.SetWorkFinishedHandler(
        [&run, &finished] { run.platform.Gui().Invoke([&finished] { finished = true; }); });
    ASSERT_TRUE(run.StartAndLoad());
    for (const Region& region : RegionTable())
        run.platform.MainWindow().SetText(region.rateBox, "2");
    run.platform.MainWindow().SetChecked(mainwindow::kSourceAndRmb, true);
    HeadlessGameList& list = run.platform.List();
    list.ClearSelection();
    list.SelectRow(0);
    list.SelectRow(1);
    const auto query = [&] {
        finished = false;
        ASSERT_TRUE(run.platform.ChooseListMenuItem(GBK("查询选中游戏的价格")));
        ASSERT_TRUE(run.platform.Gui().RunUntil([&finished] { return finished; }, AppRun::kLoadBoundMs));
    };
    query();
    ASSERT_TRUE(store.SetPriceLevel(50));
    query();

    // The window of the current row (row 0): the game's name, 18 regions,
    // and for a region priced twice a step down to the cheaper amount.
    HeadlessDialogs& dialogs = run.platform.Dialogs();
    ASSERT_TRUE(run.platform.ChooseListMenuItem(GBK("价格历史")));
    ASSERT_EQ(dialogs.HistoryWindows().size(), 1u);
    const PriceHistoryView view = dialogs.HistoryWindows()[0];
    EXPECT_EQ(view.title, GBK("价格历史 - ") + list.Cell(0, 3));
    ASSERT_EQ(view.regions.size(), static_cast<std::size_t>(kRegionCount));
    int stepped = 0;
    for (const RegionPriceHistory& region : view.regions) {
        if (region.steps.size() < 3)
            continue;
        ++stepped;
        EXPECT_GT(region.steps.front().yuan, region.steps.back().yuan) << "prices halved";
        EXPECT_EQ(region.latestYuan, region.steps.back().yuan);
        EXPECT_EQ(region.lowEver, region.steps.back());
    }
    const bool free = list.Cell(0, 6).rfind("0 ", 0) == 0;
    EXPECT_TRUE(stepped > 0 || free) << list.Cell(0, 6);
    EXPECT_FALSE(view.lows.empty());

    // The export of both selected rows: their latest, halved amounts.
    const std::string path = (environment.DataFolder() / "prices.json").string();
    dialogs.QueueSavePath(path);
    ASSERT_TRUE(run.platform.ChooseListMenuItem(GBK("导出选中游戏的价格...")));
    std::string json;
    ASSERT_TRUE(ReadFileBytes(path, json));
    const auto records = testkit::FlatJsonReader(json).ReadArray();
    ASSERT_TRUE(records) << json;
    ASSERT_FALSE(records->empty());
    for (const testkit::JsonRecord& record : *records) {
        const int row = list.FindRowByColumn0(record.at("offerId"));
        ASSERT_TRUE(row == 0 || row == 1) << record.at("offerId");
        const Region* region = RegionByCurrency(record.at("currency"));
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(record.at("region"), region->regionCode);
        // The cells show the last query's answers.
        EXPECT_EQ(list.Cell(row, region->priceColumn).substr(0, record.at("amount").size()), record.at("amount"));
        EXPECT_EQ(record.at("rate"), "2");
        EXPECT_EQ(record.at("yuan"), YuanText(ToYuan(Decimal::ParseLeading(record.at("amount")), Decimal(2, 0))));
    }

    // A cancelled question writes nothing and says nothing.
    const std::size_t messages = dialogs.Messages().size();
    std::filesystem::remove(path);
    ASSERT_TRUE(run.platform.ChooseListMenuItem(GBK("导出选中游戏的价格...")));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(dialogs.Messages().size(), messages);
    EXPECT_EQ(dialogs.SaveQuestions().size(), 2u);
}

}  // namespace
}  // namespace pricorne::testing
