/*
 * Answers, on the GUI thread, whatever window the program opens during a test, and records what it
 * saw. A timer started in the constructor calls Look every 20 ms, and each call handles at most
 * one thing: a popup menu, message box, address box, text input box or the chooser window. Queued
 * menu choices and text answers are consumed in order, one per menu or input box. The chooser
 * script and observer must be set before the chooser appears. WaitFor keeps the event loop
 * turning, so these ticks also happen while a test waits for a worker or for some condition.
 */
#include "GuiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>

#include "platform/ControlNames.h"
#include "platform/qt/AddressMessageBox.h"
#include "platform/qt/QtChooserHost.h"
#include "platform/qt/QtText.h"

namespace pricorne::guitest {

namespace {

// This value is both the timer's period and the longest slice WaitFor gives processEvents on each
// turn.
constexpr int kLookIntervalMs = 20;

}  // namespace

GuiDriver::GuiDriver()
{
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start(kLookIntervalMs);
}

void GuiDriver::Look()
{
    // An open popup menu is checked first and on its own: while open it is the active popup and
    // takes the input, so nothing else is answered in that tick.
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        QStringList items;
        QAction* pick = nullptr;
        // With no queued choice, the wanted text is empty. If no item carries the wanted text,
        // pick stays null and the menu is closed with no choice.
        const QString wanted = menuChoices_.empty() ? QString() : menuChoices_.front();
        for (QAction* action : menu->actions()) {
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
            // If several items have the same text, the last one wins, because each match
            // overwrites pick.
            if (!action->isSeparator() && action->text() == wanted)
                pick = action;
        }
        // The menu is recorded whether it is answered or dismissed, so Menus() counts every menu
        // that opened.
        menus_.push_back(items);
        // A queued choice is used up by each menu, matched or not, so the next menu gets the next
        // queued item.
        if (!menuChoices_.empty())
            menuChoices_.pop_front();
        if (pick) {
            // Chosen the way a user chooses with the keyboard, so the menu
            // reports the item as its answer.
            menu->setActiveAction(pick);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        } else {
            menu->close();
        }
        return;
    }
    // Only visible top-level windows are examined. The first one recognised is handled and the
    // tick ends, so two boxes shown together are answered in two ticks.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            messages_.push_back({box->windowTitle(), box->text(), box->icon()});
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (auto* box = dynamic_cast<AddressMessageBox*>(widget)) {
            // The copy button is pressed before the clipboard is read, so copied holds exactly
            // what the box put there; accept then closes the box.
            box->CopyButton().click();
            addressMessages_.push_back({box->windowTitle(), box->Text(), box->AddressField().text(),
                box->AddressField().isReadOnly(), QGuiApplication::clipboard()->text()});
            box->accept();
            return;
        }
        if (auto* input = qobject_cast<QInputDialog*>(widget)) {
            // Title, label and text are recorded before any answer is written into the box, so
            // initialText is what the program passed in.
            textQuestions_.push_back({input->windowTitle(), input->labelText(), input->textValue()});
            std::optional<QString> answer;
            if (!textAnswers_.empty()) {
                answer = textAnswers_.front();
                textAnswers_.pop_front();
            }
            // Both a queued nullopt and an empty queue end in reject, which the caller sees as a
            // cancel.
            if (answer) {
                input->setTextValue(*answer);
                input->accept();
            } else {
                input->reject();
            }
            return;
        }
        // The chooser is recognised by its object name, not by its type.
        if (widget->objectName() == QLatin1String(QtChooserHost::kWindowName)) {
            AnswerChooser(*widget);
            return;
        }
    }
}

void GuiDriver::AnswerChooser(QWidget& chooserWindow)
{
    // The observer runs before the region is changed or a button is pressed, so it sees what the
    // chooser preselected.
    if (chooserObserver_)
        chooserObserver_(chooserWindow);
    ++choosersAnswered_;
    // A region the box does not list leaves the box unchanged. An empty region skips the lookup
    // entirely.
    if (!chooserScript_.region.isEmpty()) {
        auto* box = chooserWindow.findChild<QComboBox*>(ToQString(chooser::kRegionBox));
        if (box && box->findText(chooserScript_.region) >= 0)
            box->setCurrentIndex(box->findText(chooserScript_.region));
    }
    switch (chooserScript_.ending) {
    case ChooserEnding::TraditionalChinese:
        chooserWindow.findChild<QPushButton*>(ToQString(chooser::kTraditionalChineseButton))->click();
        break;
    case ChooserEnding::English:
        chooserWindow.findChild<QPushButton*>(ToQString(chooser::kEnglishButton))->click();
        break;
    case ChooserEnding::CloseBox:
        chooserWindow.close();
        break;
    }
}

bool GuiDriver::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // done is checked before every slice. Once the bound has passed, the result is false even if
    // done would hold a moment later.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Each slice lets timers run, this driver's Look among them, along with tasks posted from
        // other threads. The short sleep then gives worker threads time to run.
        QApplication::processEvents(QEventLoop::AllEvents, kLookIntervalMs);
        QThread::msleep(2);
    }
    return true;
}

void GuiDriver::ClickHeader(QTableView& view, int column)
{
    QHeaderView* header = view.horizontalHeader();
    // Scrolling to row 0 of the column brings its header section into the viewport, so that
    // sectionViewportPosition gives a point the click can reach.
    view.scrollTo(view.model()->index(0, column));
    // The click lands 10 pixels in from the section's left edge and halfway down, inside the
    // section rather than on its border.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
}

QImage GuiDriver::Shot(QWidget& widget)
{
    // Pending events, such as selection or layout changes, are handled first so that the grab
    // shows the widget as it currently stands.
    QApplication::processEvents();
    return widget.grab().toImage();
}

}  // namespace pricorne::guitest
