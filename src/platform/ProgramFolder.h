#pragma once
// The program's folder: where the rate file, the local catalogue file and
// the program's other data files live. The data folder of the settings
// (PRICORNE_DATA_DIR or the settings file) when one is set; otherwise the
// executable's folder when it can be written to and the program is not
// installed, as for a build or a program unpacked anywhere; otherwise
// $XDG_DATA_HOME/pricorne (by default ~/.local/share/pricorne), created when
// missing, as for a program installed under /usr. Never with a trailing
// slash, except for the root folder "/" itself.

#include <string>

namespace pricorne {

// What the choice depends on; empty for what is not set or not known.
struct ProgramFolderSources {
    std::string dataDir;  // the settings' data folder
    std::string executableFolder;  // folder of the running executable
    bool installed = false;  // the executable runs from an installed tree
    std::string xdgDataHome;  // XDG_DATA_HOME
    std::string home;  // the user's home folder
};

// True when `folder` is the bin folder of an installed tree: the program's
// desktop entry lies in the share folder beside it. Running as root, /usr/bin
// can be written to, yet an installed program keeps its data per user.
bool IsInstalledProgramFolder(const std::string& folder);

// The program's folder for this process.
std::string ProgramFolder();

// The folder `sources` call for, creating the per-user data folder when it
// is chosen and missing.
std::string ChooseProgramFolder(const ProgramFolderSources& sources);

}  // namespace pricorne
