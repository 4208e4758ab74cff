/*
 * Each dialog is built and run inside RunOnGui or ReadOnGui, with QApplication::activeWindow() as
 * parent (null when no window is active). exec runs each one modally, so the call returns the
 * user's answer. The price history window is the exception: it is created on the heap and shown
 * without waiting.
 */
#include "platform/qt/QtDialogs.h"

#include "platform/qt/PriceHistoryWindow.h"

#include <QFile>
#include <QFileDialog>

#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

#include "platform/GuiCall.h"
#include "platform/qt/AddressMessageBox.h"
#include "platform/qt/QtText.h"

namespace pricorne {

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    // None, and any value outside the enum, gives no icon.
    return QMessageBox::NoIcon;
}

}  // namespace

void QtDialogs::ShowMessage(const std::string& title, const std::string& text, MessageIcon icon)
{
    RunOnGui(gui_, [&] {
        QMessageBox box(
            BoxIcon(icon), ToQString(title), ToQString(text), QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    });
}

void QtDialogs::ShowAddress(const std::string& title, const std::string& text, const std::string& address)
{
    RunOnGui(gui_, [&] {
        AddressMessageBox box(ToQString(title), ToQString(text), ToQString(address), QApplication::activeWindow());
        box.exec();
    });
}

bool QtDialogs::AskText(const std::string& title, const std::string& prompt, std::string& answer)
{
    return ReadOnGui(gui_, [&] {
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(ToQString(title));
        dialog.setLabelText(ToQString(prompt));
        dialog.setInputMode(QInputDialog::TextInput);
        // answer is both the starting text and the result. It is changed only when the dialog is
        // accepted.
        dialog.setTextValue(ToQString(answer));
        dialog.setMinimumWidth(420);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        answer = FromQString(dialog.textValue());
        return true;
    });
}

int QtDialogs::PopupMenu(const std::vector<std::string>& items)
{
    return ReadOnGui(gui_, [&] {
        QMenu menu(QApplication::activeWindow());
        std::vector<QAction*> actions;
        for (const std::string& item : items)
            actions.push_back(item == "-" ? menu.addSeparator() : menu.addAction(ToQString(item)));
        const QAction* chosen = menu.exec(QCursor::pos());
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (chosen && actions[i] == chosen)
                return static_cast<int>(i);
        // -1 when the menu is dismissed without a choice.
        return -1;
    });
}

bool QtDialogs::AskSavePath(const std::string& title, const std::string& suggestedName, std::string& path)
{
    return ReadOnGui(gui_, [&] {
        // The suggested name is decoded as local 8-bit. The filter offers CSV and JSON.
        const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), ToQString(title),
            QString::fromLocal8Bit(suggestedName.c_str()), QStringLiteral("CSV (*.csv);;JSON (*.json)"));
        if (chosen.isEmpty())
            return false;
        // An empty result means cancelled. The chosen path is encoded back with the file system's
        // encoding.
        path = QFile::encodeName(chosen).toStdString();
        return true;
    });
}

void QtDialogs::ShowPriceHistory(const PriceHistoryView& view)
{
    RunOnGui(gui_, [&] {
        // Not waited for: the window lives on after this call, parented to the active window, and
        // frees itself when closed.
        auto* window = new PriceHistoryWindow(view, QApplication::activeWindow());
        window->show();
        window->raise();
    });
}

}  // namespace pricorne
