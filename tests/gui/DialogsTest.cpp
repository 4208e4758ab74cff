// Message boxes, the text input box and the popup menu on the Qt platform:
// their titles, texts and answers, shown by the GUI thread whether the
// GUI thread or a worker asks, the worker waiting until the box is closed.

#include <QMessageBox>
#include <QTest>

#include <atomic>
#include <optional>
#include <thread>

#include "GuiDriver.h"
#include "GuiTestSupport.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtGuiThread.h"
#include "platform/qt/QtText.h"

using namespace pricorne;
using namespace pricorne::guitest;

// These declarations let QTest data columns hold std::optional<QString> and MessageIcon values;
// QTest::addColumn and QFETCH only accept types known to Qt's metatype system.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(pricorne::MessageIcon)

namespace {

// Ten seconds: how long Ask keeps the GUI thread processing events for a worker before it reports
// failure.
constexpr int kBoundMs = 10'000;

// Runs `ask` on the GUI thread itself or on a worker while the GUI thread
// goes on with its events.
bool Ask(bool fromWorker, const std::function<void()>& ask)
{
    // On the GUI thread the call runs the box's own modal loop, so it returns only after the
    // GuiDriver's timer has answered the box; there is nothing to wait for.
    if (!fromWorker) {
        ask();
        return true;
    }
    // The worker writes this flag and the GUI thread reads it inside WaitFor, so it has to be
    // atomic.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        ask();
        done = true;
    });
    // The GUI thread must keep processing events here. The worker's request to show a box is
    // carried out on the GUI thread, and the GuiDriver's timer only fires there; blocking in join
    // instead would leave the worker waiting for ever.
    const bool finished = GuiDriver::WaitFor([&] { return done.load(); }, kBoundMs);
    // Join runs in both outcomes before returning, so the worker's lambda has ended before the
    // test's locals it captured by reference go out of scope.
    worker.join();
    return finished;
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void aMessageBoxShowsItsTitleTextAndIcon_data()
    {
        QTest::addColumn<bool>("fromWorker");
        QTest::addColumn<MessageIcon>("icon");
        QTest::addColumn<int>("boxIcon");
        // Each row pairs the program's MessageIcon with the QMessageBox::Icon the box must carry.
        // The icon is kept as an int because SeenMessage records it that way.
        QTest::newRow("GUI thread, no icon") << false << MessageIcon::None << int(QMessageBox::NoIcon);
        QTest::newRow("worker, information") << true << MessageIcon::Information << int(QMessageBox::Information);
        QTest::newRow("worker, error") << true << MessageIcon::Error << int(QMessageBox::Critical);
    }

    void aMessageBoxShowsItsTitleTextAndIcon()
    {
        QFETCH(bool, fromWorker);
        QFETCH(MessageIcon, icon);
        QFETCH(int, boxIcon);
        // The driver must exist before the box is asked for: its constructor starts the timer that
        // notes and closes boxes, and without it ShowMessage would block until the bound.
        QtGuiThread gui;
        QtDialogs dialogs(gui);
        GuiDriver driver;
        // Title and text go in through GBK and come back from the box as QStrings, so the
        // comparisons also check the conversion to Qt text.
        QVERIFY(Ask(fromWorker, [&] { dialogs.ShowMessage(GBK("提示"), GBK("未找到匹配的游戏"), icon); }));
        // Exactly one record means the box was shown once and closed once.
        QCOMPARE(static_cast<int>(driver.Messages().size()), 1);
        QCOMPARE(driver.Messages()[0].title, QStringLiteral("提示"));
        QCOMPARE(driver.Messages()[0].text, QStringLiteral("未找到匹配的游戏"));
        QCOMPARE(driver.Messages()[0].icon, boxIcon);
    }

    void theInputBoxGivesTheTypedTextOrLeavesTheAnswerOnCancel_data()
    {
        QTest::addColumn<bool>("fromWorker");
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("answer");
        const QString address = QStringLiteral("https://www.example/usa/zh-tw/store/a/b/c/");
        // The rows cover three cases. A typed answer replaces the text and AskText returns true.
        // An empty string that is confirmed still counts as an answer, leaving text empty. A
        // nullopt makes the driver reject the box, so AskText returns false and text keeps
        // "before".
        QTest::newRow("typed, GUI thread") << false << std::optional<QString>(address) << true << address;
        QTest::newRow("typed, worker") << true << std::optional<QString>(QStringLiteral("网址")) << true
                                       << QStringLiteral("网址");
        QTest::newRow("empty text confirmed") << false << std::optional<QString>(QString()) << true << QString();
        QTest::newRow("cancelled") << true << std::optional<QString>() << false << QStringLiteral("before");
    }

    void theInputBoxGivesTheTypedTextOrLeavesTheAnswerOnCancel()
    {
        QFETCH(bool, fromWorker);
        QFETCH(std::optional<QString>, typed);
        QFETCH(bool, answered);
        QFETCH(QString, answer);
        QtGuiThread gui;
        QtDialogs dialogs(gui);
        GuiDriver driver;
        // The answer is queued before the box can appear, because the driver consumes one queued
        // answer for each input box it sees.
        driver.QueueTextAnswer(typed);
        std::string text = "before";
        // result starts at the opposite of the expected value, so the comparison passes only if
        // AskText really assigns it.
        bool result = !answered;
        QVERIFY(Ask(fromWorker, [&] {
            result = dialogs.AskText(GBK("输入Origin游戏购买地址"), GBK("请输入需要查询的游戏的购买地址"), text);
        }));
        QCOMPARE(result, answered);
        QCOMPARE(ToQString(text), answer);
        QCOMPARE(static_cast<int>(driver.TextQuestions().size()), 1);
        QCOMPARE(driver.TextQuestions()[0].title, QStringLiteral("输入Origin游戏购买地址"));
        QCOMPARE(driver.TextQuestions()[0].prompt, QStringLiteral("请输入需要查询的游戏的购买地址"));
        // The box opens with the current content of text, which shows that text is used as the
        // starting value and not only as an output.
        QCOMPARE(driver.TextQuestions()[0].initialText, QStringLiteral("before"));
    }

    void thePopupMenuGivesTheChosenItemsIndex_data()
    {
        QTest::addColumn<bool>("fromWorker");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("index");
        // 丙 gets index 3 because the separator "-" takes a place in the list passed to PopupMenu.
        // An empty choice matches no item, so the driver closes the menu and PopupMenu must return
        // -1.
        QTest::newRow("first item") << false << QStringLiteral("甲") << 0;
        QTest::newRow("item after the separator, worker") << true << QStringLiteral("丙") << 3;
        QTest::newRow("dismissed") << false << QString() << -1;
    }

    void thePopupMenuGivesTheChosenItemsIndex()
    {
        QFETCH(bool, fromWorker);
        QFETCH(QString, choice);
        QFETCH(int, index);
        QtGuiThread gui;
        QtDialogs dialogs(gui);
        GuiDriver driver;
        driver.QueueMenuChoice(choice);
        // -2 is not expected in any row, so the check fails if PopupMenu never assigns chosen.
        int chosen = -2;
        QVERIFY(Ask(fromWorker, [&] { chosen = dialogs.PopupMenu({GBK("甲"), GBK("乙"), "-", GBK("丙")}); }));
        QCOMPARE(chosen, index);
        QCOMPARE(static_cast<int>(driver.Menus().size()), 1);
        // The driver records the separator as "-", so the recorded menu matches the list given to
        // PopupMenu item for item.
        QCOMPARE(driver.Menus()[0],
            (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("-"), QStringLiteral("丙")}));
    }
};

// QTEST_MAIN builds the application object that widgets need, then runs each slot once per row of
// its _data function.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
