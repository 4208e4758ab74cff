#pragma once
// One run of the program on the headless platform against a stand-in store:
// the PRICORNE_* variables point at the store and a fresh data folder, and
// the run's platform, program and handlers are kept together.

#include "app/MainWindowHandlers.h"
#include "app/Program.h"
#include "app/WindowLayouts.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/ProgramSettings.h"

#include "DevStoreProcess.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pricorne::testing {

// Points the program at `store` and at a fresh data folder named after the
// running test; the folder is removed at the end.
class StoreEnvironment {
public:
    explicit StoreEnvironment(const testkit::DevStoreProcess& store) : folder_("pricorne-app")
    {
        store.PointProgramHere(folder_.Path().string());
    }

    const std::filesystem::path& DataFolder() const { return folder_.Path(); }

private:
    testkit::TestFolder folder_;
};

// The platform, the program and its handlers of one run. A run that may end
// while the catalogue worker is still inside the platform is leaked on
// purpose, as the process would end around it.
struct AppRun {
    AppRun()
        : platform(MainWindowLayout(), ChooserLayout()),
          program(platform.Desktop()),
          handlers(platform.Interfaces(), program, LoadProgramSettings().settings.hosts)
    {
        program.CreateGlobals();
    }

    // Creation and first activation, then the loop until the catalogue is
    // in the list; false when the run ended first.
    bool StartAndLoad()
    {
        return platform.OpenMainWindow(handlers) &&
               platform.Gui().RunUntil([this] { return handlers.CatalogueLoaded(); }, kLoadBoundMs);
    }

    // Keeps the run alive until the test process ends, reachable from here
    // so that a leak checker knows it is kept on purpose.
    static AppRun& Leaked()
    {
        static auto* kept = new std::vector<std::unique_ptr<AppRun>>();
        return *kept->emplace_back(std::make_unique<AppRun>());
    }

    // A bound against a hang, far beyond what a load on loopback takes.
    static constexpr int kLoadBoundMs = 120'000;

    HeadlessPlatform platform;
    Program program;
    MainWindowHandlers handlers;
};

}  // namespace pricorne::testing
