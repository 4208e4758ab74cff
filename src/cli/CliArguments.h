#pragma once
// The command line of pricorne-cli: how the chooser is answered, rates typed
// after the catalogue load, and the one command the run then carries out.
// Arguments arrive as UTF-8 and are kept as program text (GBK).

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pricorne {

enum class ChooserAnswer { TraditionalChinese, English, CloseBox };
enum class CliCommand { List, Prices, Address, Rates, History, Watch };
// What `watch` does: check every watched game, or change or show the list.
enum class WatchAction { Check, Add, Remove, List };

struct CliArguments {
    ChooserAnswer language = ChooserAnswer::English;
    std::string region;  // the chooser's region item text
    // Currency code and the text typed into its rate box, in the order given.
    std::vector<std::pair<std::string, std::string>> rates;
    bool verbose = false;  // failed requests also go to stderr

    CliCommand command = CliCommand::List;
    std::optional<int> sortItem;  // list: the sort box's item, 0 to 3
    std::optional<std::string> search;  // list: the search box's text
    std::vector<std::string> selectIds;  // prices: column-0 texts of the rows to select
    std::string mode;  // prices: the radio button to check; empty to leave them
    std::string exportPath;  // prices: the file to export the selected rows' prices to
    std::vector<std::string> historyIds;  // history: the offer ids, as given
    std::string address;  // address: the answer to the input box

    WatchAction watchAction = WatchAction::Check;
    std::string watchId;  // watch add/remove: the offer id, as typed
    double watchTarget = 0;  // watch add: the target in yuan, at most two places
    bool fetchRates = false;  // watch: fetch the rates before the check
    bool notify = false;  // watch: a desktop notification per hit
};

enum class CliParse { Run, Help, Version, Error };

// Reads the arguments after the program name. Error leaves a one-line reason
// in `error`.
CliParse ParseCliArguments(const std::vector<std::string>& utf8Args, CliArguments& parsed, std::string& error);

// The usage text, UTF-8.
std::string CliUsage();

}  // namespace pricorne
