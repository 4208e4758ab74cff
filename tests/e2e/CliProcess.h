#pragma once
// pricorne-cli run as a child process, without a shell, with the environment
// pointed at a stand-in store, a data folder and a settings folder of its
// own, and its output records read back.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pricorne::testkit {

class DevStoreProcess;

struct CliResult {
    int status = -1;  // the exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

class CliProcess {
public:
    // Output files, the data folder ("data") and the settings folder
    // ("config", as XDG_CONFIG_HOME) live in `folder`.
    explicit CliProcess(std::filesystem::path folder);

    // The stand-in store the program talks to; none leaves the hosts unset.
    void PointAt(const DevStoreProcess* store) { store_ = store; }
    // An environment variable of every run, in place of the inherited one.
    void SetVariable(const std::string& name, const std::string& value);
    const std::filesystem::path& DataFolder() const { return data_; }
    std::filesystem::path SettingsFile() const { return folder_ / "config" / "pricorne" / "pricorne.conf"; }

    // Runs the program to its end.
    CliResult Run(const std::vector<std::string>& arguments) const;

    // Starts the program without waiting for it; -1 when it could not start.
    pid_t Start(const std::vector<std::string>& arguments) const;
    // Waits for a started program to end and reads its output.
    CliResult Finish(pid_t pid) const;

private:
    std::filesystem::path OutputFile(pid_t pid, const char* stream) const;

    std::filesystem::path folder_;
    std::filesystem::path data_;
    const DevStoreProcess* store_ = nullptr;
    std::vector<std::string> variables_;
};

// The records of an output: each line's fields with the escapes undone.
std::vector<std::vector<std::string>> Records(const std::string& out);
// The records named `name`, in order.
std::vector<std::vector<std::string>> RecordsNamed(const std::string& out, const std::string& name);

}  // namespace pricorne::testkit
