// pricorne-cli: runs Pricorne headless, drives it as a user drives the
// window and prints what the window then shows (see --help).

#include "app/WindowLayouts.h"
#include "cli/CliArguments.h"
#include "cli/CliHistory.h"
#include "cli/CliRecordWriter.h"
#include "cli/CliRun.h"
#include "cli/WatchRun.h"
#include "history/UtcTime.h"
#include "platform/ProgramFolder.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/FailureLog.h"
#include "support/ProgramInfo.h"
#include "support/ProgramSettings.h"
#include "support/TrustedCa.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace pricorne;
    CliArguments arguments;
    std::string error;
    switch (ParseCliArguments(std::vector<std::string>(argv + 1, argv + argc), arguments, error)) {
    case CliParse::Help:
        std::fputs(CliUsage().c_str(), stdout);
        return 0;
    case CliParse::Version:
        std::printf("pricorne-cli %s\n", kProgramVersion);
        return 0;
    case CliParse::Error:
        std::fprintf(stderr, "pricorne-cli: %s\n%s", error.c_str(), CliUsage().c_str());
        return 2;
    case CliParse::Run:
        break;
    }
    // Lines of the settings file that cannot be read are left out; the run
    // goes on with the rest.
    const LoadedSettings settings = LoadProgramSettings();
    for (const std::string& problem : settings.ProblemLines())
        std::fprintf(stderr, "pricorne-cli: %s\n", problem.c_str());
    if (const NamedCa ca = SettingsCa(); !ca.refusal.empty())
        std::fprintf(stderr, "pricorne-cli: %s; it is not trusted\n", ca.refusal.c_str());
    FailureLog::Shared().SetEcho(arguments.verbose);
    CliRecordWriter out(stdout);
    if (arguments.command == CliCommand::History) {
        const int status = PrintPriceHistory(arguments.historyIds, ProgramFolder(), UtcSecondsNow(), out, stderr);
        std::fflush(stdout);
        return status;
    }
    // Workers may still be inside the platform when the run ends, so it is
    // never destroyed: the process ends around it.
    auto* platform = new HeadlessPlatform(MainWindowLayout(), ChooserLayout());
    const int status = arguments.command == CliCommand::Watch
                           ? WatchRun(arguments, settings.settings.hosts, out, stderr).Run(*platform)
                           : CliRun(arguments, settings.settings.hosts, out).Run(*platform);
    std::fflush(stdout);
    std::_Exit(status);
}
