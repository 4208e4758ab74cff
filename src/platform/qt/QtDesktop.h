#pragma once
// The desktop of a Qt program: web pages open through the desktop's URL
// opener (QDesktopServices by default: the address goes to the opener as
// one argument, never through a shell), the program folder follows the
// usual rule, and Exit ends the process at once with the code: the output
// streams are flushed, then the process ends without running destructors,
// so workers still inside the platform are simply stopped with it.

#include <QUrl>

#include <functional>

#include "platform/Desktop.h"
#include "platform/GuiThread.h"

namespace pricorne {

class QtDesktop : public Desktop {
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    // `opener` opens a page; null for the desktop's own.
    QtDesktop(GuiThread& gui, UrlOpener opener = nullptr);

    // False for an empty or malformed address, or when the opener fails.
    bool OpenWebPage(const std::string& address) override;
    std::string ProgramFolder() const override;
    [[noreturn]] void Exit(int code) override;

    // Runs first when the run ends on the GUI thread, so state kept only in
    // memory can be saved.
    void SetBeforeExitHandler(std::function<void()> handler) { beforeExit_ = std::move(handler); }

private:
    GuiThread& gui_;
    UrlOpener opener_;
    std::function<void()> beforeExit_;
};

}  // namespace pricorne
