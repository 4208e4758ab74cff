#pragma once
// The program's settings: the hosts of the services it talks to, the extra CA
// file it trusts and its data folder. They come from the settings file
// $XDG_CONFIG_HOME/pricorne/pricorne.conf (~/.config when XDG_CONFIG_HOME is
// unset) with the PRICORNE_* variables over it. The file is INI text:
//
//   [hosts]
//   store_api = host[:port]     store_web = ...   rates = ...   maker = ...
//   [paths]
//   ca_file = /absolute/or/~/path.pem
//   data_dir = /absolute/or/~/folder
//
// A line that cannot be read is reported with its number and left out; the
// rest of the file still counts.

#include "support/ServiceDefaults.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pricorne {

struct ProgramSettings {
    ServiceHosts hosts{
        kDevStoreDefaultHttpsHost, kDevStoreDefaultHttpsHost, kDevStoreDefaultHttpHost, kDevStoreDefaultHttpsHost};
    std::string caFile;  // extra CA certificate (PEM) to trust; empty for none
    std::string dataDir;  // the data folder; empty for the program folder rule
};

// One line of the settings file the reader left out, and why. Line 0 stands
// for the whole file.
struct SettingsProblem {
    int line = 0;
    std::string reason;
};

struct LoadedSettings {
    ProgramSettings settings;
    std::string filePath;  // the settings file consulted
    std::vector<SettingsProblem> problems;  // in line order

    // "FILE:LINE: reason" for each problem (no LINE for line 0).
    std::vector<std::string> ProblemLines() const;
};

// The value of an environment variable, "" when it is unset.
using EnvironmentLookup = std::function<std::string(const char* name)>;

// Where the settings file is: $XDG_CONFIG_HOME/pricorne/pricorne.conf, or
// HOME/.config/pricorne/pricorne.conf when XDG_CONFIG_HOME is empty or
// relative.
std::string SettingsFilePath(const std::string& xdgConfigHome, const std::string& home);

// The settings from the settings file's text and the environment: the
// defaults, then the file's values, then every non-empty PRICORNE_* variable.
// `home` stands for "~" at the start of a path in the file.
LoadedSettings ResolveSettings(
    std::string_view fileText, const EnvironmentLookup& environment, const std::string& home);

// The settings of this process, from its environment and the settings file
// as it is now. A missing file is no problem; one that cannot be read, or
// is larger than kMaxSettingsFileBytes, counts as empty and is reported.
LoadedSettings LoadProgramSettings();

inline constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

// The user's home folder: HOME, or the password database's entry.
std::string HomeFolder();

}  // namespace pricorne
