/*
 * Paints every cell by hand: first the background in the normal or selected colour, then the
 * display text in the cell's font, elided at the right. No style drawing is used, so no focus
 * frame appears.
 */
#include "platform/qt/SelectedRowDelegate.h"

#include <QPainter>

#include "platform/qt/GameListModel.h"
#include "platform/qt/QtColour.h"

namespace pricorne {

namespace {

// Space between a cell's edge and its text.
constexpr int kTextMargin = 4;

}  // namespace

SelectedRowDelegate::SelectedRowDelegate(RowColours normal, RowColours selected, QObject* parent)
    : QStyledItemDelegate(parent),
      text_(ToQColor(normal.text)),
      background_(ToQColor(normal.background)),
      selectedText_(ToQColor(selected.text)),
      selectedBackground_(ToQColor(selected.background))
{ }

void SelectedRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The flag comes from the model, not from option.state, so rows the program selected paint as
    // selected before the view's selection model catches up.
    const bool selected = index.data(GameListModel::kSelectedRole).toBool();
    painter->save();
    painter->fillRect(option.rect, selected ? selectedBackground_ : background_);
    const QRect textRect = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const QString text =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    painter->setFont(option.font);
    painter->setPen(selected ? selectedText_ : text_);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

}  // namespace pricorne
