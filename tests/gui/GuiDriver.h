#pragma once
// Drives the program's Qt windows the way a user would, for the GUI tests
// and the screenshot command: it watches the screen every few milliseconds
// and answers what shows up. The chooser is answered by its script (a
// region and a button, or the close box), each message box is noted and
// closed with OK (a message about an address after its copy button has been
// pressed), a popup menu is answered by its queued item and a text
// input box by its queued answer (cancelled without one).

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QTableView;
class QWidget;

namespace pricorne::guitest {

enum class ChooserEnding { TraditionalChinese, English, CloseBox };

struct ChooserScript {
    QString region;  // empty leaves the region box as it is
    ChooserEnding ending = ChooserEnding::TraditionalChinese;
};

struct SeenMessage {
    QString title;
    QString text;
    int icon = 0;  // QMessageBox::Icon
};

// A message about an address that could not be opened, as it showed, and
// what its copy button put on the clipboard.
struct SeenAddressMessage {
    QString title;
    QString text;
    QString address;
    bool addressReadOnly = false;
    QString copied;
};

struct SeenTextQuestion {
    QString title;
    QString prompt;
    QString initialText;  // what the box started with
};

class GuiDriver : public QObject {
public:
    GuiDriver();

    void SetChooserScript(const ChooserScript& script) { chooserScript_ = script; }
    // Runs with the chooser's window when it shows, before it is answered.
    void SetChooserObserver(std::function<void(QWidget&)> observer) { chooserObserver_ = std::move(observer); }
    // The item of the next popup menu to pick; an unknown text dismisses it.
    void QueueMenuChoice(const QString& item) { menuChoices_.push_back(item); }
    // The answer typed into the next text input box; no answer cancels it.
    void QueueTextAnswer(std::optional<QString> answer) { textAnswers_.push_back(std::move(answer)); }

    const std::vector<SeenMessage>& Messages() const { return messages_; }
    const std::vector<SeenAddressMessage>& AddressMessages() const { return addressMessages_; }
    // Every menu seen, as its items' texts ("-" for a separator).
    const std::vector<QStringList>& Menus() const { return menus_; }
    const std::vector<SeenTextQuestion>& TextQuestions() const { return textQuestions_; }
    int ChoosersAnswered() const { return choosersAnswered_; }

    // Processes events until `done()` holds or `timeoutMs` passed; done().
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs);
    // The widget as it is drawn now.
    static QImage Shot(QWidget& widget);
    // Clicks the header of `column` of `view`, scrolled into sight first.
    static void ClickHeader(QTableView& view, int column);

private:
    void Look();
    void AnswerChooser(QWidget& chooser);

    QTimer timer_;
    ChooserScript chooserScript_;
    std::function<void(QWidget&)> chooserObserver_;
    std::deque<QString> menuChoices_;
    std::deque<std::optional<QString>> textAnswers_;
    std::vector<SeenTextQuestion> textQuestions_;
    std::vector<SeenMessage> messages_;
    std::vector<SeenAddressMessage> addressMessages_;
    std::vector<QStringList> menus_;
    int choosersAnswered_ = 0;
};

}  // namespace pricorne::guitest
