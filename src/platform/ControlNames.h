#pragma once
// The form names of the controls the program addresses, as GBK text: the
// contract between the windows and every routine that reads or writes a
// control. Captions and other texts belong to the application; only names
// live here. The rate boxes take their names from the region table.
//
// The names are initialised with the program's other globals; use them at
// run time, not from another global's initialiser.

#include <string>

#include "support/TextEncoding.h"

namespace pricorne {

// The window itself: its text is the caption.
inline const std::string kWindow;

namespace mainwindow {
inline const std::string kGameList = Utf8ToAnsi("超级列表框1");
inline const std::string kSearchBox = Utf8ToAnsi("编辑框1");
inline const std::string kSortGroup = Utf8ToAnsi("分组框1");
inline const std::string kSortBox = Utf8ToAnsi("组合框1");
inline const std::string kRmbOnly = "rmbonly";
inline const std::string kSourceOnly = "sourceonly";
inline const std::string kSourceAndRmb = "sourceandrmb";
inline const std::string kAboutButton = Utf8ToAnsi("按钮3");
inline const std::string kExitButton = Utf8ToAnsi("按钮1");
inline const std::string kRankingGroup = Utf8ToAnsi("分组框4");
inline const std::string kPriceLabel = "price";
inline const std::string kRateGroup = Utf8ToAnsi("分组框2");
inline const std::string kUpdateRatesButton = Utf8ToAnsi("按钮2");
inline const std::string kLanguageGroup = Utf8ToAnsi("分组框3");
inline const std::string kLanguageLabel = Utf8ToAnsi("语言");
// The status line under the list: rows, selection, search, last query.
inline const std::string kStatusLabel = Utf8ToAnsi("状态栏");
// The list's popup menu.
inline const std::string kQueryMenu = Utf8ToAnsi("查询");
// The labels beside the rate boxes are "标签1" to "标签18" in region order.
inline const std::string kRateLabelPrefix = Utf8ToAnsi("标签");
}  // namespace mainwindow

namespace chooser {
inline const std::string kTraditionalChineseButton = Utf8ToAnsi("按钮1");
inline const std::string kEnglishButton = Utf8ToAnsi("按钮2");
inline const std::string kRegionLabel = Utf8ToAnsi("标签1");
inline const std::string kRegionBox = Utf8ToAnsi("组合框1");
inline const std::string kHintLabel = Utf8ToAnsi("标签2");
}  // namespace chooser

}  // namespace pricorne
