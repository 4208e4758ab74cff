/*
 * Turns the UTF-8 command-line arguments into CliArguments. Global options, each beginning with
 * "-", come first; then one command follows, and a reader for that command takes the rest. Every
 * reader walks the list through ArgumentReader, writes the first problem into `error` and stops
 * there. Texts meant for the window (region, search, ids, address, rate values) go through
 * Utf8ToAnsi, while option words and fixed values are compared as given. CliUsage returns the help
 * text.
 */
#include "cli/CliArguments.h"

#include "core/RegionTable.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"
#include "watch/TargetPrice.h"

namespace pricorne {

namespace {

// Walks the argument list; every read of a value checks that there is one.
class ArgumentReader {
public:
    // Keeps a reference, so the argument vector must outlive the reader.
    explicit ArgumentReader(const std::vector<std::string>& args) : args_(args) { }

    bool AtEnd() const { return next_ >= args_.size(); }
    // Peek and Take do no bounds check; each caller tests AtEnd first.
    const std::string& Peek() const { return args_[next_]; }
    const std::string& Take() { return args_[next_++]; }
    // The next argument becomes the value whatever it is, even another option: "--sort --search"
    // gives --sort the value "--search", which then fails the digit check.
    bool TakeValue(const std::string& option, std::string& value, std::string& error)
    {
        if (AtEnd()) {
            error = option + " needs a value";
            return false;
        }
        value = Take();
        return true;
    }

private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

// On an unknown value `answer` is left as it was and false is returned.
bool ReadLanguage(const std::string& value, ChooserAnswer& answer)
{
    if (value == "繁中")
        answer = ChooserAnswer::TraditionalChinese;
    else if (value == "英文")
        answer = ChooserAnswer::English;
    else if (value == "none")
        answer = ChooserAnswer::CloseBox;
    else
        return false;
    return true;
}

bool ReadRate(const std::string& value, CliArguments& parsed, std::string& error)
{
    // The code is the text before the first '='; "USD=7.1" gives USD and "7.1". A text without '='
    // is refused even if it is a known code.
    const auto equals = value.find('=');
    const std::string code = value.substr(0, equals);
    if (equals == std::string::npos || !RegionByCurrency(code)) {
        error = "--rate wants CODE=VALUE with CODE one of TWD ... CAD: " + value;
        return false;
    }
    // The value may be empty or hold further '=' signs. Repeated --rate options are all kept, in
    // the order given.
    parsed.rates.emplace_back(code, Utf8ToAnsi(value.substr(equals + 1)));
    return true;
}

bool ReadListArguments(ArgumentReader& reader, CliArguments& parsed, std::string& error)
{
    while (!reader.AtEnd()) {
        const std::string option = reader.Take();
        std::string value;
        // Every list option takes a value, so an option at the end without one fails with "needs a
        // value".
        if (!reader.TakeValue(option, value, error))
            return false;
        // A second --sort finds sortItem already set and drops to the repeated-option error;
        // --search works the same way.
        if (option == "--sort" && !parsed.sortItem) {
            // Exactly one digit: "03" and "4" are both refused.
            if (value.size() != 1 || value[0] < '0' || value[0] > '3') {
                error = "--sort wants an item number from 0 to 3: " + value;
                return false;
            }
            parsed.sortItem = value[0] - '0';
        } else if (option == "--search" && !parsed.search) {
            // An empty search text still sets the optional, so it counts as given.
            parsed.search = Utf8ToAnsi(value);
        } else {
            error = "list: unknown or repeated option " + option;
            return false;
        }
    }
    return true;
}

bool ReadPricesArguments(ArgumentReader& reader, CliArguments& parsed, std::string& error)
{
    // A separate flag marks --select as seen, so a second --select is refused as repeated.
    bool selected = false;
    while (!reader.AtEnd()) {
        const std::string option = reader.Take();
        std::string value;
        if (!reader.TakeValue(option, value, error))
            return false;
        if (option == "--select" && !selected) {
            // One empty piece refuses the whole value, ids already taken from it included.
            for (const std::string& id : SplitText(value, ",")) {
                if (id.empty()) {
                    error = "--select wants ID[,ID...] without empty IDs: " + value;
                    return false;
                }
                parsed.selectIds.push_back(Utf8ToAnsi(id));
            }
            selected = true;
        } else if (option == "--mode" && parsed.mode.empty()) {
            if (value != "sourceandrmb" && value != "sourceonly" && value != "rmbonly") {
                error = "--mode wants sourceandrmb, sourceonly or rmbonly: " + value;
                return false;
            }
            parsed.mode = value;
        } else if (option == "--export" && parsed.exportPath.empty() && !value.empty()) {
            parsed.exportPath = value;
        } else {
            error = "prices: unknown or repeated option " + option;
            return false;
        }
    }
    // The missing --select is reported only after all the other options have been read and
    // accepted.
    if (!selected)
        error = "prices needs --select ID[,ID...]";
    return selected;
}

bool ReadWatchArguments(ArgumentReader& reader, CliArguments& parsed, std::string& error)
{
    // With no argument left the action is empty, which selects the check branch below.
    const std::string action = reader.AtEnd() ? std::string() : reader.Peek();
    if (action == "add" || action == "remove") {
        reader.Take();
        parsed.watchAction = action == "add" ? WatchAction::Add : WatchAction::Remove;
        // The ID must be present and non-empty; "watch add" alone or with "" fails here.
        if (reader.AtEnd() || reader.Peek().empty()) {
            error = "watch " + action + " needs the offer ID";
            return false;
        }
        parsed.watchId = Utf8ToAnsi(reader.Take());
        // Add then needs TARGET, which ReadTargetYuan must accept as a yuan figure such as "29.5".
        if (parsed.watchAction == WatchAction::Add) {
            std::string target;
            if (!reader.TakeValue("watch add ID", target, error))
                return false;
            if (!ReadTargetYuan(target, parsed.watchTarget)) {
                error = "watch add wants TARGET in yuan, such as 30 or 29.5: " + target;
                return false;
            }
        }
    } else if (action == "list") {
        reader.Take();
        parsed.watchAction = WatchAction::List;
    } else {
        // Any first argument other than add, remove or list is read as a check option, so "watch
        // foo" fails as an unknown option foo.
        parsed.watchAction = WatchAction::Check;
        while (!reader.AtEnd()) {
            const std::string option = reader.Take();
            if (option == "--fetch-rates" && !parsed.fetchRates) {
                parsed.fetchRates = true;
            } else if (option == "--notify" && !parsed.notify) {
                parsed.notify = true;
            } else {
                error = "watch: unknown or repeated option " + option;
                return false;
            }
        }
    }
    // Only add, remove and list can reach this with arguments left, as in "watch remove X extra";
    // the check loop takes them all.
    if (!reader.AtEnd()) {
        error = "watch " + action + ": unexpected argument " + reader.Peek();
        return false;
    }
    return true;
}

bool ReadCommand(ArgumentReader& reader, CliArguments& parsed, std::string& error)
{
    // ParseCliArguments has checked that an argument is left.
    const std::string command = reader.Take();
    // list, prices and watch return their reader's result directly, since each reader takes or
    // refuses every remaining argument itself.
    if (command == "list") {
        parsed.command = CliCommand::List;
        return ReadListArguments(reader, parsed, error);
    }
    if (command == "prices") {
        parsed.command = CliCommand::Prices;
        return ReadPricesArguments(reader, parsed, error);
    }
    if (command == "watch") {
        parsed.command = CliCommand::Watch;
        return ReadWatchArguments(reader, parsed, error);
    }
    if (command == "address") {
        parsed.command = CliCommand::Address;
        if (reader.AtEnd()) {
            error = "address needs the TEXT to answer the input box with";
            return false;
        }
        // The next argument is the text whatever it holds, even an empty one or one that begins
        // with "-".
        parsed.address = Utf8ToAnsi(reader.Take());
    } else if (command == "rates") {
        parsed.command = CliCommand::Rates;
    } else if (command == "history") {
        parsed.command = CliCommand::History;
        // Every remaining argument becomes an offer id, unconverted; so the leftover check below
        // never fails for history.
        while (!reader.AtEnd())
            parsed.historyIds.push_back(reader.Take());
        if (parsed.historyIds.empty()) {
            error = "history needs at least one offer ID";
            return false;
        }
    } else {
        error = "unknown command: " + command;
        return false;
    }
    // For address and rates any further argument is refused.
    if (!reader.AtEnd()) {
        error = command + ": unexpected argument " + reader.Peek();
        return false;
    }
    return true;
}

}  // namespace

CliParse ParseCliArguments(const std::vector<std::string>& utf8Args, CliArguments& parsed, std::string& error)
{
    // Resets the result so nothing from an earlier call remains. The region defaults to the GBK
    // text "台湾" unless --region is given.
    parsed = CliArguments{};
    parsed.region = GBK("台湾");
    ArgumentReader reader(utf8Args);
    // Global options end at the first argument without a leading "-", so they must come before the
    // command; "-" alone is read as an option and refused.
    while (!reader.AtEnd() && reader.Peek().starts_with("-")) {
        const std::string option = reader.Take();
        // Help and version return at once, before the later arguments are checked. "--bogus
        // --help" is still an error, though: --bogus takes "--help" as its value.
        if (option == "--help" || option == "-h")
            return CliParse::Help;
        if (option == "--version")
            return CliParse::Version;
        // --verbose is the only global option without a value, and it may be repeated.
        if (option == "--verbose") {
            parsed.verbose = true;
            continue;
        }
        std::string value;
        if (!reader.TakeValue(option, value, error))
            return CliParse::Error;
        if (option == "--language") {
            if (!ReadLanguage(value, parsed.language)) {
                error = "--language wants 繁中, 英文 or none: " + value;
                return CliParse::Error;
            }
        } else if (option == "--region") {
            // The region is not checked here; it is passed on as is.
            parsed.region = Utf8ToAnsi(value);
        } else if (option == "--rate") {
            if (!ReadRate(value, parsed, error))
                return CliParse::Error;
        } else {
            error = "unknown option: " + option;
            return CliParse::Error;
        }
    }
    // A command is required, even after valid options.
    if (reader.AtEnd()) {
        error = "a COMMAND is needed";
        return CliParse::Error;
    }
    return ReadCommand(reader, parsed, error) ? CliParse::Run : CliParse::Error;
}

std::string CliUsage()
{
    // The option and command words named here are the ones the readers above compare against.
    return "usage: pricorne-cli [--verbose] [--language 繁中|英文|none] [--region NAME] [--rate CODE=VALUE]... COMMAND "
           "[ARGS]\n"
           "       pricorne-cli --help | --version\n"
           "\n"
           "Runs Pricorne without a window: the start-up (chooser, announcement, on-sale scan,\n"
           "catalogue load), then COMMAND, then prints what the window shows.\n"
           "\n"
           "  --verbose    also write each failed request (service, host, why) to stderr, as it is\n"
           "               written to the log pricorne.log in the data folder\n"
           "  --language   the chooser's button (none: the chooser closed with its close box); default 英文\n"
           "  --region     the chooser's region item text, passed as is; default 台湾\n"
           "  --rate       after the catalogue load, type VALUE into the rate box of currency CODE\n"
           "               (TWD HKD KRW SGD JPY RUB THB USD EUR GBP AUD PLN SEK NOK BRL INR ZAR CAD)\n"
           "\n"
           "COMMAND:\n"
           "  list [--sort N] [--search TEXT]   choose sort item N (0-3) and/or type TEXT and press Enter\n"
           "  prices --select ID[,ID...] [--mode sourceandrmb|sourceonly|rmbonly] [--export FILE]\n"
           "                                    select exactly the rows whose offer id is listed, check the\n"
           "                                    mode's radio button (default: leave them), pick\n"
           "                                    \"查询选中游戏的价格\" and wait for the query to end; with\n"
           "                                    --export, then pick \"导出选中游戏的价格...\" and save the\n"
           "                                    selected rows' latest recorded prices to FILE (JSON when\n"
           "                                    it ends in .json, else CSV with a byte-order mark)\n"
           "  address TEXT                      pick \"输入网址查询\", answer the input box with TEXT and\n"
           "                                    wait for any query to end\n"
           "  rates                             click \"更新汇率\" and wait for the fetch to end\n"
           "  history ID...                     print what the price store of the data folder holds for\n"
           "                                    each offer; no start-up, no network (other options unused)\n"
           "  watch [--fetch-rates] [--notify]  without a window or the catalogue: query every watched\n"
           "                                    game with the saved rates (--fetch-rates: fetch them\n"
           "                                    first), keep the answers in the price store, print a hit\n"
           "                                    for each game at or below its target (--notify: also as a\n"
           "                                    desktop notification that opens its store page)\n"
           "  watch add ID TARGET               watch offer ID for a price of TARGET yuan or less\n"
           "  watch remove ID                   stop watching offer ID\n"
           "  watch list                        print the watched games\n"
           "\n"
           "Output (UTF-8, one record per line, fields separated by a tab; backslash, tab, line\n"
           "feed and carriage return written as \\\\, \\t, \\n, \\r):\n"
           "  message TITLE TEXT, open ADDRESS        as they happen\n"
           "  caption, group4, price, language, rates, 18 x rate CODE TEXT, then one\n"
           "  row SELECTED CELL0 ... CELL25 per list row   at the end\n"
           "history prints per offer, regions in table order:\n"
           "  quote ID REGION CURRENCY AMOUNT FIRST_SEEN LAST_SEEN   every entry, oldest first\n"
           "  low ID REGION CURRENCY AMOUNT SEEN                     lowest amount ever\n"
           "  low90 ID REGION CURRENCY AMOUNT SEEN                   lowest amount seen in the last 90 days\n"
           "and then once, when some entry has a usable rate:\n"
           "  cheapest ID REGION YUAN SEEN                           lowest yuan figure of all regions\n"
           "AMOUNT as the store wrote it, YUAN as the price cells show it, times ISO 8601 UTC;\n"
           "SEEN is when the store was first seen asking that amount. An offer never seen prints\n"
           "nothing.\n"
           "watch prints per watched game, in the order of offer ids:\n"
           "  hit ID NAME REGION YUAN TARGET    its cheapest yuan figure is at or below TARGET; once\n"
           "                                    per drop: quiet while it stays there, until it went\n"
           "                                    above TARGET and back, or below the figure reported\n"
           "  checked ID REGION YUAN            the others (REGION and YUAN empty without a price)\n"
           "and watch add and watch list: watched ID NAME TARGET.\n"
           "Exit status: 0 after the snapshot of a command that did its job; 5 after the\n"
           "snapshot when it did not (no region answered the price query, the address or\n"
           "the selection started no query, no rate was fetched, the export failed); 4 when\n"
           "no catalogue could be loaded (the run ends without a snapshot); 0 after history,\n"
           "1 when the price store cannot be read; 2 for bad arguments. watch: 0, or 3 when\n"
           "there was a hit; 4 without a hit when the store answered no region for some\n"
           "games (they keep their last check, and stderr names them); 2 when no rate is\n"
           "known; 1 when the price store cannot be used or ID is not watched.\n"
           "\n"
           "Settings: $XDG_CONFIG_HOME/pricorne/pricorne.conf (~/.config when unset); the\n"
           "PRICORNE_* variables override it. See pricorne-cli(1).\n";
}

}  // namespace pricorne
