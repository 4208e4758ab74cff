#include "platform/qt/WindowSettings.h"

#include <QHeaderView>
#include <QStringList>
#include <QWidget>

namespace pricorne {

namespace {

constexpr const char* kGeometryKey = "MainWindow/geometry";
constexpr const char* kColumnWidthsKey = "MainWindow/columnWidths";
constexpr const char* kRegionKey = "Chooser/region";
constexpr const char* kLanguageKey = "Chooser/language";

QString UserFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pricorne"), QStringLiteral("window"))
        .fileName();
}

}  // namespace

WindowSettings::WindowSettings(const QString& file)
    : settings_(file.isEmpty() ? UserFile() : file, QSettings::IniFormat)
{
}

void WindowSettings::RestoreMainWindow(QWidget& window, QHeaderView& header) const
{
    const QByteArray geometry = settings_.value(QLatin1String(kGeometryKey)).toByteArray();
    if (!geometry.isEmpty())
        window.restoreGeometry(geometry);
    const QStringList widths = settings_.value(QLatin1String(kColumnWidthsKey)).toString().split(QLatin1Char(','));
    if (widths.size() != header.count())
        return;
    for (int column = 0; column < header.count(); ++column) {
        bool number = false;
        const int width = widths[column].toInt(&number);
        if (number && width > 0 && !header.isSectionHidden(column))
            header.resizeSection(column, width);
    }
}

void WindowSettings::SaveMainWindow(const QWidget& window, const QHeaderView& header)
{
    QStringList widths;
    for (int column = 0; column < header.count(); ++column)
        widths << QString::number(header.isSectionHidden(column) ? 0 : header.sectionSize(column));
    settings_.setValue(QLatin1String(kGeometryKey), window.saveGeometry());
    settings_.setValue(QLatin1String(kColumnWidthsKey), widths.join(QLatin1Char(',')));
    settings_.sync();
}

QString WindowSettings::ChooserRegion() const { return settings_.value(QLatin1String(kRegionKey)).toString(); }

QString WindowSettings::ChooserLanguage() const { return settings_.value(QLatin1String(kLanguageKey)).toString(); }

void WindowSettings::SaveChooser(const QString& region, const QString& language)
{
    settings_.setValue(QLatin1String(kRegionKey), region);
    if (!language.isEmpty())
        settings_.setValue(QLatin1String(kLanguageKey), language);
    settings_.sync();
}

}  // namespace pricorne
