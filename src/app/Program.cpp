#include "app/Program.h"

#include "catalogue/CatalogueFeedCache.h"
#include "platform/Desktop.h"
#include "support/FailureLog.h"
#include "support/FileBytes.h"

#include <cstdlib>

namespace pricorne {

Program::Program(Desktop& desktop) : desktop_(desktop) { }

Program::~Program() { ReleaseGlobals(); }

int Program::StartProgram(MainWindowEvents& handlers, const WindowLoop& runMainWindow)
{
    CreateGlobals();
    const int code = runMainWindow(handlers);
    ReleaseGlobals();
    return code;
}

void Program::CreateGlobals()
{
    // Failed requests are logged in the data folder from the start of the run.
    const std::string folder = desktop_.ProgramFolder();
    FailureLog::Shared().SetFolder(folder);
    // What runs killed while writing left behind.
    for (const std::string& kept : {folder, folder + "/" + CatalogueFeedCache::kFolderName})
        RemoveStaleTemporaryFiles(kept);
    auto globals = std::make_shared<ProgramGlobals>();
    const std::lock_guard lock(mutex_);
    globals_ = std::move(globals);
}

void Program::ReleaseGlobals()
{
    std::shared_ptr<ProgramGlobals> released;
    {
        const std::lock_guard lock(mutex_);
        released.swap(globals_);
    }
    // `released` goes here, outside the lock; a worker's copy outlives it.
}

void Program::EndProgram(int code)
{
    ReleaseGlobals();
    desktop_.Exit(code);
    // A desktop whose Exit came back would break the promise that the run
    // is over; nothing may go on after it.
    std::abort();
}

std::shared_ptr<ProgramGlobals> Program::Globals() const
{
    const std::lock_guard lock(mutex_);
    return globals_;
}

}  // namespace pricorne
