/*
 * Records opened web pages on the GUI thread, so the list and the observer are touched only there.
 * Ending the program is left to the headless GUI thread's run.
 */
#include "platform/headless/HeadlessDesktop.h"

#include "platform/GuiCall.h"
#include "platform/ProgramFolder.h"

namespace pricorne {

bool HeadlessDesktop::OpenWebPage(const std::string& address)
{
    // An empty address is neither recorded nor passed to the observer.
    if (address.empty())
        return false;
    RunOnGui(gui_, [&] {
        opened_.push_back(address);
        if (observer_)
            observer_(address);
    });
    return true;
}

// Qualified to reach the free function, not this member.
std::string HeadlessDesktop::ProgramFolder() const { return pricorne::ProgramFolder(); }

void HeadlessDesktop::Exit(int code) { gui_.EndRun(code); }

void HeadlessDesktop::SetWebPageObserver(std::function<void(const std::string&)> observer)
{
    RunOnGui(gui_, [&] { observer_ = std::move(observer); });
}

std::vector<std::string> HeadlessDesktop::OpenedWebPages() const
{
    return ReadOnGui(gui_, [&] { return opened_; });
}

}  // namespace pricorne
