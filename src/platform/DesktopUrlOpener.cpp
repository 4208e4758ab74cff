#include "platform/DesktopUrlOpener.h"

#include <spawn.h>

#include <cstring>

extern char** environ;

namespace pricorne {

bool OpenWithDesktopUrlOpener(const std::string& address, std::string& error)
{
    // Only a web address goes to the opener, so that no text can pass for
    // one of its options or name a local file or program.
    if (!address.starts_with("https://") && !address.starts_with("http://")) {
        error = "not a web address: " + address;
        return false;
    }
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (result != 0) {
        error = "cannot start xdg-open: " + std::string(std::strerror(result));
        return false;
    }
    return true;
}

}  // namespace pricorne
