#pragma once
// Opens a web page in the user's browser without a toolkit: the desktop's URL
// opener (xdg-open, found on PATH) is started with the address as its one
// argument, never through a shell, and is not waited for.

#include <string>

namespace pricorne {

// False with the reason in `error` when the address is not an http(s)
// address or the opener cannot be started.
bool OpenWithDesktopUrlOpener(const std::string& address, std::string& error);

}  // namespace pricorne
