/*
 * Implements Desktop with a replaceable URL opener, the shared program-folder rule, and an
 * immediate exit.
 */
#include "platform/qt/QtDesktop.h"

#include <QDesktopServices>

#include <cstdio>
#include <cstdlib>

#include "platform/GuiCall.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/QtText.h"

namespace pricorne {

QtDesktop::QtDesktop(GuiThread& gui, UrlOpener opener) : gui_(gui), opener_(std::move(opener))
{
    if (!opener_)
        opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool QtDesktop::OpenWebPage(const std::string& address)
{
    const QUrl url(ToQString(address));
    if (address.empty() || !url.isValid())
        return false;
    // The opener runs on the GUI thread, and its result is returned.
    return ReadOnGui(gui_, [&] { return opener_(url); });
}

std::string QtDesktop::ProgramFolder() const { return pricorne::ProgramFolder(); }

void QtDesktop::Exit(int code)
{
    // The handler runs only when Exit is called on the GUI thread. From any other thread it is
    // skipped.
    if (beforeExit_ && gui_.IsGuiThread())
        beforeExit_();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace pricorne
