#pragma once
// Message boxes, the text input box and the popup menu without a screen.
// Message boxes are recorded and answered OK at once; the input box and the
// popup menu take their answers from scripted queues, and cancel (or
// dismiss) when their queue is empty. A message about an address is
// recorded as its text, CR LF and the address. Observers hear of each box as it is
// shown, so the command-line driver can print it at that moment. Every call
// goes through the GUI thread, in order with the window's other operations.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/GuiThread.h"

namespace pricorne {

struct ShownMessage {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
};

struct ShownTextQuestion {
    std::string title;
    std::string prompt;
    std::string initialText;  // what the box started with
    bool answered = false;
};

class HeadlessDialogs : public Dialogs {
public:
    explicit HeadlessDialogs(GuiThread& gui) : gui_(gui) { }

    void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon = MessageIcon::None) override;
    void ShowAddress(const std::string& title, const std::string& text, const std::string& address) override;
    bool AskText(const std::string& title, const std::string& prompt, std::string& answer) override;
    int PopupMenu(const std::vector<std::string>& items) override;
    bool AskSavePath(const std::string& title, const std::string& suggestedName, std::string& path) override;
    void ShowPriceHistory(const PriceHistoryView& view) override;

    // The next input box is answered with `answer`.
    void QueueTextAnswer(const std::string& answer);
    // The next input box is cancelled.
    void QueueTextCancel();
    // The next popup menu chooses its first item whose text is `item`; it is
    // dismissed when no item has that text.
    void QueueMenuChoice(const std::string& item);
    // Drops the menu choices no menu has taken.
    void DiscardMenuChoices();
    // The next save-file question is answered with `path`; with none queued
    // it is cancelled.
    void QueueSavePath(const std::string& path);

    void SetMessageObserver(std::function<void(const ShownMessage&)> observer);

    // Everything shown so far, oldest first.
    std::vector<ShownMessage> Messages() const;
    // The messages shown under this title, oldest first.
    std::vector<ShownMessage> MessagesTitled(const std::string& title) const;
    std::vector<ShownTextQuestion> TextQuestions() const;
    std::vector<std::vector<std::string>> Menus() const;
    // The titles of the save-file questions asked, oldest first.
    std::vector<std::string> SaveQuestions() const;
    // Every price history window shown, oldest first.
    std::vector<PriceHistoryView> HistoryWindows() const;

private:
    void Record(ShownMessage message);

    GuiThread& gui_;
    std::deque<std::optional<std::string>> textAnswers_;
    std::deque<std::string> menuChoices_;
    std::deque<std::string> savePaths_;
    std::vector<std::string> saveQuestions_;
    std::vector<PriceHistoryView> historyWindows_;
    std::vector<ShownMessage> messages_;
    std::vector<ShownTextQuestion> textQuestions_;
    std::vector<std::vector<std::string>> menus_;
    std::function<void(const ShownMessage&)> messageObserver_;
};

}  // namespace pricorne
