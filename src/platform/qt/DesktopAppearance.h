#pragma once
// The look every Pricorne window shares: the Fusion style, light colours
// whatever the desktop's theme, and a CJK font for the Chinese texts
// (WenQuanYi Micro Hei when it is installed).

class QApplication;

namespace pricorne {

void ApplyDesktopAppearance(QApplication& application);

}  // namespace pricorne
