// The windows' state file as something else than the file the program
// wrote: a link, a FIFO, a folder or a huge file is neither read nor
// written (nor waited on), the log says why, and the state is not kept.

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/qt/WindowSettings.h"
#include "support/FailureLog.h"
#include "support/FileBytes.h"

using namespace pricorne;
namespace fs = std::filesystem;

namespace {

// Describes one kind of thing planted at the state path. It holds a label used in failure messages
// and the function that creates it (linking to `elsewhere` for the link case). It also holds the
// file type the path must still have afterwards and the reason the log must give.
struct Planted {
    const char* what;
    std::function<void(const fs::path& at, const fs::path& elsewhere)> plant;
    fs::file_type type;
    std::string reason;
};

// This is the content of the neighbouring file the link points at. It must read back unchanged,
// which shows that nothing was written through the link.
const std::string kElsewhere = "a file of the user's, not window state\n";

}  // namespace

class WindowSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void aPlantedFileIsNeitherReadNorWritten()
    {
        const Planted cases[] = {
            {"a link", [](const fs::path& at, const fs::path& elsewhere) { fs::create_symlink(elsewhere, at); },
                fs::file_type::symlink, "a symbolic link, not followed"},
            {"a FIFO", [](const fs::path& at, const fs::path&) { QCOMPARE(::mkfifo(at.c_str(), 0600), 0); },
                fs::file_type::fifo, "not a regular file"},
            {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
                fs::file_type::directory, "not a regular file"},
            {"a 2 MiB file",
                [](const fs::path& at, const fs::path&) {
                    // The file starts with the section header and a region key, so only its size
                    // can keep the region from being read. The 2 << 20 semicolons alone exceed the
                    // 1048576-byte limit.
                    std::ofstream(at, std::ios::binary) << "[Chooser]\nregion=US\n"
                                                        << std::string(std::size_t{2} << 20, ';');
                },
                fs::file_type::regular, "larger than 1048576 bytes"},
        };
        for (const Planted& c : cases) {
            QTemporaryDir folder;
            QVERIFY(folder.isValid());
            const fs::path at = folder.filePath(QStringLiteral("window.ini")).toStdString();
            const fs::path elsewhere = folder.filePath(QStringLiteral("notes.txt")).toStdString();
            QVERIFY(ReplaceFileBytes(elsewhere.string(), kElsewhere));
            c.plant(at, elsewhere);
            // Only a regular file has a size worth comparing; the other types use 0 and skip the
            // size check later.
            const auto sizeBefore = c.type == fs::file_type::regular ? fs::file_size(at) : 0;
            // This sends the failure log into this case's own folder, so each case reads only its
            // own log line; the folder is set back once the settings object is gone.
            FailureLog::Shared().SetFolder(folder.path().toStdString());
            {
                // The inner scope destroys the settings object before the checks, so the checks
                // see everything it did.
                WindowSettings settings(QString::fromStdString(at.string()));
                QVERIFY2(settings.ChooserRegion().isEmpty(), c.what);
                // Even after a save, the region reads back empty, so the state is not kept in
                // memory either.
                settings.SaveChooser(QStringLiteral("加拿大"), QLatin1String(WindowSettings::kEnglish));
                QVERIFY2(settings.ChooserRegion().isEmpty(), c.what);
            }
            FailureLog::Shared().SetFolder({});
            // symlink_status does not follow a link, so a link replaced by a regular file would
            // fail this check.
            QVERIFY2(fs::symlink_status(at).type() == c.type, c.what);
            if (c.type == fs::file_type::regular)
                QCOMPARE(fs::file_size(at), sizeBefore);
            std::string notes;
            QVERIFY(ReadFileBytes(elsewhere.string(), notes));
            QCOMPARE(notes, kElsewhere);
            std::string log;
            QVERIFY(ReadFileBytes((fs::path(folder.path().toStdString()) / FailureLog::kFileName).string(), log));
            // The log line must carry the planted path and the reason this case expects.
            QVERIFY2(log.find("window state -: other: " + at.string() + ": " + c.reason +
                              "; the windows' state is not kept") != std::string::npos,
                log.c_str());
        }
    }

    void aRegularFileKeepsTheState()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("window.ini"));
        // Two separate objects are used: the second reads from the file what the first saved,
        // which shows the state survives on a regular file.
        WindowSettings(file).SaveChooser(QStringLiteral("加拿大"), QLatin1String(WindowSettings::kEnglish));
        QCOMPARE(WindowSettings(file).ChooserRegion(), QStringLiteral("加拿大"));
    }
};

QTEST_MAIN(WindowSettingsTest)
#include "WindowSettingsTest.moc"
