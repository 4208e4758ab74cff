#pragma once
// The program's run: creates the run-wide state, loads the main window and
// runs the platform's event loop, and ends the run. Ending releases the
// program's hold on its state and then ends the process through the desktop.
// A worker still running when the run ends keeps the state it shares (see
// Globals) until it returns, so ending never pulls memory from under it.

#include "app/ProgramGlobals.h"

#include <functional>
#include <memory>
#include <mutex>

namespace pricorne {

class Desktop;
class MainWindowEvents;

class Program {
public:
    // Loads the main window with the given handlers (its creation handler
    // runs first) and runs the GUI thread's event loop until the run ends;
    // returns the exit code.
    using WindowLoop = std::function<int(MainWindowEvents&)>;

    explicit Program(Desktop& desktop);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The whole run: CreateGlobals, then `runMainWindow` with `handlers`,
    // then ReleaseGlobals; the loop's exit code (0 when nothing ended the
    // run with another).
    int StartProgram(MainWindowEvents& handlers, const WindowLoop& runMainWindow);

    // Creates the state of a fresh run: the failure log pointed at the data
    // folder, empty lists and texts.
    void CreateGlobals();
    // Releases the program's hold on the run's state; later calls of
    // Globals give null. Safe to call more than once, from any thread.
    void ReleaseGlobals();

    // Ends the run: ReleaseGlobals, then the desktop's Exit(code).
    [[noreturn]] void EndProgram(int code);

    // The run's state, shared with the caller; null before CreateGlobals and
    // after ReleaseGlobals. A worker keeps its copy for as long as it runs.
    std::shared_ptr<ProgramGlobals> Globals() const;

private:
    Desktop& desktop_;
    mutable std::mutex mutex_;
    std::shared_ptr<ProgramGlobals> globals_;
};

}  // namespace pricorne
