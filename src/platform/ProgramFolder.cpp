/*
 * Chooses the folder for the program's data: first the settings' data folder, then the running
 * executable's folder, then the per-user XDG data folder. ProgramFolder gathers these inputs for
 * this process. ChooseProgramFolder makes the choice from those plain values, and the only folder
 * it touches is the per-user one it creates.
 */
#include "platform/ProgramFolder.h"

#include "support/ProgramInfo.h"
#include "support/ProgramSettings.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace pricorne {

namespace {

std::string WithoutTrailingSlash(std::string folder)
{
    // Stops at one character so the root stays "/": "/data//" becomes "/data", and "/" stays "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string ExecutableFolder()
{
    std::error_code error;
    // /proc/self/exe links to the running executable; when it cannot be read the folder is empty,
    // which both IsWritableFolder and IsInstalledProgramFolder reject.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string();
}

bool IsWritableFolder(const std::string& folder)
{
    std::error_code error;
    // access() is asked only once the path is known to be a directory; any filesystem error counts
    // as not writable.
    return !folder.empty() && std::filesystem::is_directory(folder, error) && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

bool IsInstalledProgramFolder(const std::string& folder)
{
    std::error_code error;
    return !folder.empty() &&
           std::filesystem::is_regular_file(std::filesystem::path(folder) / kDesktopEntryFromProgramFolder, error);
}

std::string ChooseProgramFolder(const ProgramFolderSources& sources)
{
    if (!sources.dataDir.empty())
        return WithoutTrailingSlash(sources.dataDir);
    if (!sources.installed && IsWritableFolder(sources.executableFolder))
        return WithoutTrailingSlash(sources.executableFolder);
    // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
    std::filesystem::path dataHome = sources.xdgDataHome;
    // An unset XDG_DATA_HOME is empty and so not absolute either, giving $HOME/.local/share just
    // as a relative one does.
    if (!dataHome.is_absolute())
        dataHome = std::filesystem::path(sources.home) / ".local" / "share";
    const std::string folder = WithoutTrailingSlash((dataHome / "pricorne").string());
    std::error_code error;
    // The error is not reported; the path is returned whether or not the folder could be made.
    std::filesystem::create_directories(folder, error);
    return folder;
}

std::string ProgramFolder()
{
    const std::string executableFolder = ExecutableFolder();
    return ChooseProgramFolder(ProgramFolderSources{LoadProgramSettings().settings.dataDir, executableFolder,
        IsInstalledProgramFolder(executableFolder), EnvOr("XDG_DATA_HOME", {}), HomeFolder()});
}

}  // namespace pricorne
