#pragma once
// Paints the game list's cells: rows whose selection flag is set in one pair
// of colours in every column, whether or not the list has the focus, other
// rows in the list's own colours; never a focus rectangle. Text is one line,
// left-aligned and cut with an ellipsis where the column ends.

#include <QStyledItemDelegate>

#include "platform/FormLayout.h"

namespace pricorne {

class SelectedRowDelegate : public QStyledItemDelegate {
public:
    SelectedRowDelegate(RowColours normal, RowColours selected, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QColor text_;
    const QColor background_;
    const QColor selectedText_;
    const QColor selectedBackground_;
};

}  // namespace pricorne
