#pragma once
// What the GUI tests share: control lookup by form name, row texts for a
// list, the colour of a pixel, and handlers that count what the main window
// reports.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <string>

#include "IgnoredMainWindowEvents.h"
#include "platform/GameList.h"
#include "platform/qt/QtText.h"
#include "support/TextEncoding.h"

namespace pricorne::guitest {

template <typename Widget = QWidget> Widget* FindControl(QWidget& window, const std::string& gbkName)
{
    return window.findChild<Widget*>(ToQString(gbkName));
}

// Appends `rows` rows: column 0 "OFFER-n", column 1 a type word, column 3 a
// name, column 4 a store path "/game/n".
inline void FillRows(GameList& list, int rows)
{
    for (int n = 0; n < rows; ++n) {
        const int row = list.InsertRow("OFFER-" + std::to_string(n));
        list.SetCell(row, 1, GBK("本体"));
        list.SetCell(row, 3, "Game number " + std::to_string(n));
        list.SetCell(row, 4, "/game/" + std::to_string(n));
    }
}

inline QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Main window events that only count the row-focus events.
class CountingEvents : public testkit::IgnoredMainWindowEvents {
public:
    void OnRowFocused() override { ++rowFocusEvents; }

    int rowFocusEvents = 0;
};

}  // namespace pricorne::guitest
