#pragma once
// A headless main window holding the sort box and the search box, and a
// headless game list, for the list tools' tests. Rows are named by their
// insertion number in column 0 ("row0", "row1", ...).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ControlNames.h"
#include "platform/FormLayout.h"
#include "platform/headless/HeadlessForm.h"
#include "platform/headless/HeadlessGameList.h"
#include "platform/headless/HeadlessGuiThread.h"
#include "support/TextEncoding.h"

namespace pricorne {

class ListFixture : public ::testing::Test {
protected:
    ListFixture() : window_(gui_, WindowLayout()) { ResetList(); }

    HeadlessGuiThread& gui() { return gui_; }
    HeadlessForm& window() { return window_; }
    HeadlessGameList& list() { return *list_; }

    // Replaces the list by an empty one.
    void ResetList() { list_ = std::make_unique<HeadlessGameList>(gui_, FormLayout{}); }

    // Sets `column` of rows 0, 1, ... to `cells`, appending the rows missing.
    void FillColumn(int column, const std::vector<std::string>& cells)
    {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int row = static_cast<int>(i);
            if (row == list_->RowCount())
                list_->InsertRow(RowId(row));
            list_->SetCell(row, column, cells[i]);
        }
    }

    static std::string RowId(int insertion) { return "row" + std::to_string(insertion); }

private:
    static FormLayout WindowLayout()
    {
        FormLayout layout;
        ControlLayout sortBox;
        sortBox.name = mainwindow::kSortBox;
        sortBox.kind = ControlKind::DropDown;
        for (const char* item : {"按发行日期排序", "按销售类型排序", "按游戏名称排序", "按是否打折排序"})
            sortBox.items.push_back(Utf8ToAnsi(item));
        ControlLayout searchBox;
        searchBox.name = mainwindow::kSearchBox;
        searchBox.kind = ControlKind::Edit;
        layout.controls = {sortBox, searchBox};
        return layout;
    }

    HeadlessGuiThread gui_;
    HeadlessForm window_;
    std::unique_ptr<HeadlessGameList> list_;
};

}  // namespace pricorne
