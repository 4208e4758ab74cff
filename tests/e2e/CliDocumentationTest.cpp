// The installed documentation of pricorne-cli keeps up with the program: every
// command and option its usage text names is in the manual page, and the
// bash completion offers it.

#include "cli/CliArguments.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace pricorne {
namespace {

std::string SourceFile(const std::string& relative)
{
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(std::string(PRICORNE_SOURCE_DIR) + "/" + relative, bytes)) << relative;
    return bytes;
}

// The command words of the usage text: the lines after "COMMAND:" that start
// with two blanks and a word.
std::set<std::string> UsageCommands()
{
    std::set<std::string> commands;
    std::istringstream usage(CliUsage());
    bool inCommands = false;
    for (std::string line; std::getline(usage, line);) {
        if (line == "COMMAND:") {
            inCommands = true;
        } else if (inCommands && line.empty()) {
            break;
        } else if (inCommands && line.starts_with("  ") && line.size() > 2 && line[2] != ' ') {
            commands.insert(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return commands;
}

// Every "--option" the usage text names.
std::set<std::string> UsageOptions()
{
    std::set<std::string> options;
    const std::string usage = CliUsage();
    const std::regex option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
        options.insert(it->str());
    return options;
}

TEST(CliDocumentationTest, ManualPageAndCompletionNameEveryCommandAndOption)
{
    const std::set<std::string> commands = UsageCommands();
    ASSERT_TRUE(commands.contains("list") && commands.contains("rates")) << CliUsage();
    const std::string manual = SourceFile("data/man/pricorne-cli.1");
    const std::string completion = SourceFile("data/completion/pricorne-cli");
    for (const std::string& command : commands) {
        EXPECT_NE(manual.find("\n.TP\n\\fB" + command + "\\fR"), std::string::npos)
            << "data/man/pricorne-cli.1 wants a .TP item starting \\fB" << command << "\\fR under COMMANDS";
        EXPECT_TRUE(std::regex_search(completion, std::regex("commands=\"[^\"]*\\b" + command + "\\b")))
            << "data/completion/pricorne-cli wants " << command << " in its commands";
    }
    const std::set<std::string> options = UsageOptions();
    ASSERT_TRUE(options.contains("--version") && options.contains("--sort")) << CliUsage();
    for (const std::string& option : options) {
        std::string roff;  // the man page writes "-" as "\-"
        for (char c : option)
            roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(roff), std::string::npos) << "data/man/pricorne-cli.1 does not name " << option;
        EXPECT_NE(completion.find(option), std::string::npos)
            << "data/completion/pricorne-cli does not offer " << option;
    }
}

}  // namespace
}  // namespace pricorne
