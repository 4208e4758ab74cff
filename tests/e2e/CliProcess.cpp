/*
 * Starts the pricorne-cli binary as a child with posix_spawn and returns what it printed and how
 * it exited. The child's environment is this process's own, minus every inherited PRICORNE_ and
 * XDG_CONFIG_HOME variable, plus the test folder's config and data paths, the store's hosts and CA
 * file when a store is set, and any variables added with SetVariable. Its stdout and stderr go to
 * files named after its PID in the test folder. Finish waits for the child and reads those files
 * back, and Run calls Start and then Finish. Records and RecordsNamed split the captured stdout
 * into tab-separated records and undo its backslash escapes.
 */
#include "CliProcess.h"

#include "DevStoreProcess.h"
#include "support/FileBytes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

extern char** environ;

namespace pricorne::testkit {

namespace {

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::string bytes;
    ReadFileBytes(path.string(), bytes);
    return bytes;
}

// Starts with one empty field, so every line, even an empty one, gives a record with a field 0 for
// RecordsNamed to test. A backslash followed by t, n or r decodes to that control character, and
// before any other character it keeps that character, so two backslashes give one. A lone
// backslash at the end of the line stays as it is.
std::vector<std::string> SplitRecord(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') {
            fields.emplace_back();
        } else if (line[i] == '\\' && i + 1 < line.size()) {
            const char escaped = line[++i];
            fields.back() += escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
        } else {
            fields.back() += line[i];
        }
    }
    return fields;
}

}  // namespace

CliProcess::CliProcess(std::filesystem::path folder) : folder_(std::move(folder)), data_(folder_ / "data")
{
    std::filesystem::create_directories(data_);
    std::filesystem::create_directories(SettingsFile().parent_path());
}

// Variables added here go last in the child's environment, and Start drops any inherited variable
// with the same name.
void CliProcess::SetVariable(const std::string& name, const std::string& value)
{
    variables_.push_back(name + "=" + value);
}

std::filesystem::path CliProcess::OutputFile(pid_t pid, const char* stream) const
{
    return folder_ / (std::string(stream) + "-" + std::to_string(pid));
}

pid_t CliProcess::Start(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> args = {PRICORNE_CLI_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env;
    // Each name is compared with its '=', so FOO= does not drop FOOBAR. Inherited PRICORNE_ and
    // XDG_CONFIG_HOME values are always dropped, so only the ones set below reach the child.
    const auto replaced = [this](const std::string& variable) {
        if (variable.rfind("PRICORNE_", 0) == 0 || variable.rfind("XDG_CONFIG_HOME=", 0) == 0)
            return true;
        const std::string name = variable.substr(0, variable.find('=') + 1);
        for (const std::string& own : variables_)
            if (own.rfind(name, 0) == 0)
                return true;
        return false;
    };
    for (char** variable = environ; *variable; ++variable)
        if (!replaced(*variable))
            env.emplace_back(*variable);
    env.push_back("XDG_CONFIG_HOME=" + (folder_ / "config").string());
    env.push_back("PRICORNE_DATA_DIR=" + data_.string());
    // Host and CA variables are set only when a store was given. The rates host gets the store's
    // HTTP host, and every other host gets its HTTPS host.
    if (store_) {
        env.push_back("PRICORNE_STORE_API_HOST=" + store_->HttpsHost());
        env.push_back("PRICORNE_STORE_WEB_HOST=" + store_->HttpsHost());
        env.push_back("PRICORNE_MAKER_HOST=" + store_->HttpsHost());
        env.push_back("PRICORNE_RATES_HOST=" + store_->HttpHost());
        env.push_back("PRICORNE_CA_FILE=" + store_->CaFile());
    }
    env.insert(env.end(), variables_.begin(), variables_.end());
    // argv and envp point into the strings of args and env, so those vectors must outlive the
    // posix_spawn call.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : env)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // The output goes to files named after the child, known only once it
    // runs: first to files of this process, renamed once it started.
    const std::filesystem::path outFile = OutputFile(::getpid(), "stdout");
    const std::filesystem::path errFile = OutputFile(::getpid(), "stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    // After the rename, the files carry the child's PID, which is the name Finish reads them by.
    std::filesystem::rename(outFile, OutputFile(pid, "stdout"));
    std::filesystem::rename(errFile, OutputFile(pid, "stderr"));
    return pid;
}

CliResult CliProcess::Finish(pid_t pid) const
{
    CliResult result;
    // A failed start, marked by pid -1, gets the default result without any wait.
    if (pid < 0)
        return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal reports -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadWholeFile(OutputFile(pid, "stdout"));
    result.err = ReadWholeFile(OutputFile(pid, "stderr"));
    return result;
}

CliResult CliProcess::Run(const std::vector<std::string>& arguments) const { return Finish(Start(arguments)); }

std::vector<std::vector<std::string>> Records(const std::string& out)
{
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        records.push_back(SplitRecord(line));
    return records;
}

std::vector<std::vector<std::string>> RecordsNamed(const std::string& out, const std::string& name)
{
    std::vector<std::vector<std::string>> named;
    for (auto& record : Records(out))
        if (record[0] == name)
            named.push_back(std::move(record));
    return named;
}

}  // namespace pricorne::testkit
