// Reads arbitrary text as the settings file and checks what the reader
// promises: every problem names a line of the text, in order; every host
// that was taken is made of host characters only; every path is absolute.
#include "FuzzCheck.h"
#include "support/ProgramSettings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

using pricorne::fuzzing::Check;

namespace {

bool IsHostCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::string(".-_:[]").find(c) != std::string::npos;
}

bool IsCleanHost(const std::string& host)
{
    return !host.empty() && std::all_of(host.begin(), host.end(), IsHostCharacter);
}

bool IsCleanPath(const std::string& path)
{
    return path.empty() || (path.front() == '/' && std::none_of(path.begin(), path.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const pricorne::LoadedSettings loaded = pricorne::ResolveSettings(
        text, [](const char*) { return std::string(); }, "/home/fuzz");

    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    int previous = 0;
    for (const pricorne::SettingsProblem& problem : loaded.problems) {
        Check(problem.line > previous && problem.line <= lines);
        Check(!problem.reason.empty());
        previous = problem.line;
    }
    const pricorne::ServiceHosts& hosts = loaded.settings.hosts;
    Check(IsCleanHost(hosts.storeApi) && IsCleanHost(hosts.storeWeb) && IsCleanHost(hosts.rates) &&
          IsCleanHost(hosts.maker));
    Check(IsCleanPath(loaded.settings.caFile) && IsCleanPath(loaded.settings.dataDir));
    return 0;
}
