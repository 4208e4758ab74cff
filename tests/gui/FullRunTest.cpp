// A whole run of the desktop program against the stand-in store, in a child
// process on the offscreen platform: the chooser answered with 繁中, the
// catalogue loaded into the window, the boxes the run shows closed with OK;
// then through the list's popup menu a lookup by store address (refused for
// want of rates), rates typed into their boxes and a price query of the
// found row; and the run ended by the exit button or by the window's close
// box. The window must then show what the same run shows on the headless
// platform: the captions and texts, every row's cells and selection and the
// same message boxes; and the process must end with code 0.

#include <QApplication>
#include <QContextMenuEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "DevStoreProcess.h"
#include "ExampleRates.h"
#include "GuiDriver.h"
#include "app/MainWindowHandlers.h"
#include "app/Program.h"
#include "app/WindowLayouts.h"
#include "platform/ControlNames.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/qt/DesktopAppearance.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "support/ProgramInfo.h"
#include "support/ProgramSettings.h"

using namespace pricorne;
using namespace pricorne::guitest;

namespace {

constexpr const char* kChildSwitch = "--child-run";
constexpr int kLoadBoundMs = 120'000;

// A text on one line of a transcript: line breaks written as \r and \n.
QString OneLine(const std::string& gbk)
{
    return ToQString(gbk)
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// The row whose store address the user pastes.
constexpr int kLookedUpRow = 3;

// The store page address of a row, as the browser shows it.
std::string StoreAddressOf(const GameList& list, int row)
{
    return "https://" + LoadProgramSettings().settings.hosts.storeWeb + "/usa/zh-tw/store" + list.Cell(row, 4) + "/";
}

// What a run showed, one line per item: the window's texts, each message
// box, each row with all its cells; tab-separated UTF-8.
QStringList Transcript(
    const Form& window, const std::vector<std::pair<std::string, std::string>>& messages, const GameList& list)
{
    QStringList lines;
    for (const std::string& control : {kWindow, mainwindow::kRankingGroup, mainwindow::kPriceLabel,
             mainwindow::kLanguageLabel, mainwindow::kRateGroup})
        lines << QStringLiteral("text\t") + OneLine(window.Text(control));
    for (const auto& [title, text] : messages)
        lines << QStringLiteral("message\t") + OneLine(title) + QLatin1Char('\t') + OneLine(text);
    for (int row = 0; row < list.RowCount(); ++row) {
        QStringList cells{QStringLiteral("row"), list.IsRowSelected(row) ? QStringLiteral("1") : QStringLiteral("0")};
        for (int column = 0; column < GameList::kColumnCount; ++column)
            cells << OneLine(list.Cell(row, column));
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines;
}

// The child: the real program on the Qt platform, in the application's
// event loop, ended the way `ending` says ("exit-button" or "close-box")
// once the catalogue is in the list and the transcript is written.
int ChildRun(int argc, char** argv)
{
    QApplication application(argc, argv);
    ApplyDesktopAppearance(application);
    const QString ending = QString::fromLocal8Bit(argv[2]);
    GuiDriver driver;
    auto* platform = new QtPlatform(MainWindowLayout(), ChooserLayout(), [](const QUrl&) { return true; });
    auto* program = new Program(platform->Interfaces().desktop);
    auto* handlers = new MainWindowHandlers(platform->Interfaces(), *program, LoadProgramSettings().settings.hosts);

    std::atomic<bool> queried{false};
    handlers->SetWorkFinishedHandler([&queried] { queried = true; });
    // Right-clicks the list and picks `item` from its menu.
    const auto chooseFromMenu = [&](const std::string& item) {
        driver.QueueMenuChoice(ToQString(item));
        QWidget* rows = platform->List().View().viewport();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), rows->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(rows, &click);
    };
    const auto end = [&] {
        std::vector<std::pair<std::string, std::string>> messages;
        for (const SeenMessage& message : driver.Messages())
            messages.emplace_back(FromQString(message.title), FromQString(message.text));
        const QStringList lines = Transcript(platform->Interfaces().mainWindow, messages, platform->List());
        std::fputs(lines.join(QLatin1Char('\n')).append(QLatin1Char('\n')).toUtf8().constData(), stdout);
        std::fflush(stdout);
        if (ending == QLatin1String("exit-button"))
            platform->MainWindow()
                .findChild<QPushButton*>(QString::fromStdString(AnsiToUtf8(mainwindow::kExitButton)))
                ->click();
        else
            platform->MainWindow().close();
    };
    enum class Step { Loading, Querying, Done } step = Step::Loading;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (step == Step::Loading && handlers->CatalogueLoaded()) {
            step = Step::Querying;
            driver.QueueTextAnswer(ToQString(StoreAddressOf(platform->List(), kLookedUpRow)));
            chooseFromMenu(GBK("输入网址查询"));
            TypeExampleRates(platform->Interfaces().mainWindow);
            chooseFromMenu(GBK("查询选中游戏的价格"));
        } else if (step == Step::Querying && queried) {
            step = Step::Done;
            end();
        }
    });
    watch.start(20);
    QTimer::singleShot(kLoadBoundMs, [] { std::_Exit(3); });

    const int code = program->StartProgram(
        *handlers, [platform](MainWindowEvents& events) { return platform->RunMainWindow(events); });
    // Ending the run ends the process; the loop coming back is a failure.
    std::fflush(stdout);
    std::_Exit(code == 0 ? 4 : code);
}

// The same run on the headless platform, in this process.
struct HeadlessRun {
    HeadlessRun()
        : platform(MainWindowLayout(), ChooserLayout()),
          program(platform.Desktop()),
          handlers(platform.Interfaces(), program, LoadProgramSettings().settings.hosts)
    { }

    HeadlessPlatform platform;
    Program program;
    MainWindowHandlers handlers;
};

// Kept until the process ends: the run's worker may still be inside the
// platform when the transcript has been read.
HeadlessRun* headlessRun = nullptr;

QStringList HeadlessTranscript()
{
    headlessRun = new HeadlessRun;
    HeadlessPlatform& platform = headlessRun->platform;
    MainWindowHandlers& handlers = headlessRun->handlers;
    headlessRun->program.CreateGlobals();
    if (!platform.OpenMainWindow(handlers) ||
        !platform.Gui().RunUntil([&] { return handlers.CatalogueLoaded(); }, kLoadBoundMs))
        return {QStringLiteral("the headless run did not load")};
    auto queried = std::make_shared<std::atomic<bool>>(false);
    // Set on the worker; the empty task wakes the GUI thread to look at it.
    handlers.SetWorkFinishedHandler([queried, &gui = platform.Gui()] {
        *queried = true;
        gui.Invoke([] {});
    });
    platform.Dialogs().QueueTextAnswer(StoreAddressOf(platform.List(), kLookedUpRow));
    platform.ChooseListMenuItem(GBK("输入网址查询"));
    TypeExampleRates(platform.MainWindow());
    platform.ChooseListMenuItem(GBK("查询选中游戏的价格"));
    if (!platform.Gui().RunUntil([&] { return queried->load(); }, kLoadBoundMs))
        return {QStringLiteral("the headless query did not finish")};
    std::vector<std::pair<std::string, std::string>> messages;
    for (const ShownMessage& message : platform.Dialogs().Messages())
        messages.emplace_back(message.title, message.text);
    return Transcript(platform.MainWindow(), messages, platform.List());
}

}  // namespace

class FullRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        store_ = std::make_unique<testkit::DevStoreProcess>(std::vector<std::string>{"--offers", "400"});
        QVERIFY(store_->IsRunning());
        dataFolder_ = std::filesystem::temp_directory_path() / ("pricorne-gui-run-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataFolder_);
        store_->PointProgramHere(dataFolder_.string());
        headless_ = HeadlessTranscript();
    }

    void cleanupTestCase()
    {
        store_.reset();
        std::filesystem::remove_all(dataFolder_);
    }

    void theWindowShowsTheLoadedCatalogueAndTheRunEndsWithCodeZero_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("exit button") << QStringLiteral("exit-button");
        QTest::newRow("close box") << QStringLiteral("close-box");
    }

    void theWindowShowsTheLoadedCatalogueAndTheRunEndsWithCodeZero()
    {
        QFETCH(QString, ending);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildSwitch), ending});
        QVERIFY(child.waitForFinished(kLoadBoundMs + 60'000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        const QStringList lines =
            QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 1);
        const QString summaryStart = QStringLiteral("text\tPricorne Ver.") + QLatin1String(kProgramVersion);
        QVERIFY2(lines.front().startsWith(summaryStart), qPrintable(lines.front()));
        QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^row\t"))).size() > 100);
        // The looked-up row alone is selected, and its prices are in.
        const QStringList selected = lines.filter(QRegularExpression(QStringLiteral("^row\t1\t")));
        QCOMPARE(selected.size(), 1);
        const QStringList cells = selected.front().split(QLatin1Char('\t'));
        const int firstPriceCell = 2 + 6;
        QVERIFY(!cells.value(firstPriceCell).isEmpty());
        QCOMPARE(lines, headless_);
    }

private:
    std::unique_ptr<testkit::DevStoreProcess> store_;
    std::filesystem::path dataFolder_;
    QStringList headless_;
};

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == kChildSwitch)
        return ChildRun(argc, argv);
    QApplication application(argc, argv);
    FullRunTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FullRunTest.moc"
