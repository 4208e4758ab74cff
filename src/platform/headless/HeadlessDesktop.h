#pragma once
// The desktop without a screen: web pages are recorded instead of opened
// (an observer hears of each at once), the program folder follows the usual
// rule, and Exit ends the run of the headless GUI thread (see
// HeadlessGuiThread::EndRun: a worker parks, the GUI thread unwinds to the
// loop's entry point).

#include <functional>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/headless/HeadlessGuiThread.h"

namespace pricorne {

class HeadlessDesktop : public Desktop {
public:
    explicit HeadlessDesktop(HeadlessGuiThread& gui) : gui_(gui) { }

    // Records `address`; false for an empty one, which no browser opens.
    bool OpenWebPage(const std::string& address) override;
    std::string ProgramFolder() const override;
    [[noreturn]] void Exit(int code) override;

    void SetWebPageObserver(std::function<void(const std::string& address)> observer);
    // Every address opened so far, oldest first.
    std::vector<std::string> OpenedWebPages() const;

private:
    HeadlessGuiThread& gui_;
    std::vector<std::string> opened_;
    std::function<void(const std::string&)> observer_;
};

}  // namespace pricorne
