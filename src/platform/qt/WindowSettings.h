#pragma once
// The windows' own state between runs, kept with QSettings in an INI file:
// the main window's place and size, the widths of the game list's columns,
// and the chooser's last region and language, which it preselects.

#include <QSettings>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

class QHeaderView;
class QWidget;

namespace pricorne {

class WindowSettings {
public:
    // The languages the chooser remembers, by the button that chose them.
    static constexpr const char* kTraditionalChinese = "traditional-chinese";
    static constexpr const char* kEnglish = "english";

    // The user's own file ("pricorne/window.ini" in the user's configuration
    // folder), or `file` when it is given. The file is looked at before Qt
    // touches it: a link, anything but a regular file or a file larger than
    // any state the windows keep is left alone (and the log says so), and
    // the windows' state is then not kept in this run.
    explicit WindowSettings(const QString& file = {});
    ~WindowSettings();

    // Puts the main window back where it was and gives the shown columns of
    // `header` their widths; changes nothing that was never saved.
    void RestoreMainWindow(QWidget& window, QHeaderView& header) const;
    // Keeps the main window's place and size and the columns' widths, on disk at once.
    void SaveMainWindow(const QWidget& window, const QHeaderView& header);

    // The region item text and the language the chooser was left with last
    // time; empty when never saved.
    QString ChooserRegion() const;
    QString ChooserLanguage() const;
    // Keeps the chooser's region, and its language unless empty, on disk at once.
    void SaveChooser(const QString& region, const QString& language);

private:
    // The value of `key`, or nothing when the state is not kept.
    QVariant Value(const char* key) const;
    void SetValues(std::initializer_list<std::pair<const char*, QVariant>> values);

    std::unique_ptr<QSettings> settings_;  // null when the file is left alone
};

}  // namespace pricorne
