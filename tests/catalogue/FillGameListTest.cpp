/*
 * Runs the loader's FillGameList on fixture catalogues and checks the list, the caption summary,
 * the window's enabled state, the recorded hook calls and any messages. Fill puts the catalogue
 * text and on-sale total into the harness state and disables the window, as a download leaves it,
 * before filling, so each test sees whether filling enables the window again.
 */
#include "catalogue/CatalogueLoader.h"

#include "CatalogueHarness.h"
#include "platform/ControlNames.h"
#include "support/GzipCodec.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

using testkit::CatalogueHarness;
using testkit::CatalogueJson;
using testkit::OfferFixture;

OfferFixture Offer(const std::string& id, const std::string& type)
{
    OfferFixture offer;
    offer.offerId = id;
    offer.offerType = type;
    return offer;
}

// A free offer here is one that is not purchasable and has the On the House subtype. The trial and
// demo test changes one field of it.
OfferFixture FreeOffer(const std::string& id, const std::string& displayName, const std::string& itemName)
{
    OfferFixture offer = Offer(id, "Base Game");
    offer.isPurchasable = "N";
    offer.gameDistributionSubType = "On the House";
    offer.displayName = displayName;
    offer.itemName = itemName;
    return offer;
}

// Fills the list from `catalogue` on the GUI thread, the window disabled
// first as the download leaves it.
void Fill(CatalogueHarness& harness, const std::string& catalogue, const std::string& onSaleTotal)
{
    const StoreEndpoints endpoints("127.0.0.1:1");
    const GzipCodec gzip;
    // FillGameList reads its catalogue from the state rather than downloading it.
    harness.State().CatalogueText = catalogue;
    harness.State().OnSaleTotal = onSaleTotal;
    harness.Headless().MainWindow().SetEnabled(kWindow, false);
    CatalogueLoader(
        harness.Interfaces(), endpoints, gzip, harness.State(), harness.RecordingHooks(), testkit::kTitleWithVersion)
        .FillGameList();
}

TEST(FillGameList, SortsSummarisesAndEnablesTheWindow)
{
    CatalogueHarness harness;
    Fill(harness,
        CatalogueJson({Offer("A", "Base Game"), Offer("B", "Extra Content"), Offer("C", "Base Game"),
            Offer("D", "Subscription"), Offer("E", "Bundle"), Offer("F", "Fictional Currency"),
            Offer("G", "Extra Content"), Offer("H", "Virtual Currency")}),
        "65");
    // The sort hook runs once, after all 8 offers are listed.
    EXPECT_EQ(harness.Calls(), std::vector<std::string>{"sortByDiscount (8)"});
    // The caption is the title followed by counts per offer type and the on-sale total, passed
    // through unchanged.
    EXPECT_EQ(harness.Caption(),
        std::string(testkit::kTitleWithVersion) + GBK("  -  游戏本体:2 DLC:2 同捆包:1 内购:1 订阅:1 正在打折:65"));
    EXPECT_TRUE(harness.Headless().MainWindow().IsEnabled(kWindow));
    // A non-empty list selects its first row.
    EXPECT_EQ(harness.Headless().List().CurrentRow(), 0);
    EXPECT_TRUE(harness.Headless().Dialogs().Messages().empty());
}

TEST(FillGameList, AnEmptyListHasNoCurrentRowAndAnEmptyOnSaleTotalShowsNothing)
{
    CatalogueHarness harness;
    OfferFixture unlisted = Offer("A", "Base Game");
    unlisted.isPurchasable = "N";
    // An offer marked not purchasable is left out, so the list stays empty. The empty total leaves
    // nothing after the last label.
    Fill(harness, CatalogueJson({unlisted}), "");
    EXPECT_EQ(harness.Headless().List().RowCount(), 0);
    // -1 means no row is current.
    EXPECT_EQ(harness.Headless().List().CurrentRow(), -1);
    EXPECT_EQ(harness.Caption(),
        std::string(testkit::kTitleWithVersion) + GBK("  -  游戏本体:0 DLC:0 同捆包:0 内购:0 订阅:0 正在打折:"));
    EXPECT_TRUE(harness.Headless().MainWindow().IsEnabled(kWindow));
}

TEST(FillGameList, FreeOffersAreAnnouncedOnceInCatalogueOrder)
{
    CatalogueHarness harness;
    Fill(harness,
        CatalogueJson({FreeOffer("F1", "Dead Space", "Dead Space ROW"), Offer("A", "Base Game"),
            FreeOffer("F2", "模拟人生 &amp; 宠物", "Sims Pets")}),
        "3");
    const std::vector<ShownMessage> messages = harness.Headless().Dialogs().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, GBK("本店招待 [限时免费]"));
    // Both free offers come in one message, in catalogue order. Each is shown as its display name
    // with the item name in parentheses, and &amp; appears as a plain &.
    EXPECT_EQ(
        messages[0].text, GBK("当前本店招待游戏为:\r\n") + "\r\nDead Space (Dead Space ROW)\r\n" +
                              GBK("模拟人生 & 宠物") + " (Sims Pets)" +
                              GBK("\r\n\r\n可通过括号内ID判断入库区域\r\n\r\n=================================\r\n\r\n"
                                  "类型说明: \r\n\r\nD: 当账户订阅Origin Access会员时可享受额外10%折扣\r\n\r\n"
                                  "G: 该游戏可以以礼物方式购买\r\n\r\nS: 该游戏当前正在打折"));
    // The notice comes once the window is usable again.
    EXPECT_TRUE(harness.Headless().MainWindow().IsEnabled(kWindow));
}

TEST(FillGameList, AFreeTrialOrDemoIsNoFreeGame)
{
    CatalogueHarness harness;
    OfferFixture trial = FreeOffer("T", "Trial Game", "Trial");
    trial.gameDistributionSubType = "On the House Trial";
    OfferFixture demo = FreeOffer("D", "Demo Game", "Demo");
    demo.offerType = "DEMO";
    // Neither a trial subtype nor a DEMO type counts as free, so there is no notice and FreeGames
    // stays empty.
    Fill(harness, CatalogueJson({trial, demo, Offer("A", "Base Game")}), "0");
    EXPECT_TRUE(harness.Headless().Dialogs().Messages().empty());
    EXPECT_TRUE(harness.State().FreeGames.empty());
}

TEST(FillGameList, AnUnreadableCatalogueEndsBeforeTheSort)
{
    CatalogueHarness harness;
    Fill(harness, "<html>503 Service Unavailable</html>", "65");
    // An unreadable catalogue calls endProgram(0) and never the sort. The caption keeps its
    // waiting text and the window stays disabled, with one error message.
    EXPECT_EQ(harness.Calls(), std::vector<std::string>{"endProgram (0)"});
    EXPECT_EQ(harness.Caption(), GBK("当前解析大量数据...请稍候!"));
    EXPECT_FALSE(harness.Headless().MainWindow().IsEnabled(kWindow));
    ASSERT_EQ(harness.Headless().Dialogs().Messages().size(), 1u);
    EXPECT_EQ(harness.Headless().Dialogs().Messages()[0].text, GBK("数据解析失败!"));
}

}  // namespace
}  // namespace pricorne
