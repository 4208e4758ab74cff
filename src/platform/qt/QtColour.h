#pragma once
// The program's 0xRRGGBB colours as Qt colours and back.

#include <QColor>

#include "platform/Form.h"

namespace pricorne {

inline QColor ToQColor(Rgb colour) { return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF); }

inline Rgb FromQColor(const QColor& colour) { return MakeRgb(colour.red(), colour.green(), colour.blue()); }

}  // namespace pricorne
