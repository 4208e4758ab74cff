/*
 * Builds the program's two window layouts as plain FormLayout values. Small helpers each take a
 * ControlLayout by value, set one more field and return it, so calls nest as in
 * Anchored(Control(...), anchors). The main window's fixed controls come from one list. The
 * per-region rate labels and boxes and the list columns are then appended from RegionTable, so
 * their number follows the table. Each public accessor builds its layout once, on the first call,
 * and hands out a reference to that same object afterwards.
 */
#include "app/WindowLayouts.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/MainWindowHandlers.h"
#include "core/RegionTable.h"
#include "listtools/GameListSearch.h"
#include "platform/ControlNames.h"
#include "support/TextEncoding.h"

namespace pricorne {

namespace {

// Sets the fields that every control has. Anchors, checked state, dropdown items and text colour
// keep ControlLayout's own defaults unless a helper below sets them.
ControlLayout Control(const std::string& name, ControlKind kind, const std::string& parent, int left, int top,
    int width, int height, const std::string& text = {})
{
    ControlLayout control;
    control.name = name;
    control.kind = kind;
    control.parent = parent;
    control.left = left;
    control.top = top;
    control.width = width;
    control.height = height;
    control.text = text;
    return control;
}

// Anchor bits are ORed together, as kBottomWide below shows.
ControlLayout Anchored(ControlLayout control, unsigned anchors)
{
    control.anchors = anchors;
    return control;
}

ControlLayout Checked(ControlLayout control)
{
    control.checked = true;
    return control;
}

// currentItem is an index into items: the sort box below passes 3, which selects its fourth entry.
ControlLayout DropDown(ControlLayout control, std::vector<std::string> items, int currentItem)
{
    control.items = std::move(items);
    control.currentItem = currentItem;
    return control;
}

// The 18 rate labels and boxes inside the rate group box, in region order.
void AddRateBoxes(FormLayout& layout)
{
    // Boxes have no width here; all of them share kBoxWidth and kHeight below.
    struct Place {
        int labelLeft, labelTop, labelWidth, boxLeft, boxTop;
    };
    static constexpr Place places[kRegionCount] = {
        {16, 24, 40, 56, 24},
        {16, 48, 40, 56, 48},
        {16, 72, 40, 56, 72},
        {112, 22, 40, 152, 22},
        {112, 46, 40, 152, 46},
        {112, 70, 40, 152, 70},
        {216, 23, 40, 256, 23},
        {216, 47, 40, 256, 47},
        {216, 71, 40, 256, 71},
        {313, 23, 40, 353, 23},
        {313, 47, 40, 353, 47},
        {313, 71, 40, 353, 71},
        {414, 23, 50, 473, 23},
        {414, 47, 58, 473, 47},
        {414, 71, 40, 473, 71},
        {528, 24, 50, 587, 24},
        {528, 48, 58, 587, 48},
        {539, 72, 42, 587, 72},
    };
    constexpr int kHeight = 16;
    constexpr int kBoxWidth = 48;
    for (const Region& region : RegionTable()) {
        // Indexed by region number minus one, so region 1 takes the first row. Every number in
        // RegionTable must lie in 1..kRegionCount, or this reads past the array.
        const Place& place = places[region.number - 1];
        // Labels are named after the prefix plus the number, so region 3's label is
        // kRateLabelPrefix + "3". The boxes take the name each region carries in rateBox.
        layout.controls.push_back(
            Control(mainwindow::kRateLabelPrefix + std::to_string(region.number), ControlKind::Label,
                mainwindow::kRateGroup, place.labelLeft, place.labelTop, place.labelWidth, kHeight, region.rateLabel));
        layout.controls.push_back(Control(region.rateBox, ControlKind::Edit, mainwindow::kRateGroup, place.boxLeft,
            place.boxTop, kBoxWidth, kHeight));
    }
}

// The game list's 26 columns: header, width (0 hides a column) and header
// image (images 0 to 17 are the region flags, 18 and 19 two small icons).
void AddListColumns(FormLayout& layout)
{
    // Columns are appended in call order, which is their order in the list. Image defaults to -1
    // for any column given none.
    const auto column = [&layout](const std::string& header, int width, int image = -1) {
        layout.listColumns.push_back(ListColumnLayout{header, width, image});
    };
    column("offerId", 0);
    column(GBK("类型"), 80, 19);
    column(GBK("名称(EN)"), 0);
    column(GBK("游戏名称"), 200, 18);
    column("offerPath", 0);
    column("releaseDate", 80);
    // Six columns come before the regions and two after them, so 18 regions give 26 columns.
    // Region 1's column takes image 0.
    for (const Region& region : RegionTable())
        column(region.shortName, 100, region.number - 1);
    column("language", 0);
    column("ID", 0);
}

FormLayout BuildMainWindow()
{
    using namespace mainwindow;
    FormLayout layout;
    layout.caption = "Pricorne Ver.";
    layout.left = 50;
    layout.top = 50;
    layout.width = 1309;
    layout.height = 726;
    // Small enough for a 1280 x 720 screen with its panel and the frame.
    layout.minimumWidth = 1180;
    layout.minimumHeight = 600;

    // The list takes whatever the window gains; the search box sits above
    // it, the status line below it, and the panels under them keep their
    // arrangement along the bottom edge, the ranking and the language panel
    // taking the width.
    constexpr unsigned kBottomLeft = kAnchorLeft | kAnchorBottom;
    constexpr unsigned kBottomWide = kAnchorLeft | kAnchorRight | kAnchorBottom;
    constexpr unsigned kTopWide = kAnchorLeft | kAnchorRight | kAnchorTop;
    // Kept apart from the list because no helper sets textColour. The box starts with the search
    // hint as its text.
    ControlLayout searchBox = Control(kSearchBox, ControlKind::Edit, kWindow, 8, 6, 312, 26, SearchBoxHint());
    searchBox.textColour = MainWindowHandlers::kHintColour;

    // A control whose parent is a group box is placed in that box's coordinates; for example, the
    // sort box sits at 13,13 inside kSortGroup. The sort dropdown starts on item 3, and kRmbOnly
    // is the radio that starts checked.
    layout.controls = {
        Anchored(Control(kGameList, ControlKind::List, kWindow, 8, 38, 1288, 470), kAnchorAllEdges),
        searchBox,
        Anchored(Control(kStatusLabel, ControlKind::Label, kWindow, 10, 510, 1284, 22), kBottomWide),
        Anchored(Control(kSortGroup, ControlKind::GroupBox, kWindow, 8, 535, 152, 158), kBottomLeft),
        DropDown(Control(kSortBox, ControlKind::DropDown, kSortGroup, 13, 13, 120, 20),
            {GBK("按发行日期排序"), GBK("按销售类型排序"), GBK("按游戏名称排序"), GBK("按是否打折排序")}, 3),
        Checked(Control(kRmbOnly, ControlKind::Radio, kSortGroup, 13, 40, 128, 24, GBK("仅显示人民币价格"))),
        Control(kSourceOnly, ControlKind::Radio, kSortGroup, 13, 65, 128, 24, GBK("仅显示原币种价格")),
        Control(kSourceAndRmb, ControlKind::Radio, kSortGroup, 13, 93, 131, 24, GBK("显示原币种与人民币")),
        Control(kAboutButton, ControlKind::Button, kSortGroup, 8, 119, 60, 32, GBK("关于")),
        Control(kExitButton, ControlKind::Button, kSortGroup, 81, 119, 60, 32, GBK("退出")),
        Anchored(
            Control(kRankingGroup, ControlKind::GroupBox, kWindow, 165, 535, 1131, 40, GBK("当前选中游戏的价格排序")),
            kBottomWide),
        Anchored(Control(kPriceLabel, ControlKind::Label, kRankingGroup, 8, 13, 1115, 21), kTopWide),
        Anchored(Control(kRateGroup, ControlKind::GroupBox, kWindow, 166, 590, 650, 103, GBK("汇率设置 - 1人民币")),
            kBottomLeft),
        Anchored(
            Control(kUpdateRatesButton, ControlKind::Button, kWindow, 710, 584, 106, 24, GBK("更新汇率")), kBottomLeft),
        Anchored(Control(kLanguageGroup, ControlKind::GroupBox, kWindow, 824, 589, 472, 104,
                     GBK("个别区域版本可能不包含部分语言,请进入网页查看")),
            kBottomWide),
        Anchored(Control(kLanguageLabel, ControlKind::Label, kLanguageGroup, 8, 24, 456, 63, GBK("该游戏支持的语言")),
            kTopWide),
    };
    // Appended after the fixed controls, so the rate boxes come after their group box kRateGroup
    // in the list.
    AddRateBoxes(layout);
    AddListColumns(layout);

    layout.popupMenuName = kQueryMenu;
    // Indexes must match ListMenuItem. The "-" entries take slots 4 and 6, so kMenuViewStorePage
    // is 5 and the two watch items are 7 and 8.
    layout.popupMenuItems = {GBK("查询选中游戏的价格"), GBK("输入网址查询"), GBK("价格历史"),
        GBK("导出选中游戏的价格..."), "-", GBK("在网页中查看"), "-", GBK("关注此游戏..."), GBK("关注列表")};
    return layout;
}

FormLayout BuildChooser()
{
    using namespace chooser;
    FormLayout layout;
    layout.caption = GBK("选择游戏名称显示语言及数据区域");
    layout.left = 50;
    layout.top = 50;
    layout.width = 270;
    layout.height = 146;

    // The dropdown lists each region's chooserName in table order, with the first one selected.
    std::vector<std::string> regions;
    for (const Region& region : RegionTable())
        regions.push_back(region.chooserName);

    layout.controls = {
        Control(kTraditionalChineseButton, ControlKind::Button, kWindow, 16, 16, 104, 32, GBK("繁中")),
        Control(kEnglishButton, ControlKind::Button, kWindow, 144, 16, 104, 32, GBK("英文")),
        Control(kRegionLabel, ControlKind::Label, kWindow, 24, 58, 64, 24, GBK("数据区域:")),
        DropDown(Control(kRegionBox, ControlKind::DropDown, kWindow, 96, 62, 128, 20), std::move(regions), 0),
        Control(
            kHintLabel, ControlKind::Label, kWindow, 5, 82, 254, 24, GBK("部分区域ID可能异同,建议选择目标购买区域")),
    };
    return layout;
}

}  // namespace

const FormLayout& MainWindowLayout()
{
    // Built on the first call only; the reference stays valid for the rest of the run. C++
    // initialises a local static once, even when two threads call at the same time.
    static const FormLayout layout = BuildMainWindow();
    return layout;
}

const FormLayout& ChooserLayout()
{
    static const FormLayout layout = BuildChooser();
    return layout;
}

}  // namespace pricorne
