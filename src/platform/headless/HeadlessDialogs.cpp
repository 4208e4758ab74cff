/*
 * Each dialog call takes its scripted answer from the front of a queue and records what was asked,
 * all inside one call on the GUI thread. The queues the Queue methods fill, and the records the
 * accessors copy out, are thus touched in order with the program's own calls.
 */
#include "platform/headless/HeadlessDialogs.h"

#include "platform/GuiCall.h"

#include <utility>

namespace pricorne {

void HeadlessDialogs::ShowMessage(const std::string& title, const std::string& text, MessageIcon icon)
{
    Record(ShownMessage{title, text, icon});
}

void HeadlessDialogs::ShowAddress(const std::string& title, const std::string& text, const std::string& address)
{
    // An address message has no icon; text "T" with address "A" is recorded as "T\r\nA".
    Record(ShownMessage{title, text + "\r\n" + address, MessageIcon::None});
}

void HeadlessDialogs::Record(ShownMessage message)
{
    RunOnGui(gui_, [&] {
        messages_.push_back(std::move(message));
        // The observer gets the stored record, after it joins the list.
        if (messageObserver_)
            messageObserver_(messages_.back());
    });
}

bool HeadlessDialogs::AskText(const std::string& title, const std::string& prompt, std::string& answer)
{
    return ReadOnGui(gui_, [&] {
        // A queued cancel is a nullopt entry, so a scripted empty answer and a cancel stay
        // distinct; an empty queue also cancels.
        std::optional<std::string> scripted;
        if (!textAnswers_.empty()) {
            scripted = std::move(textAnswers_.front());
            textAnswers_.pop_front();
        }
        // Recorded before `answer` is replaced, so initialText is what the box started with;
        // answered is true only with a scripted text.
        textQuestions_.push_back(ShownTextQuestion{title, prompt, answer, scripted.has_value()});
        if (!scripted)
            return false;
        // On cancel `answer` keeps the text it came in with.
        answer = std::move(*scripted);
        return true;
    });
}

int HeadlessDialogs::PopupMenu(const std::vector<std::string>& items)
{
    return ReadOnGui(gui_, [&] {
        int chosen = -1;
        if (!menuChoices_.empty()) {
            // The first item with the queued text wins; a "-" separator is never chosen, so a
            // queued "-" dismisses the menu with -1.
            for (std::size_t i = 0; i < items.size() && chosen < 0; ++i)
                if (items[i] == menuChoices_.front() && items[i] != "-")
                    chosen = static_cast<int>(i);
            // The queued choice is used up by this menu even when it matched nothing.
            menuChoices_.pop_front();
        }
        menus_.push_back(items);
        return chosen;
    });
}

bool HeadlessDialogs::AskSavePath(const std::string& title, const std::string&, std::string& path)
{
    return ReadOnGui(gui_, [&] {
        saveQuestions_.push_back(title);
        // With no path queued the question is still recorded, then cancelled.
        if (savePaths_.empty())
            return false;
        path = std::move(savePaths_.front());
        savePaths_.pop_front();
        return true;
    });
}

void HeadlessDialogs::ShowPriceHistory(const PriceHistoryView& view)
{
    RunOnGui(gui_, [&] { historyWindows_.push_back(view); });
}

void HeadlessDialogs::QueueSavePath(const std::string& path)
{
    RunOnGui(gui_, [&] { savePaths_.push_back(path); });
}

std::vector<std::string> HeadlessDialogs::SaveQuestions() const
{
    return ReadOnGui(gui_, [&] { return saveQuestions_; });
}

std::vector<PriceHistoryView> HeadlessDialogs::HistoryWindows() const
{
    return ReadOnGui(gui_, [&] { return historyWindows_; });
}

void HeadlessDialogs::QueueTextAnswer(const std::string& answer)
{
    RunOnGui(gui_, [&] { textAnswers_.emplace_back(answer); });
}

void HeadlessDialogs::QueueTextCancel()
{
    RunOnGui(gui_, [&] { textAnswers_.emplace_back(std::nullopt); });
}

void HeadlessDialogs::QueueMenuChoice(const std::string& item)
{
    RunOnGui(gui_, [&] { menuChoices_.push_back(item); });
}

void HeadlessDialogs::DiscardMenuChoices()
{
    RunOnGui(gui_, [&] { menuChoices_.clear(); });
}

void HeadlessDialogs::SetMessageObserver(std::function<void(const ShownMessage&)> observer)
{
    RunOnGui(gui_, [&] { messageObserver_ = std::move(observer); });
}

std::vector<ShownMessage> HeadlessDialogs::Messages() const
{
    return ReadOnGui(gui_, [&] { return messages_; });
}

std::vector<ShownMessage> HeadlessDialogs::MessagesTitled(const std::string& title) const
{
    std::vector<ShownMessage> titled;
    // Filters a copy taken on the GUI thread; the comparison runs on the caller's thread.
    for (ShownMessage& message : Messages())
        if (message.title == title)
            titled.push_back(std::move(message));
    return titled;
}

std::vector<ShownTextQuestion> HeadlessDialogs::TextQuestions() const
{
    return ReadOnGui(gui_, [&] { return textQuestions_; });
}

std::vector<std::vector<std::string>> HeadlessDialogs::Menus() const
{
    return ReadOnGui(gui_, [&] { return menus_; });
}

}  // namespace pricorne
