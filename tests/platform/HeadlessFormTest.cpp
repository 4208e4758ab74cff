/*
 * Exercises HeadlessForm, a window without a screen that is built from a FormLayout and bound to a
 * HeadlessGuiThread. The layouts returned by MainWindowLayout and ChooserLayout are checked here
 * too. Controls are found by name and keep their texts, colours, items, check and enabled state,
 * and an invalid mark, all of which tests read back and change. A combo box's current item and its
 * text move together, and radio buttons in one group exclude each other. A control takes input
 * only while its window and enclosing group box are enabled. Calls made from a worker reach the
 * GUI thread before returning, and Close runs the destroying handler once.
 */
#include "platform/headless/HeadlessForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/WindowLayouts.h"
#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "platform/headless/HeadlessGuiThread.h"
#include "support/TextEncoding.h"

namespace pricorne {
namespace {

using namespace mainwindow;

// Each test gets a fresh GUI thread object and a main window built from the main layout. gui_ is
// declared first, so it is already constructed when window_ is built from it.
class HeadlessFormTest : public ::testing::Test {
protected:
    HeadlessGuiThread gui_;
    HeadlessForm window_{gui_, MainWindowLayout()};
};

TEST_F(HeadlessFormTest, ControlsStartWithTheirDesignTimeTexts)
{
    struct Case {
        std::string control;
        std::string text;
    };
    // The cases cover the window, group boxes, labels and buttons. Rate labels are named by a
    // prefix plus the region number, and the last entry is an edit box that starts empty.
    const Case cases[] = {
        {kWindow, "Pricorne Ver."},
        {kSearchBox, GBK("输入游戏的部分名称并按下回车进行搜索")},
        {kSortBox, GBK("按是否打折排序")},
        {kRmbOnly, GBK("仅显示人民币价格")},
        {kExitButton, GBK("退出")},
        {kAboutButton, GBK("关于")},
        {kRankingGroup, GBK("当前选中游戏的价格排序")},
        {kPriceLabel, ""},
        {kRateGroup, GBK("汇率设置 - 1人民币")},
        {kUpdateRatesButton, GBK("更新汇率")},
        {kLanguageLabel, GBK("该游戏支持的语言")},
        {kRateLabelPrefix + "1", GBK("新台币")},
        {kRateLabelPrefix + "18", GBK("加元")},
        {GBK("挪威克朗_edit"), ""},
    };
    // The control name is converted only for the failure message, so non-ASCII names print
    // readably.
    for (const Case& c : cases)
        EXPECT_EQ(window_.Text(c.control), c.text) << AnsiToUtf8(c.control);
    EXPECT_EQ(window_.TextColour(kSearchBox), MakeRgb(192, 192, 192));
    EXPECT_EQ(window_.TextColour(kPriceLabel), MakeRgb(0, 0, 0));
    // The sort box starts on index 3. Item 0 is read to show that the items stay separate from the
    // current choice.
    EXPECT_EQ(window_.CurrentItem(kSortBox), 3);
    EXPECT_EQ(window_.ItemText(kSortBox, 0), GBK("按发行日期排序"));
}

TEST_F(HeadlessFormTest, AControlKeepsItsInvalidMarkUntilItIsTakenAway)
{
    const std::string box = GBK("美元_edit");
    EXPECT_FALSE(window_.IsMarkedInvalid(box));
    window_.SetMarkedInvalid(box, true);
    EXPECT_TRUE(window_.IsMarkedInvalid(box));
    EXPECT_FALSE(window_.IsMarkedInvalid(GBK("欧元_edit"))) << "the mark is the box's own";
    window_.SetText(box, "0.1385");
    EXPECT_TRUE(window_.IsMarkedInvalid(box)) << "new text does not take the mark away";
    window_.SetMarkedInvalid(box, false);
    EXPECT_FALSE(window_.IsMarkedInvalid(box));
}

TEST_F(HeadlessFormTest, RadioButtonsOfOneGroupStayExclusive)
{
    const std::string radios[] = {kRmbOnly, kSourceOnly, kSourceAndRmb};
    // Collects the radios that are currently checked, in the fixed order of radios.
    const auto checkedOnes = [&] {
        std::vector<std::string> on;
        for (const std::string& radio : radios)
            if (window_.IsChecked(radio))
                on.push_back(radio);
        return on;
    };
    // At the start only the first radio of the group is checked.
    EXPECT_EQ(checkedOnes(), std::vector<std::string>{kRmbOnly});
    // Checking a radio unchecks the others, and checking one that is already on keeps it as the
    // only one checked.
    for (const std::string& radio : {kSourceAndRmb, kSourceOnly, kSourceOnly, kRmbOnly}) {
        window_.SetChecked(radio, true);
        EXPECT_EQ(checkedOnes(), std::vector<std::string>{radio});
    }
    // Unchecking the checked radio leaves the group with none; the form does not pick another.
    window_.SetChecked(kRmbOnly, false);
    EXPECT_TRUE(checkedOnes().empty());
}

TEST_F(HeadlessFormTest, CurrentItemOutsideTheItemsClearsTheChoice)
{
    struct Case {
        int index;
        int current;
        std::string text;
    };
    // Index 4 lies past the items and -5 before them; both clear the choice to -1 and empty the
    // box text. Valid indices take their item's text.
    const Case cases[] = {{0, 0, GBK("按发行日期排序")}, {4, -1, ""}, {2, 2, GBK("按游戏名称排序")}, {-5, -1, ""}};
    for (const Case& c : cases) {
        window_.SetCurrentItem(kSortBox, c.index);
        EXPECT_EQ(window_.CurrentItem(kSortBox), c.current) << c.index;
        EXPECT_EQ(window_.Text(kSortBox), c.text) << c.index;
    }
    // ItemText out of range reads as empty instead of failing.
    EXPECT_EQ(window_.ItemText(kSortBox, 4), "");
    EXPECT_EQ(window_.ItemText(kSortBox, -1), "");
}

TEST_F(HeadlessFormTest, AControlTakesInputOnlyWhenItsWindowAndGroupAreEnabled)
{
    EXPECT_TRUE(window_.TakesInput(kExitButton));
    // Disabling the sort group blocks the exit button's input while the button's own enabled flag
    // stays true.
    window_.SetEnabled(kSortGroup, false);
    EXPECT_FALSE(window_.TakesInput(kExitButton));
    EXPECT_TRUE(window_.IsEnabled(kExitButton));
    window_.SetEnabled(kSortGroup, true);
    // A disabled window blocks every control inside it, whether or not the control is in a group.
    window_.SetEnabled(kWindow, false);
    EXPECT_FALSE(window_.TakesInput(kExitButton));
    EXPECT_FALSE(window_.TakesInput(kUpdateRatesButton));
    window_.SetEnabled(kWindow, true);
    EXPECT_TRUE(window_.TakesInput(kUpdateRatesButton));
}

TEST_F(HeadlessFormTest, CloseRunsTheDestroyingHandlerOnceWhileControlsStayReadable)
{
    int runs = 0;
    std::string seen;
    window_.SetText(kPriceLabel, "last");
    // The handler reads a control and calls Close again. Neither that inner Close nor the second
    // outer one reruns the handler.
    window_.SetDestroyingHandler([&] {
        ++runs;
        seen = window_.Text(kPriceLabel);
        window_.Close();
    });
    EXPECT_FALSE(window_.IsClosed());
    window_.Close();
    window_.Close();
    EXPECT_EQ(runs, 1);
    // Controls still held their texts while the handler ran.
    EXPECT_EQ(seen, "last");
    EXPECT_TRUE(window_.IsClosed());
}

TEST_F(HeadlessFormTest, AWorkersCallsAreAppliedOnTheGuiThreadBeforeTheyReturn)
{
    std::string readBack;
    bool done = false;
    // The worker's SetText, SetEnabled and Text calls are each applied on the GUI thread before
    // they return, so the read sees the write. The final Invoke sets done for RunUntil.
    gui_.StartWorker([&] {
        window_.SetText(kWindow, "loading");
        window_.SetEnabled(kWindow, false);
        readBack = window_.Text(kWindow);
        gui_.Invoke([&] { done = true; });
    });
    // RunUntil serves the worker's calls on this thread until done holds, and returns false if it
    // stops first.
    ASSERT_TRUE(gui_.RunUntil([&] { return done; }));
    EXPECT_EQ(readBack, "loading");
    EXPECT_FALSE(window_.IsEnabled(kWindow));
}

#ifdef NDEBUG
// In release builds an unknown name is ignored: writes are dropped, and reads give empty, false or
// -1.
TEST_F(HeadlessFormTest, UnknownControlsAreIgnored)
{
    const std::string unknown = "nonexistent";
    window_.SetText(unknown, "x");
    window_.SetChecked(unknown, true);
    window_.SetCurrentItem(unknown, 0);
    EXPECT_EQ(window_.Text(unknown), "");
    EXPECT_FALSE(window_.IsChecked(unknown));
    EXPECT_FALSE(window_.IsEnabled(unknown));
    EXPECT_EQ(window_.CurrentItem(unknown), -1);
    EXPECT_FALSE(window_.HasControl(unknown));
}
#else
// In debug builds reading by an unknown name stops the program with a message saying so.
TEST_F(HeadlessFormTest, UnknownControlsAreAProgrammingError)
{
    EXPECT_DEATH(window_.Text("nonexistent"), "unknown control");
}
#endif

// For each region, the control named by its rate box and the one named by its numbered label are
// counted together to 2, and both must sit in the rate group.
TEST(WindowLayoutsTest, TheMainWindowHoldsEveryRateLabelAndBoxInTheRateGroup)
{
    const FormLayout& layout = MainWindowLayout();
    for (const Region& region : RegionTable()) {
        int found = 0;
        for (const ControlLayout& control : layout.controls) {
            if (control.name == region.rateBox || control.name == kRateLabelPrefix + std::to_string(region.number)) {
                EXPECT_EQ(control.parent, kRateGroup);
                ++found;
            }
        }
        EXPECT_EQ(found, 2) << region.number;
    }
}

// Checks both layouts. Each name occurs exactly once, and each non-empty parent names a group box
// in the same layout.
TEST(WindowLayoutsTest, ControlNamesAreUniqueAndParentsExist)
{
    for (const FormLayout* layout : {&MainWindowLayout(), &ChooserLayout()}) {
        for (const ControlLayout& control : layout->controls) {
            int same = 0;
            bool parentFound = control.parent.empty();
            for (const ControlLayout& other : layout->controls) {
                same += other.name == control.name;
                parentFound = parentFound || (other.name == control.parent && other.kind == ControlKind::GroupBox);
            }
            EXPECT_EQ(same, 1) << AnsiToUtf8(control.name);
            EXPECT_TRUE(parentFound) << AnsiToUtf8(control.name);
        }
    }
}

TEST(WindowLayoutsTest, TheListHasItsColumnsAndTheMenuItsItems)
{
    const FormLayout& layout = MainWindowLayout();
    // Columns 0, 24 and 25 have width 0 and header image -1, while the other columns checked have
    // a width and an image index.
    ASSERT_EQ(layout.listColumns.size(), 26u);
    struct Case {
        int column;
        std::string header;
        int width;
        int image;
    };
    const Case cases[] = {
        {0, "offerId", 0, -1},
        {1, GBK("类型"), 80, 19},
        {3, GBK("游戏名称"), 200, 18},
        {6, GBK("台湾"), 100, 0},
        {13, GBK("美元区"), 100, 7},
        {23, GBK("加拿大"), 100, 17},
        {24, "language", 0, -1},
        {25, "ID", 0, -1},
    };
    for (const Case& c : cases) {
        const ListColumnLayout& column = layout.listColumns[static_cast<std::size_t>(c.column)];
        EXPECT_EQ(column.header, c.header) << c.column;
        EXPECT_EQ(column.width, c.width) << c.column;
        EXPECT_EQ(column.headerImage, c.image) << c.column;
    }
    // Nine menu entries, with "-" separators at positions 4 and 6 between the named items.
    ASSERT_EQ(layout.popupMenuItems.size(), 9u);
    EXPECT_EQ(layout.popupMenuItems[kMenuQueryPrices], GBK("查询选中游戏的价格"));
    EXPECT_EQ(layout.popupMenuItems[kMenuQueryByAddress], GBK("输入网址查询"));
    EXPECT_EQ(layout.popupMenuItems[kMenuPriceHistory], GBK("价格历史"));
    EXPECT_EQ(layout.popupMenuItems[kMenuExportPrices], GBK("导出选中游戏的价格..."));
    EXPECT_EQ(layout.popupMenuItems[4], "-");
    EXPECT_EQ(layout.popupMenuItems[kMenuViewStorePage], GBK("在网页中查看"));
    EXPECT_EQ(layout.popupMenuItems[6], "-");
    EXPECT_EQ(layout.popupMenuItems[kMenuWatchGame], GBK("关注此游戏..."));
    EXPECT_EQ(layout.popupMenuItems[kMenuWatchlist], GBK("关注列表"));
    EXPECT_EQ(layout.popupMenuName, kQueryMenu);
}

// The chooser's region box lists every region, with index 7 as a spot check in the middle, and
// starts on the first region.
TEST(WindowLayoutsTest, TheChooserOffersEveryRegionStartingWithTheFirst)
{
    HeadlessGuiThread gui;
    HeadlessForm chooserWindow(gui, ChooserLayout());
    EXPECT_EQ(chooserWindow.Text(kWindow), GBK("选择游戏名称显示语言及数据区域"));
    EXPECT_EQ(chooserWindow.Text(chooser::kTraditionalChineseButton), GBK("繁中"));
    EXPECT_EQ(chooserWindow.Text(chooser::kEnglishButton), GBK("英文"));
    EXPECT_EQ(chooserWindow.Text(chooser::kRegionLabel), GBK("数据区域:"));
    const std::vector<std::string> items = chooserWindow.Items(chooser::kRegionBox);
    ASSERT_EQ(items.size(), static_cast<std::size_t>(kRegionCount));
    EXPECT_EQ(items.front(), GBK("台湾"));
    EXPECT_EQ(items[7], GBK("美国"));
    EXPECT_EQ(items.back(), GBK("加拿大"));
    EXPECT_EQ(chooserWindow.CurrentItem(chooser::kRegionBox), 0);
}

}  // namespace
}  // namespace pricorne
