/*
 * Checks pricorne-cli's argument parser and its record writer. ParseCliArguments reads program
 * options first, then one command word (list, prices, address, rates or watch) and that command's
 * own arguments. It fills a CliArguments and returns Run, Help, Version or Error, and Error comes
 * with a reason. Language, region, rate values, search text and watch ids come back in the
 * program's text encoding, matching GBK(...). CliRecordWriter writes each record as one
 * tab-separated line, escaping characters that would break that line.
 */
#include "cli/CliArguments.h"
#include "cli/CliRecordWriter.h"

#include "support/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pricorne {
namespace {

// Every call also checks that an error text appears exactly when the outcome is Error. The error
// string is local, so it starts empty on each call.
CliParse Parse(const std::vector<std::string>& args, CliArguments& parsed)
{
    std::string error;
    const CliParse outcome = ParseCliArguments(args, parsed, error);
    EXPECT_EQ(outcome == CliParse::Error, !error.empty()) << error;
    return outcome;
}

TEST(CliArgumentsTest, DefaultsAreTheEnglishButtonAndTaiwan)
{
    CliArguments parsed;
    // With only a command, the language is the English chooser answer, the region is Taiwan, and
    // there are no rates, sort, search or verbose flag.
    ASSERT_EQ(Parse({"list"}, parsed), CliParse::Run);
    EXPECT_EQ(parsed.language, ChooserAnswer::English);
    EXPECT_EQ(parsed.region, GBK("台湾"));
    EXPECT_TRUE(parsed.rates.empty());
    EXPECT_EQ(parsed.command, CliCommand::List);
    EXPECT_FALSE(parsed.sortItem.has_value());
    EXPECT_FALSE(parsed.search.has_value());
    EXPECT_FALSE(parsed.verbose);
}

TEST(CliArgumentsTest, VerboseIsAFlagAmongTheOptions)
{
    CliArguments parsed;
    ASSERT_EQ(Parse({"--verbose", "list"}, parsed), CliParse::Run);
    EXPECT_TRUE(parsed.verbose);
    // --verbose may sit between other options, and the options before and after it are still read.
    ASSERT_EQ(Parse({"--region", "日本", "--verbose", "--rate", "JPY=16.3", "rates"}, parsed), CliParse::Run);
    EXPECT_TRUE(parsed.verbose);
    EXPECT_EQ(parsed.region, GBK("日本"));
    EXPECT_EQ(parsed.rates.size(), 1u);
    EXPECT_EQ(parsed.command, CliCommand::Rates);
    EXPECT_NE(CliUsage().find("--verbose"), std::string::npos);
}

TEST(CliArgumentsTest, ChooserAnswersAndRatesArriveAsProgramText)
{
    CliArguments parsed;
    // A rate splits at its first '=' only, so "CAD=a=b" keeps "a=b" as the value. The value itself
    // is not checked here: "四" is accepted and converted.
    ASSERT_EQ(Parse({"--language", "繁中", "--region", "日本", "--rate", "JPY=16.3", "--rate", "TWD=四", "--rate",
                        "CAD=a=b", "list"},
                  parsed),
        CliParse::Run);
    EXPECT_EQ(parsed.language, ChooserAnswer::TraditionalChinese);
    EXPECT_EQ(parsed.region, GBK("日本"));
    const std::vector<std::pair<std::string, std::string>> rates = {
        {"JPY", "16.3"}, {"TWD", GBK("四")}, {"CAD", "a=b"}};
    EXPECT_EQ(parsed.rates, rates);

    // "none" answers the chooser by closing it. The region is not checked against a list and is
    // passed on as given.
    ASSERT_EQ(Parse({"--language", "none", "--region", "不是区域", "list"}, parsed), CliParse::Run);
    EXPECT_EQ(parsed.language, ChooserAnswer::CloseBox);
    EXPECT_EQ(parsed.region, GBK("不是区域")) << "the region goes to the chooser as it is";
    EXPECT_EQ(Parse({"--language", "英文", "rates"}, parsed), CliParse::Run);
    EXPECT_EQ(parsed.language, ChooserAnswer::English);
    EXPECT_EQ(parsed.command, CliCommand::Rates);
}

TEST(CliArgumentsTest, CommandsAndTheirArguments)
{
    CliArguments parsed;
    ASSERT_EQ(Parse({"list", "--sort", "2", "--search", "Battle 战地"}, parsed), CliParse::Run);
    EXPECT_EQ(parsed.sortItem, 2);
    EXPECT_EQ(parsed.search, GBK("Battle 战地"));

    // search is optional: an empty value is kept as "", distinct from no --search at all.
    ASSERT_EQ(Parse({"list", "--search", ""}, parsed), CliParse::Run);
    EXPECT_EQ(parsed.search, "") << "an empty search is pressing Enter on an empty box";

    ASSERT_EQ(Parse({"prices", "--select", "OFB-1,Origin.OFR.50.2", "--mode", "sourceonly"}, parsed), CliParse::Run);
    EXPECT_EQ(parsed.command, CliCommand::Prices);
    // --select splits at commas into ids in the given order.
    EXPECT_EQ(parsed.selectIds, (std::vector<std::string>{"OFB-1", "Origin.OFR.50.2"}));
    EXPECT_EQ(parsed.mode, "sourceonly");

    ASSERT_EQ(Parse({"prices", "--select", "X"}, parsed), CliParse::Run);
    EXPECT_EQ(parsed.mode, "") << "without --mode the radio buttons stay as they are";

    ASSERT_EQ(Parse({"address", "https://store/usa/zh-tw/store/a/b"}, parsed), CliParse::Run);
    EXPECT_EQ(parsed.command, CliCommand::Address);
    EXPECT_EQ(parsed.address, "https://store/usa/zh-tw/store/a/b");
}

TEST(CliArgumentsTest, WatchActionsAndTheirArguments)
{
    struct Case {
        std::vector<std::string> args;
        WatchAction action;
        std::string id;
        double target;
        bool fetchRates;
        bool notify;
    };
    // Bare watch means Check, with --notify and --fetch-rates as its flags. A target may have up
    // to two decimals. Ids are passed through unchanged apart from conversion of non-ASCII text,
    // even when they look like SQL.
    const Case cases[] = {
        {{"watch"}, WatchAction::Check, "", 0, false, false},
        {{"watch", "--notify"}, WatchAction::Check, "", 0, false, true},
        {{"watch", "--notify", "--fetch-rates"}, WatchAction::Check, "", 0, true, true},
        {{"watch", "add", "Origin.OFR.50.2", "30"}, WatchAction::Add, "Origin.OFR.50.2", 30, false, false},
        {{"watch", "add", "OFB-1", "29.5"}, WatchAction::Add, "OFB-1", 29.5, false, false},
        {{"watch", "add", "OFB-1", "0.05"}, WatchAction::Add, "OFB-1", 0.05, false, false},
        {{"watch", "add", "a'; DROP TABLE x;--", "1"}, WatchAction::Add, "a'; DROP TABLE x;--", 1, false, false},
        {{"watch", "add", "游戏", "1"}, WatchAction::Add, GBK("游戏"), 1, false, false},
        {{"watch", "remove", "OFB-1"}, WatchAction::Remove, "OFB-1", 0, false, false},
        {{"watch", "list"}, WatchAction::List, "", 0, false, false},
    };
    for (const Case& c : cases) {
        CliArguments parsed;
        ASSERT_EQ(Parse(c.args, parsed), CliParse::Run) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.command, CliCommand::Watch);
        EXPECT_EQ(parsed.watchAction, c.action) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.watchId, c.id);
        EXPECT_DOUBLE_EQ(parsed.watchTarget, c.target);
        EXPECT_EQ(parsed.fetchRates, c.fetchRates);
        EXPECT_EQ(parsed.notify, c.notify);
    }
}

TEST(CliArgumentsTest, HelpWinsWhereverItStandsAmongTheOptions)
{
    CliArguments parsed;
    EXPECT_EQ(Parse({"--help"}, parsed), CliParse::Help);
    // -h counts as --help and wins even with a region and command present.
    EXPECT_EQ(Parse({"--region", "日本", "-h", "list"}, parsed), CliParse::Help);
    for (const char* command : {"list [--sort N] [--search TEXT]", "prices --select ID[,ID...]", "address TEXT",
             "rates", "watch [--fetch-rates] [--notify]", "watch add ID TARGET", "watch remove ID", "watch list"})
        EXPECT_NE(CliUsage().find(command), std::string::npos) << command;
}

TEST(CliArgumentsTest, VersionIsAnsweredWhereverItStandsAmongTheOptions)
{
    CliArguments parsed;
    EXPECT_EQ(Parse({"--version"}, parsed), CliParse::Version);
    EXPECT_EQ(Parse({"--region", "日本", "--version", "list"}, parsed), CliParse::Version);
    // Version is checked before Help when both appear among the options.
    EXPECT_EQ(Parse({"--version", "--help"}, parsed), CliParse::Version);
    // After the command it is no option of the program.
    EXPECT_EQ(Parse({"rates", "--version"}, parsed), CliParse::Error);
    EXPECT_NE(CliUsage().find("pricorne-cli --help | --version"), std::string::npos);
}

TEST(CliArgumentsTest, BadArgumentsAreRefusedWithAReason)
{
    // Refused: no command; a missing option value; language words outside the known set (they are
    // case-sensitive); rates with an unknown or lower-case currency or no '='. Also refused:
    // unknown options or commands, extra words, sort values 4, -1 and 01, and any option given
    // twice. So are prices without a non-empty --select, empty ids between commas, and modes
    // outside the known set. Watch targets that are negative or have three decimals are refused,
    // as are those with a bare leading or trailing dot, an exponent or inf, and options after
    // watch add's arguments.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--region", "日本"},
        {"--language"},
        {"--language", "简中", "list"},
        {"--language", "NONE", "list"},
        {"--rate", "XYZ=1", "list"},
        {"--rate", "usd=1", "list"},
        {"--rate", "USD", "list"},
        {"--colour", "red", "list"},
        {"lists"},
        {"list", "extra"},
        {"list", "--sort"},
        {"list", "--sort", "4"},
        {"list", "--sort", "-1"},
        {"list", "--sort", "01"},
        {"list", "--sort", "1", "--sort", "2"},
        {"list", "--search", "a", "--search", "b"},
        {"prices"},
        {"prices", "--mode", "rmbonly"},
        {"prices", "--select", ""},
        {"prices", "--select", "A,,B"},
        {"prices", "--select", "A,"},
        {"prices", "--select", "A", "--mode", "usd"},
        {"prices", "--select", "A", "--select", "B"},
        {"address"},
        {"address", "a", "b"},
        {"rates", "now"},
        {"watch", "--notify", "--notify"},
        {"watch", "--verbose-watch"},
        {"watch", "now"},
        {"watch", "add"},
        {"watch", "add", "OFB-1"},
        {"watch", "add", "", "30"},
        {"watch", "add", "OFB-1", "-1"},
        {"watch", "add", "OFB-1", "1.234"},
        {"watch", "add", "OFB-1", "1."},
        {"watch", "add", "OFB-1", ".5"},
        {"watch", "add", "OFB-1", "1e3"},
        {"watch", "add", "OFB-1", "inf"},
        {"watch", "add", "OFB-1", "30", "40"},
        {"watch", "remove"},
        {"watch", "remove", "A", "B"},
        {"watch", "list", "--all"},
        {"watch", "add", "OFB-1", "30", "--notify"},
    };
    for (const auto& args : cases) {
        CliArguments parsed;
        std::string error;
        EXPECT_EQ(ParseCliArguments(args, parsed, error), CliParse::Error) << ::testing::PrintToString(args);
        EXPECT_FALSE(error.empty()) << ::testing::PrintToString(args);
    }
}

TEST(CliRecordWriterTest, FieldsAreEscapedSoThatARecordIsOneLine)
{
    struct Case {
        std::string field;
        std::string written;
    };
    // Backslashes double, and tab, CR and LF become \t, \r and \n, so one record never spans
    // lines. A field in program text comes out as the UTF-8 literal.
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a\tb", "a\\tb"},
        {"line\r\nbreak", "line\\r\\nbreak"},
        {"C:\\path\\", "C:\\\\path\\\\"},
        {"\\t", "\\\\t"},
        {GBK("汇率设置 - 1人民币"), "汇率设置 - 1人民币"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CliRecordWriter::RecordLine("x", {c.field}), "x\t" + c.written + "\n") << c.field;
    // An empty field keeps its tab, so later fields stay in position; a record without fields is
    // just the tag and a newline.
    EXPECT_EQ(CliRecordWriter::RecordLine("row", {"1", "", "b"}), "row\t1\t\tb\n");
    EXPECT_EQ(CliRecordWriter::RecordLine("caption", {}), "caption\n");
}

TEST(CliRecordWriterTest, WritesWholeRecords)
{
    // Records go to a temporary file that is rewound and read back. The 256-byte buffer holds both
    // records, and the fread count bounds the string.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    CliRecordWriter writer(file);
    writer.Write("message", {GBK("错误"), "a\nb"});
    writer.Write("open", {"https://127.0.0.1/"});
    std::rewind(file);
    char buffer[256] = {};
    const std::size_t size = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, size), "message\t错误\ta\\nb\nopen\thttps://127.0.0.1/\n");
}

}  // namespace
}  // namespace pricorne
