/*
 * Checks a Program's life cycle on the headless platform. CreateGlobals makes a shared globals
 * object that starts empty, and ReleaseGlobals drops only the program's own reference to it.
 * StartProgram creates the globals, runs the given loop with the handlers, and releases the
 * globals after the loop returns. EndProgram releases the globals and ends the GUI loop without
 * returning, whether it is called on the GUI thread or on a worker. Each test builds a Runtime
 * whose members depend on one another in declaration order.
 */
#include "app/Program.h"

#include "platform/headless/HeadlessDesktop.h"
#include "platform/headless/HeadlessGuiThread.h"

#include "IgnoredMainWindowEvents.h"

#include <gtest/gtest.h>

#include <memory>

namespace pricorne {
namespace {

// The part of the headless platform a program's start and end need.
struct Runtime {
    // Members are built in declaration order, so gui exists before desktop takes it, and desktop
    // exists before program takes it; reordering these lines would hand over an object not yet
    // built.
    HeadlessGuiThread gui;
    HeadlessDesktop desktop{gui};
    Program program{desktop};
};

TEST(ProgramTest, CreateGlobalsStartsAnEmptyRun)
{
    Runtime runtime;
    EXPECT_EQ(runtime.program.Globals(), nullptr);
    runtime.program.CreateGlobals();
    const auto globals = runtime.program.Globals();
    ASSERT_NE(globals, nullptr);
    EXPECT_EQ(globals->cookies.EntryCount(), 0);
    EXPECT_TRUE(globals->ProgramVersion.empty());
    EXPECT_TRUE(globals->TitleWithVersion.empty());
    EXPECT_TRUE(globals->ChosenRegionName.empty());
    EXPECT_TRUE(globals->catalogue.CatalogueLanguage.empty());
    EXPECT_TRUE(globals->catalogue.OnSalePaths.empty());
    EXPECT_EQ(globals->catalogue.BaseGameCount + globals->catalogue.DlcCount + globals->catalogue.BundleCount +
                  globals->catalogue.InGamePurchaseCount + globals->catalogue.SubscriptionCount,
        0);
    EXPECT_TRUE(globals->catalogue.FreeGames.empty());
}

TEST(ProgramTest, ReleasingLeavesAWorkersCopyIntact)
{
    Runtime runtime;
    runtime.program.CreateGlobals();
    const auto workersCopy = runtime.program.Globals();
    workersCopy->catalogue.CatalogueText = "{\"offers\":[]}";
    // Released twice: the second call, made when the globals are already gone, must do no harm and
    // leave Globals() null.
    runtime.program.ReleaseGlobals();
    runtime.program.ReleaseGlobals();
    EXPECT_EQ(runtime.program.Globals(), nullptr);
    // A use count of 1 shows the program kept no reference after release; the test's copy,
    // standing where a worker's copy would, is now the only owner and still holds its text.
    EXPECT_EQ(workersCopy.use_count(), 1);
    EXPECT_EQ(workersCopy->catalogue.CatalogueText, "{\"offers\":[]}");
}

TEST(ProgramTest, StartProgramRunsTheLoopBetweenCreatingAndReleasingTheGlobals)
{
    Runtime runtime;
    testkit::IgnoredMainWindowEvents handlers;  // the loop below never calls them
    MainWindowEvents* handed = nullptr;
    bool globalsDuringLoop = false;
    // The loop returns 7 so the test can check that StartProgram hands the loop's own result back
    // as its exit code.
    const int code = runtime.program.StartProgram(handlers, [&](MainWindowEvents& events) {
        handed = &events;
        globalsDuringLoop = runtime.program.Globals() != nullptr;
        return 7;
    });
    EXPECT_EQ(code, 7);
    EXPECT_EQ(handed, &handlers);
    EXPECT_TRUE(globalsDuringLoop);
    EXPECT_EQ(runtime.program.Globals(), nullptr);
}

TEST(ProgramTest, EndProgramOnTheGuiThreadReleasesAndEndsTheRun)
{
    Runtime runtime;
    runtime.program.CreateGlobals();
    bool afterEnd = false;
    // RunStep runs the task on the GUI thread; EndProgram must leave the task there, so afterEnd
    // is expected to stay false.
    EXPECT_TRUE(runtime.gui.RunStep([&] {
        runtime.program.EndProgram(0);
        afterEnd = true;
    }));
    EXPECT_FALSE(afterEnd) << "EndProgram returned to its caller";
    EXPECT_TRUE(runtime.gui.RunEnded());
    EXPECT_EQ(runtime.gui.ExitCode(), 0);
    EXPECT_EQ(runtime.program.Globals(), nullptr);
}

TEST(ProgramTest, EndProgramOnAWorkerEndsTheLoop)
{
    // The worker never comes back from EndProgram, so the runtime it is
    // parked in stays for the rest of the process.
    Runtime& runtime = *new Runtime;
    runtime.program.CreateGlobals();
    runtime.gui.StartWorker([&runtime] { runtime.program.EndProgram(3); });
    // Run drives the GUI loop until the worker's EndProgram ends it, and yields the code 3 given
    // there.
    EXPECT_EQ(runtime.gui.Run(), 3);
    EXPECT_TRUE(runtime.gui.RunEnded());
    EXPECT_EQ(runtime.program.Globals(), nullptr);
}

}  // namespace
}  // namespace pricorne
