// The start-up of the desktop program against a slow stand-in store, in a
// child process on the offscreen platform: while the on-sale scan waits on
// the store, the window keeps processing events, its caption counts the
// products read so far, the controls that must wait for the scan are
// disabled, and the close box ends the run at once, with code 0, before the
// scan has finished and before the catalogue is asked for.

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "DevStoreProcess.h"
#include "GuiDriver.h"
#include "app/MainWindowHandlers.h"
#include "app/Program.h"
#include "app/WindowLayouts.h"
#include "platform/ControlNames.h"
#include "platform/qt/DesktopAppearance.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "support/ProgramSettings.h"

using namespace pricorne;
using namespace pricorne::guitest;

namespace {

constexpr const char* kChildSwitch = "--child-run";
constexpr int kBoundMs = 120'000;
// Five full pages and a short one: the first page, then the rest together.
constexpr int kOnSale = 160;

// The child: the real program on the Qt platform. A timer of the GUI
// thread's own looks at the caption; once it counts products read, the
// child prints what it sees and closes the window.
int ChildRun(int argc, char** argv)
{
    QApplication application(argc, argv);
    ApplyDesktopAppearance(application);
    GuiDriver driver;
    auto* platform = new QtPlatform(MainWindowLayout(), ChooserLayout(), [](const QUrl&) { return true; });
    auto* program = new Program(platform->Interfaces().desktop);
    auto* handlers = new MainWindowHandlers(platform->Interfaces(), *program, LoadProgramSettings().settings.hosts);

    const std::string scanning = GBK("当前正在解析折扣数据...请稍候! (");
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        Form& window = platform->Interfaces().mainWindow;
        const std::string caption = window.Text(kWindow);
        if (caption.rfind(scanning, 0) != 0)
            return;
        watch.stop();
        std::printf("caption\t%s\n", AnsiToUtf8(caption).c_str());
        std::printf("list enabled\t%d\n", platform->List().IsEnabled() ? 1 : 0);
        std::printf("rate button enabled\t%d\n", window.IsEnabled(mainwindow::kUpdateRatesButton) ? 1 : 0);
        std::printf("exit button enabled\t%d\n", window.IsEnabled(mainwindow::kExitButton) ? 1 : 0);
        std::printf("catalogue loaded\t%d\n", handlers->CatalogueLoaded() ? 1 : 0);
        std::fflush(stdout);
        platform->MainWindow().close();
    });
    watch.start(20);
    QTimer::singleShot(kBoundMs, [] { std::_Exit(3); });

    const int code = program->StartProgram(
        *handlers, [platform](MainWindowEvents& events) { return platform->RunMainWindow(events); });
    std::_Exit(code == 0 ? 4 : code);
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        store_ = std::make_unique<testkit::DevStoreProcess>(
            std::vector<std::string>{"--offers", "400", "--on-sale", std::to_string(kOnSale), "--latency-ms", "1000"});
        QVERIFY(store_->IsRunning());
        dataFolder_ = std::filesystem::temp_directory_path() / ("pricorne-gui-startup-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataFolder_);
        store_->PointProgramHere(dataFolder_.string());
    }

    void cleanupTestCase()
    {
        store_.reset();
        std::filesystem::remove_all(dataFolder_);
    }

    void theWindowAnswersAndClosesWhileTheScanWaitsOnTheStore()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildSwitch)});
        QVERIFY(child.waitForFinished(kBoundMs + 60'000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        const QStringList lines =
            QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QVERIFY2(
            lines[0].startsWith(QStringLiteral("caption\t当前正在解析折扣数据...请稍候! (")), qPrintable(lines[0]));
        QVERIFY2(lines[0].endsWith(QStringLiteral("/%1)").arg(kOnSale)), qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("list enabled\t0"));
        QCOMPARE(lines[2], QStringLiteral("rate button enabled\t0"));
        QCOMPARE(lines[3], QStringLiteral("exit button enabled\t1"));
        QCOMPARE(lines[4], QStringLiteral("catalogue loaded\t0"));

        // The run ended inside the scan: the caption had not counted every
        // product, no page was asked for beyond those the first page's count
        // calls for (the pages after the first go out together), and the
        // catalogue never was.
        const qsizetype read = lines[0].lastIndexOf(QLatin1Char('('));
        QVERIFY2(lines[0].mid(read + 1).section(QLatin1Char('/'), 0, 0).toInt() < kOnSale, qPrintable(lines[0]));
        const std::size_t pages =
            store_->ReadLog("/xsearch/store/zh_tw/usa/products?searchTerm=&filterQuery=price%3Aon-sale").size();
        QVERIFY2(pages >= 1 && pages <= kOnSale / 30 + 3, qPrintable(QString::number(pages)));
        QVERIFY(store_->ReadLog("/supercat/").empty());
    }

private:
    std::unique_ptr<testkit::DevStoreProcess> store_;
    std::filesystem::path dataFolder_;
};

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == kChildSwitch)
        return ChildRun(argc, argv);
    QApplication application(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartupTest.moc"
