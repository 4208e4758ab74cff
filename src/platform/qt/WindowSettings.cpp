/*
 * Keeps the windows' state in an INI file through one QSettings, which is made only when the file
 * passes a check with lstat. Without it, every read gives an empty QVariant and every write is
 * dropped. Column widths are stored as one comma-joined string with hidden columns as 0, and each
 * save writes its keys together and syncs them at once.
 */
#include "platform/qt/WindowSettings.h"

#include "support/FailureLog.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QHeaderView>
#include <QStringList>
#include <QWidget>

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace pricorne {

namespace {

constexpr const char* kGeometryKey = "MainWindow/geometry";
constexpr const char* kColumnWidthsKey = "MainWindow/columnWidths";
constexpr const char* kRegionKey = "Chooser/region";
constexpr const char* kLanguageKey = "Chooser/language";

// Asks QSettings only for its user-scope INI path; that object is dropped at once, and the file is
// opened by the constructor.
QString UserFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pricorne"), QStringLiteral("window"))
        .fileName();
}

// Why the file is not one the windows' state may be read from and written
// to; empty when it is (a missing file is created when the state is kept).
std::string Refusal(const std::string& path)
{
    struct stat info { };
    // lstat, so a link is seen as itself; a missing file is no refusal, but any other failure to
    // look at it is.
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? std::string() : "cannot be looked at";
    if (S_ISLNK(info.st_mode))
        return "a symbolic link, not followed";
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxIniFileBytes)
        return TooLargeReason(kMaxIniFileBytes);
    return {};
}

}  // namespace

WindowSettings::WindowSettings(const QString& file)
{
    const QString path = file.isEmpty() ? UserFile() : file;
    const std::string localPath = QFile::encodeName(path).toStdString();
    // On a refusal settings_ stays null for the whole run.
    if (const std::string refusal = Refusal(localPath); !refusal.empty()) {
        LogFailure(
            "window state", "-", FailureKind::Other, localPath + ": " + refusal + "; the windows' state is not kept");
        return;
    }
    settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

WindowSettings::~WindowSettings() = default;

QVariant WindowSettings::Value(const char* key) const
{
    return settings_ ? settings_->value(QLatin1String(key)) : QVariant();
}

void WindowSettings::SetValues(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    if (!settings_)
        return;
    for (const auto& [key, value] : values)
        settings_->setValue(QLatin1String(key), value);
    settings_->sync();
}

void WindowSettings::RestoreMainWindow(QWidget& window, QHeaderView& header) const
{
    const QByteArray geometry = Value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty())
        window.restoreGeometry(geometry);
    const QStringList widths = Value(kColumnWidthsKey).toString().split(QLatin1Char(','));
    // A count that differs from the header's drops the whole list. Unsaved text splits to one
    // empty entry, which fails toInt even for a one-column header.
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
    // Hidden columns go in as 0 and restore skips widths that are not positive, so 200,0,80
    // restores the first and third columns.
    for (int column = 0; column < header.count(); ++column)
        widths << QString::number(header.isSectionHidden(column) ? 0 : header.sectionSize(column));
    SetValues({{kGeometryKey, window.saveGeometry()}, {kColumnWidthsKey, widths.join(QLatin1Char(','))}});
}

QString WindowSettings::ChooserRegion() const { return Value(kRegionKey).toString(); }

QString WindowSettings::ChooserLanguage() const { return Value(kLanguageKey).toString(); }

void WindowSettings::SaveChooser(const QString& region, const QString& language)
{
    // An empty language leaves the one saved earlier in place.
    if (language.isEmpty())
        SetValues({{kRegionKey, region}});
    else
        SetValues({{kRegionKey, region}, {kLanguageKey, language}});
}

}  // namespace pricorne
