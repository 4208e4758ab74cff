#include "platform/qt/DesktopAppearance.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace pricorne {

namespace {

constexpr const char* kCjkFontFamily = "WenQuanYi Micro Hei";
// The controls' places and sizes are laid out for text of this height.
constexpr int kFontPixelSize = 12;

}  // namespace

void ApplyDesktopAppearance(QApplication& application)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        application.setStyle(fusion);
    application.setPalette(application.style()->standardPalette());

    QFont font = application.font();
    if (QFontDatabase::families().contains(QLatin1String(kCjkFontFamily)))
        font.setFamily(QLatin1String(kCjkFontFamily));
    font.setPixelSize(kFontPixelSize);
    application.setFont(font);
}

}  // namespace pricorne
