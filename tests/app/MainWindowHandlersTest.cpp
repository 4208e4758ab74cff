/*
 * Drives whole runs of the program on the headless platform against a development store process,
 * along with direct checks of the chooser handlers and of the update notice text. Each run test
 * starts DevStoreProcess with options such as an offer count, an announcement or a fault on a
 * path. StoreEnvironment points the program at it, and an AppRun then loads the catalogue. The
 * test then checks the requests the store logged, the globals, the window's controls and the
 * messages shown. LoadedRunTest shares one store across its tests, but each test still takes its
 * own data folder and run.
 */
#include "AppRun.h"
#include "PlantedFiles.h"

#include "app/RegionLanguageChooser.h"
#include "app/UpdateNotice.h"
#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace pricorne {
namespace {

using testing::AppRun;
using testing::StoreEnvironment;
using testkit::DevStoreProcess;

// The target of the last catalogue feed request the store received.
std::string LastFeedTarget(const DevStoreProcess& store)
{
    const std::vector<testkit::LoggedRequest> feeds = store.ReadLog("/supercat/");
    // With no feed request logged, the empty string comes back, which no case's feed equals.
    return feeds.empty() ? std::string() : feeds.back().target;
}

TEST(ChooserTest, EachWayOfClosingTheChooserReachesItsFeed)
{
    // Each case scripts the chooser's region and its way of closing. It then lists the language,
    // region name, region code and feed path that should result.
    struct Case {
        ChooserScript script;
        std::string language;
        std::string regionName;
        std::string regionCode;
        std::string feed;
    };
    // The ZA row shows how the path is made. The traditional Chinese button gives the zh_TW
    // locale, while the chosen region gives ZA in both the folder and the file name. The first row
    // picks no region and ends up with TW.
    const Case cases[] = {
        {{"", ChooserScript::Ending::TraditionalChineseButton}, GBK("繁中"), GBK("台湾"), "TW",
            "/supercat/TW/zh_TW/supercat-PCWIN_MAC-TW-zh_TW.json.gz"},
        {{GBK("加拿大"), ChooserScript::Ending::EnglishButton}, GBK("英文"), GBK("加拿大"), "CA",
            "/supercat/CA/en_CA/supercat-PCWIN_MAC-CA-en_CA.json.gz"},
        // The close box leaves the language empty (the English feed) but takes the region.
        {{GBK("日本"), ChooserScript::Ending::CloseBox}, "", GBK("日本"), "JP",
            "/supercat/JP/en_JP/supercat-PCWIN_MAC-JP-en_JP.json.gz"},
        {{GBK("南非"), ChooserScript::Ending::TraditionalChineseButton}, GBK("繁中"), GBK("南非"), "ZA",
            "/supercat/ZA/zh_TW/supercat-PCWIN_MAC-ZA-zh_TW.json.gz"},
    };
    // One store serves all four cases, and LastFeedTarget reads the newest feed request, so each
    // case checks the request its own run just sent.
    DevStoreProcess store({"--offers", "20"});
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    for (const Case& c : cases) {
        // A fresh AppRun per case brings the chooser up again, and a RunCount of 1 shows it opened
        // exactly once in that run.
        AppRun run;
        run.platform.Chooser().SetScript(c.script);
        ASSERT_TRUE(run.StartAndLoad()) << c.feed;
        const auto globals = run.program.Globals();
        EXPECT_EQ(globals->catalogue.CatalogueLanguage, c.language) << c.feed;
        EXPECT_EQ(globals->ChosenRegionName, c.regionName) << c.feed;
        EXPECT_EQ(globals->catalogue.CatalogueRegion, c.regionCode) << c.feed;
        EXPECT_EQ(LastFeedTarget(store), c.feed);
        ASSERT_NE(run.platform.Chooser().LastWindow(), nullptr);
        EXPECT_TRUE(run.platform.Chooser().LastWindow()->IsAlwaysOnTop());
        EXPECT_EQ(run.platform.Chooser().RunCount(), 1);
    }
}

TEST(ChooserTest, HandlersWriteTheAnswerAndCloseTheWindow)
{
    HeadlessGuiThread gui;
    struct Case {
        void (RegionLanguageChooser::*click)(Form&);
        int regionItem;
        std::string language;
        std::string regionName;
    };
    // Region item n corresponds to RegionByIndex(n + 1), as the region-code check below expects.
    // The third case only destroys the window: it takes the region but leaves the language
    // untouched.
    const Case cases[] = {
        {&RegionLanguageChooser::OnTraditionalChineseClicked, 0, GBK("繁中"), GBK("台湾")},
        {&RegionLanguageChooser::OnEnglishClicked, 17, GBK("英文"), GBK("加拿大")},
        {&RegionLanguageChooser::OnChooserDestroying, 7, "untouched", GBK("美国")},
    };
    for (const Case& c : cases) {
        HeadlessForm window(gui, ChooserLayout());
        std::string language = "untouched";
        std::string regionName;
        RegionLanguageChooser chooser(language, regionName);
        // The chooser is wired as the window's destroying handler, the same way a run wires it.
        // Only the case that calls OnChooserDestroying directly leaves the window open.
        window.SetDestroyingHandler([&] { chooser.OnChooserDestroying(window); });
        window.SetCurrentItem(chooser::kRegionBox, c.regionItem);
        (chooser.*c.click)(window);
        EXPECT_EQ(language, c.language) << c.regionItem;
        EXPECT_EQ(regionName, c.regionName) << c.regionItem;
        EXPECT_EQ(RegionCodeByName(regionName), RegionByIndex(c.regionItem + 1).regionCode);
        EXPECT_EQ(window.IsClosed(), c.click != &RegionLanguageChooser::OnChooserDestroying) << c.regionItem;
    }
}

TEST(UpdateNoticeTest, OnlyATextMentioningTheVersionIsAnAnnouncement)
{
    struct Case {
        std::string file;
        bool announcement;
    };
    // A text counts as an announcement only when it holds the encoded version word from the first
    // rows. A link, the English word or half of the word alone does not count.
    const Case cases[] = {
        {GBK("Pricorne 新版本 1.3.8 已发布"), true},
        {GBK("版本"), true},
        {GBK("第一行\r\n末尾是版本"), true},
        {"https://maker.example/download/PRX.zip", false},
        {"Version 1.3.8", false},
        {GBK("版"), false},
        {"", false},
        // The bytes of 版本 standing across character boundaries are no match.
        {"\x81\xB0\xE6\xB1\xBE\xA1", false},
    };
    for (const Case& c : cases) {
        const std::string notice = UpdateNoticeText(c.file, "1.3.7");
        // An announcement's notice is a fixed prefix, the running version, a blank line and then
        // the file's text unchanged. Any other text gives an empty notice.
        EXPECT_EQ(notice, c.announcement ? GBK("当前版本: ") + "1.3.7\r\n\r\n" + c.file : "") << c.file;
    }
    // The address is https to the host given, followed by a fixed path.
    EXPECT_EQ(AnnouncementAddress("127.0.0.1:47443"), "https://127.0.0.1:47443/Corvat/PRXPatch.cfg");
}

TEST(UpdateNoticeTest, TheMakersAnnouncementIsShownBeforeTheCatalogueLoads)
{
    const std::string announcement = "Pricorne 版本 2.0\r\n下载: https://maker.example/";
    DevStoreProcess store({"--offers", "10", "--announcement", announcement});
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    AppRun run;
    ASSERT_TRUE(run.StartAndLoad());
    const std::vector<ShownMessage> messages = run.platform.Dialogs().Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].title, "Announcement");
    // The store serves the announcement as UTF-8, and the notice shows it converted by Utf8ToAnsi
    // after the version prefix.
    EXPECT_EQ(messages[0].text, GBK("当前版本: 1.3.7\r\n\r\n") + Utf8ToAnsi(announcement));
    // Exactly one Announcement box appears, and it is the first message of the run, so it comes
    // before anything the catalogue load shows.
    EXPECT_EQ(run.platform.Dialogs().MessagesTitled("Announcement").size(), 1u);
    EXPECT_EQ(run.program.Globals()->ProgramVersion, "1.3.7");
}

TEST(UpdateNoticeTest, NoNoticeWithoutAnAnnouncementAndStartUpGoesOn)
{
    // None of these texts holds the version word, so none may produce an Announcement box, and the
    // catalogue must still load.
    const std::vector<std::string> announcements = {"none", "https://maker.example/download", "Version 1.3.8"};
    for (const std::string& announcement : announcements) {
        DevStoreProcess store({"--offers", "10", "--announcement", announcement});
        ASSERT_TRUE(store.IsRunning());
        StoreEnvironment environment(store);
        AppRun run;
        ASSERT_TRUE(run.StartAndLoad()) << announcement;
        EXPECT_TRUE(run.platform.Dialogs().MessagesTitled("Announcement").empty()) << announcement;
    }
}

TEST(UpdateNoticeTest, AnUnreachableMakerSiteShowsNothing)
{
    DevStoreProcess store({"--offers", "10"});
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    ::setenv("PRICORNE_MAKER_HOST", "127.0.0.1:1", 1);
    AppRun run;
    ASSERT_TRUE(run.StartAndLoad());
    EXPECT_TRUE(run.platform.Dialogs().MessagesTitled("Announcement").empty());
    EXPECT_EQ(run.program.Globals()->catalogue.CatalogueRegion, "TW");
}

// The scan runs aside from the GUI thread but keeps its place in the
// start-up: every on-sale page is asked for before the catalogue, and the
// controls kept from use meanwhile are usable again once the list is in.
TEST(StartUpTest, TheScanEndsBeforeTheCatalogueIsAskedForAndTheControlsComeBack)
{
    DevStoreProcess store({"--offers", "60", "--on-sale", "100"});
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    AppRun run;
    ASSERT_TRUE(run.StartAndLoad());
    std::vector<std::string> order;
    // Only search and catalogue requests are kept, each cut to its first path segment, so the
    // order compares kinds of request rather than their queries.
    for (const testkit::LoggedRequest& request : store.ReadLog())
        if (request.target.starts_with("/xsearch/") || request.target.starts_with("/supercat/"))
            order.push_back(request.target.substr(0, request.target.find('/', 1)));
    // 100 products: the first page, then the 100 / 30 + 1 + 2 - 1 pages its
    // count calls for, sent together.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "/xsearch", "/xsearch", "/xsearch", "/xsearch", "/xsearch", "/xsearch", "/supercat"}));
    EXPECT_EQ(run.program.Globals()->catalogue.OnSaleTotal, "100");
    const Form& window = run.platform.MainWindow();
    // After the load, the list and the three controls kept from use during the scan are enabled
    // again.
    EXPECT_TRUE(run.platform.List().IsEnabled());
    for (const std::string& control : {mainwindow::kSearchBox, mainwindow::kSortBox, mainwindow::kUpdateRatesButton})
        EXPECT_TRUE(window.IsEnabled(control)) << control;
}

TEST(SearchBoxTest, TheHintComesAndGoesWithTheFocus)
{
    const std::string& hint = GBK("输入游戏的部分名称并按下回车进行搜索");
    const Rgb silver = MakeRgb(192, 192, 192);
    const Rgb orange = MakeRgb(235, 106, 56);
    const Rgb blue = MakeRgb(0, 0, 255);
    struct State {
        std::string text;
        Rgb colour;
    };
    struct Case {
        State before;
        State afterFocus;
        State afterBlur;
    };
    // The hint shows in silver. Focus clears only the exact hint text and turns the box orange,
    // and blur brings the hint back only on an empty box. Text that differs by a trailing space,
    // or a lone blank, stays as it is.
    const Case cases[] = {
        {{hint, silver}, {"", orange}, {hint, silver}},
        {{"battle", orange}, {"battle", orange}, {"battle", orange}},
        {{"", blue}, {"", blue}, {hint, silver}},
        // Only the hint itself is taken for the hint.
        {{hint + " ", silver}, {hint + " ", silver}, {hint + " ", silver}},
        {{" ", blue}, {" ", blue}, {" ", blue}},
    };
    // No catalogue is loaded: the focus and blur handlers are called straight on the new window,
    // which starts with the hint.
    AppRun run;
    HeadlessForm& window = run.platform.MainWindow();
    EXPECT_EQ(window.Text(mainwindow::kSearchBox), hint);
    EXPECT_EQ(window.TextColour(mainwindow::kSearchBox), silver);
    const auto expectState = [&](const State& state, const char* step, const std::string& before) {
        EXPECT_EQ(window.Text(mainwindow::kSearchBox), state.text) << step << " of [" << before << "]";
        EXPECT_EQ(window.TextColour(mainwindow::kSearchBox), state.colour) << step << " of [" << before << "]";
    };
    for (const Case& c : cases) {
        window.SetText(mainwindow::kSearchBox, c.before.text);
        window.SetTextColour(mainwindow::kSearchBox, c.before.colour);
        run.handlers.OnSearchBoxFocus();
        expectState(c.afterFocus, "focus", c.before.text);
        run.handlers.OnSearchBoxBlur();
        expectState(c.afterBlur, "blur", c.before.text);
    }
}

class LoadedRunTest : public ::testing::Test {
protected:
    // The store starts once for the suite and is deleted after its last test. Its log therefore
    // gathers requests from every test in the suite.
    static void SetUpTestSuite() { store_ = new DevStoreProcess({"--offers", "40"}); }
    static void TearDownTestSuite()
    {
        delete store_;
        store_ = nullptr;
    }

    static DevStoreProcess* store_;
};
DevStoreProcess* LoadedRunTest::store_ = nullptr;

TEST_F(LoadedRunTest, AboutOpensTheMakersHomePage)
{
    // SetUpTestSuite cannot assert, so each test checks here that the shared store actually
    // started.
    ASSERT_TRUE(store_->IsRunning());
    StoreEnvironment environment(*store_);
    AppRun run;
    ASSERT_TRUE(run.StartAndLoad());
    ASSERT_TRUE(run.platform.ClickButton(mainwindow::kAboutButton));
    // About opens exactly one page: the store host's root over https.
    EXPECT_EQ(
        run.platform.Desktop().OpenedWebPages(), std::vector<std::string>{"https://" + store_->HttpsHost() + "/"});
}

TEST_F(LoadedRunTest, ViewStorePageOpensTheFirstSelectedRowsPage)
{
    ASSERT_TRUE(store_->IsRunning());
    StoreEnvironment environment(*store_);
    AppRun run;
    ASSERT_TRUE(run.StartAndLoad());
    HeadlessGameList& list = run.platform.List();
    ASSERT_GE(list.RowCount(), 4);
    const std::string storeRoot = "https://" + store_->HttpsHost() + "/usa/zh-tw/store";
    const std::string& viewItem = GBK("在网页中查看");

    // With nothing selected, the item opens the store root. With rows 3 then 1 selected, it opens
    // row 1's path from column 4, appended to that root.
    list.ClearSelection();
    ASSERT_TRUE(run.platform.ChooseListMenuItem(viewItem));
    list.SelectRow(3);
    list.SelectRow(1);
    ASSERT_TRUE(run.platform.ChooseListMenuItem(viewItem));
    ASSERT_FALSE(list.Cell(1, 4).empty());
    EXPECT_EQ(
        run.platform.Desktop().OpenedWebPages(), (std::vector<std::string>{storeRoot, storeRoot + list.Cell(1, 4)}));
    ASSERT_FALSE(run.platform.Dialogs().Menus().empty());
    // The last menu shown must list its items in this order, with "-" for each separator.
    EXPECT_EQ(run.platform.Dialogs().Menus().back(),
        (std::vector<std::string>{GBK("查询选中游戏的价格"), GBK("输入网址查询"), GBK("价格历史"),
            GBK("导出选中游戏的价格..."), "-", viewItem, "-", GBK("关注此游戏..."), GBK("关注列表")}));
}

TEST_F(LoadedRunTest, TheMenuAndTheRateButtonReachThePriceQueryTheLookupAndTheRateFetch)
{
    ASSERT_TRUE(store_->IsRunning());
    StoreEnvironment environment(*store_);
    AppRun run;
    bool finished = false;
    // The work-finished handler is called from the worker, so it sets the flag through Invoke, and
    // RunUntil sees the flag on the GUI thread.
    run.handlers.SetWorkFinishedHandler(
        [&run, &finished] { run.platform.Gui().Invoke([&finished] { finished = true; }); });
    ASSERT_TRUE(run.StartAndLoad());
    run.platform.List().SelectRow(0);

    // With empty rate boxes the price query refuses and asks for rates.
    ASSERT_TRUE(run.platform.ChooseListMenuItem(GBK("查询选中游戏的价格")));
    ASSERT_FALSE(run.platform.Dialogs().Messages().empty());
    EXPECT_EQ(run.platform.Dialogs().Messages().back().title, GBK("提示"));
    EXPECT_TRUE(run.platform.List().IsEnabled());

    // The lookup by address asks for the address; a cancelled box ends it.
    run.platform.Dialogs().QueueTextCancel();
    ASSERT_TRUE(run.platform.ChooseListMenuItem(GBK("输入网址查询")));
    EXPECT_EQ(run.platform.Dialogs().TextQuestions().size(), 1u);

    // The rate button fetches every rate; the price query then runs.
    ASSERT_TRUE(run.platform.ClickButton(mainwindow::kUpdateRatesButton));
    ASSERT_TRUE(run.platform.Gui().RunUntil([&finished] { return finished; }, AppRun::kLoadBoundMs));
    for (const Region& region : RegionTable())
        EXPECT_FALSE(run.platform.MainWindow().Text(region.rateBox).empty()) << region.currencyCode;
    finished = false;
    // Rating requests are counted from this point on, so only the query's own requests are
    // counted. That is 18 for one selected row with every rate box filled.
    const std::size_t ratingBefore = store_->ReadLog("/supercarp/rating/").size();
    ASSERT_TRUE(run.platform.ChooseListMenuItem(GBK("查询选中游戏的价格")));
    EXPECT_FALSE(run.platform.List().IsEnabled()) << "the query keeps the list disabled while it runs";
    ASSERT_TRUE(run.platform.Gui().RunUntil([&finished] { return finished; }, AppRun::kLoadBoundMs));
    EXPECT_TRUE(run.platform.List().IsEnabled());
    const int ratingRequests = static_cast<int>(store_->ReadLog("/supercarp/rating/").size() - ratingBefore);
    EXPECT_EQ(ratingRequests, 18);
}

TEST_F(LoadedRunTest, TheLoadUsesTheStoredRatesTheTitleAndTheDiscountOrder)
{
    ASSERT_TRUE(store_->IsRunning());
    StoreEnvironment environment(*store_);
    // The rate file holds two rates and a time. Only the USD and CAD boxes fill, the others stay
    // empty, and the time appears in the rate group's caption.
    std::ofstream(environment.DataFolder() / "PRX.ini", std::ios::binary)
        << "[EX]\r\nUSD=7.1\r\nCAD=5\r\nTime=2020/1/5\r\n";
    AppRun run;
    ASSERT_TRUE(run.StartAndLoad());
    const HeadlessForm& window = run.platform.MainWindow();
    for (const Region& region : RegionTable()) {
        const std::string expected = region.currencyCode == "USD" ? "7.1" : region.currencyCode == "CAD" ? "5" : "";
        EXPECT_EQ(window.Text(region.rateBox), expected) << region.currencyCode;
    }
    EXPECT_EQ(window.Text(mainwindow::kRateGroup), GBK("汇率设置 - 1人民币 - 本地汇率最后更新时间: 2020/1/5"));
    EXPECT_EQ(run.program.Globals()->TitleWithVersion, "Pricorne Ver.1.3.7");
    // rfind at position 0 checks that the window title starts with this text.
    EXPECT_EQ(window.Text(kWindow).rfind(GBK("Pricorne Ver.1.3.7  -  游戏本体:"), 0), 0u) << window.Text(kWindow);

    const HeadlessGameList& list = run.platform.List();
    bool onSaleRowsEnded = false;
    int onSaleRows = 0;
    // On-sale rows carry an S in column 1. Once a row without it appears, no later row may have
    // one, so the on-sale rows sort first.
    for (int row = 0; row < list.RowCount(); ++row) {
        const bool onSale = list.Cell(row, 1).find('S') != std::string::npos;
        EXPECT_FALSE(onSale && onSaleRowsEnded) << "on-sale row " << row << " below the others";
        onSaleRowsEnded = onSaleRowsEnded || !onSale;
        onSaleRows += onSale ? 1 : 0;
    }
    EXPECT_GT(onSaleRows, 0);
    EXPECT_EQ(list.CurrentRow(), 0);
}

TEST_F(LoadedRunTest, ARateFileThatIsNotOneToReadIsLeftAloneWithOneMessage)
{
    ASSERT_TRUE(store_->IsRunning());
    StoreEnvironment environment(*store_);
    const std::filesystem::path file = environment.DataFolder() / "PRX.ini";
    // Each planted file replaces the rate file with one that cannot be read. symlink_status
    // compares a planted link as a link, so the run must leave the file's type exactly as planted.
    for (const testkit::PlantedFile& c : testkit::PlantedFiles(file, "[EX]\r\nUSD=7.1\r\n")) {
        std::filesystem::remove(file);
        c.plant();
        const auto type = std::filesystem::symlink_status(file).type();
        AppRun run;
        ASSERT_TRUE(run.StartAndLoad()) << c.name;
        std::vector<std::string> rateMessages;
        for (const ShownMessage& message : run.platform.Dialogs().Messages())
            if (message.text.find(GBK("汇率文件")) != std::string::npos)
                rateMessages.push_back(message.text);
        // Exactly one rate-file message may appear, naming the converted path and the planted
        // file's reason.
        EXPECT_EQ(rateMessages, std::vector<std::string>{GBK("本地汇率文件无法读取,已按没有汇率处理: ") +
                                                         Utf8ToAnsi(file.string()) + " (" + c.reason + ")"})
            << c.name;
        for (const Region& region : RegionTable())
            EXPECT_EQ(run.platform.MainWindow().Text(region.rateBox), "") << c.name << " " << region.currencyCode;
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), type) << c.name;
    }
}

TEST_F(LoadedRunTest, ExitButtonAndCloseBoxEndTheRun)
{
    ASSERT_TRUE(store_->IsRunning());
    StoreEnvironment environment(*store_);
    const std::vector<std::function<bool(HeadlessPlatform&)>> endings = {
        [](HeadlessPlatform& platform) { return platform.ClickButton(mainwindow::kExitButton); },
        [](HeadlessPlatform& platform) { return platform.CloseMainWindow(); },
    };
    for (const auto& end : endings) {
        AppRun run;
        ASSERT_TRUE(run.StartAndLoad());
        ASSERT_TRUE(end(run.platform));
        EXPECT_TRUE(run.platform.RunEnded());
        EXPECT_EQ(run.platform.Gui().ExitCode(), 0);
        // The globals are gone, and a later About click finds no handler, so nothing runs after
        // the end.
        EXPECT_EQ(run.program.Globals(), nullptr);
        EXPECT_FALSE(run.platform.ClickButton(mainwindow::kAboutButton)) << "a handler ran after the end";
    }
}

TEST(EndOfRunTest, ClosingTheWindowDuringTheDownloadEndsTheRunAtOnce)
{
    // The store stalls the feed, so the catalogue never arrives. The window is opened directly,
    // without StartAndLoad's wait.
    DevStoreProcess store({"--offers", "10", "--fault", "/supercat=stall"});
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    // The catalogue worker is still downloading when the run ends.
    AppRun& run = AppRun::Leaked();
    ASSERT_TRUE(run.platform.OpenMainWindow(run.handlers));
    ASSERT_TRUE(run.platform.CloseMainWindow());
    EXPECT_TRUE(run.platform.RunEnded());
    EXPECT_EQ(run.platform.Gui().ExitCode(), 0);
    EXPECT_EQ(run.program.Globals(), nullptr);
    // No rows reached the list, because closing the window ended the run before the catalogue
    // arrived.
    EXPECT_EQ(run.platform.List().RowCount(), 0);
}

TEST(EndOfRunTest, NoCatalogueAtAllEndsTheRunAfterTheErrorMessage)
{
    // The feed answers 404, so the load fails and the error box shows. The run then ends with exit
    // code 0 instead of reaching the list.
    DevStoreProcess store({"--offers", "10", "--fault", "/supercat=404"});
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    // The worker that ended the run stays parked inside the platform.
    AppRun& run = AppRun::Leaked();
    EXPECT_FALSE(run.StartAndLoad());
    EXPECT_TRUE(run.platform.RunEnded());
    EXPECT_EQ(run.platform.Gui().ExitCode(), 0);
    EXPECT_EQ(run.program.Globals(), nullptr);
    const std::vector<ShownMessage> messages = run.platform.Dialogs().Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().title, GBK("错误"));
    EXPECT_EQ(messages.back().text, GBK("商店数据加载失败,请重试!"));
    EXPECT_FALSE(run.handlers.CatalogueLoaded());
}

}  // namespace
}  // namespace pricorne
