#pragma once
// What the program asks of the desktop beyond its own windows: opening a web
// page in the user's browser, the program's folder, and ending the run.

#include <string>

namespace pricorne {

class Desktop {
public:
    virtual ~Desktop() = default;

    // Opens `address` in the browser through the desktop's URL opener, as one
    // argument and never through a shell; false when it could not be opened.
    virtual bool OpenWebPage(const std::string& address) = 0;

    // The folder of the rate file and the local catalogue file, without a
    // trailing slash.
    virtual std::string ProgramFolder() const = 0;

    // Ends the run with `code`; does not return to its caller.
    [[noreturn]] virtual void Exit(int code) = 0;
};

}  // namespace pricorne
