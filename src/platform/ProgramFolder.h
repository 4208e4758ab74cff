#pragma once
// The program's folder: where the rate file and the local catalogue file
// live. PRICORNE_DATA_DIR when it is set; otherwise the executable's folder
// when it can be written to, as for a program unpacked anywhere; otherwise
// $XDG_DATA_HOME/pricorne (by default ~/.local/share/pricorne), created when
// missing, as for an installed program. Never with a trailing slash, except
// for the root folder "/" itself.

#include <string>

namespace pricorne {

// What the choice depends on; empty for what is not set or not known.
struct ProgramFolderSources {
    std::string dataDir;           // PRICORNE_DATA_DIR
    std::string executableFolder;  // folder of the running executable
    std::string xdgDataHome;       // XDG_DATA_HOME
    std::string home;              // the user's home folder
};

// The program's folder for this process.
std::string ProgramFolder();

// The folder `sources` call for, creating the per-user data folder when it
// is chosen and missing.
std::string ChooseProgramFolder(const ProgramFolderSources& sources);

}  // namespace pricorne
