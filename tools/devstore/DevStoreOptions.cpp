/*
 * Turns the command line into a DevStoreOptions and supplies the --help text. The constructor
 * starts from the ports and certificate folder in support/ServiceDefaults and the field
 * initialisers. ParseDevStoreOptions then walks the arguments as name-value pairs and overwrites
 * one field per pair, so a repeated option keeps its last value, except --fault, which adds a rule
 * each time. Numbers go through ReadNumber with a range for each option, and the first bad pair
 * stops parsing with Error and a message.
 */
#include "DevStoreOptions.h"

#include "support/ServiceDefaults.h"

#include <charconv>
#include <string_view>

namespace pricorne::devstore {

namespace {

// Default body of the announcement path, kept as UTF-8 here; the service converts it to GBK when
// it is built, and the \r\n line ends are part of the served text.
constexpr const char* kDefaultAnnouncement = "Pricorne 新版本 1.3.8 已发布\r\n"
                                             "更新内容: 汇率查询更稳定, 修正部分区域价格显示\r\n"
                                             "下载地址: 请到作者主页下载";

// Accepts only a decimal number that fills all of `text` and lies within [low, high], and leaves
// `value` untouched on any failure. from_chars takes no leading space or plus sign, so " 5" and
// "+5" fail, and so does an empty text. "300x" fails because `end` stops at the x, and a number
// too large for long long fails with an out-of-range error.
bool ReadNumber(std::string_view text, long long low, long long high, long long& value)
{
    long long parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

}  // namespace

DevStoreOptions::DevStoreOptions()
    : httpsPort(kDevStoreHttpsPort),
      httpPort(kDevStoreHttpPort),
      certDir(DevStoreDefaultCertDir()),
      announcement(kDefaultAnnouncement)
{ }

ParseOutcome ParseDevStoreOptions(int argc, const char* const* argv, DevStoreOptions& options, std::string& error)
{
    for (int i = 0; i < argc; ++i) {
        const std::string_view name = argv[i];
        // --help wins only if it is reached before a bad pair: "--offers 0 --help" ends in Error,
        // while "--help --offers 0" returns Help without checking the rest.
        if (name == "--help" || name == "-h")
            return ParseOutcome::Help;
        // A last argument with nothing after it cannot be told apart from an unknown word, hence
        // the joint message; `--seed` alone ends here.
        if (i + 1 >= argc) {
            error = "unknown option or missing value: " + std::string(name);
            return ParseOutcome::Error;
        }
        // The value is taken before the name is known to be valid, so the loop always steps two
        // arguments per option.
        const std::string_view value = argv[++i];
        long long number = 0;
        // Range check shared by the numeric options: on failure it fills `error`, and the caller
        // returns Error at once.
        const auto numeric = [&](long long low, long long high) {
            if (ReadNumber(value, low, high, number))
                return true;
            error = "bad value for " + std::string(name) + ": " + std::string(value);
            return false;
        };
        // Reads "on" or "off" into `flag`.
        const auto onOrOff = [&](bool& flag) {
            if (value != "on" && value != "off") {
                error = "bad value for " + std::string(name) + " (on or off): " + std::string(value);
                return false;
            }
            flag = value == "on";
            return true;
        };
        if (name == "--seed") {
            // The range is the whole of uint32, so the cast keeps every accepted value; the other
            // ranges below fit in int for the same reason.
            if (!numeric(0, 4294967295LL))
                return ParseOutcome::Error;
            options.seed = static_cast<std::uint32_t>(number);
        } else if (name == "--offers") {
            if (!numeric(1, 50000))
                return ParseOutcome::Error;
            options.offers = static_cast<int>(number);
        } else if (name == "--on-sale") {
            // Any explicit value, 0 included, replaces the -1 default that lets the catalogue
            // choose about a fifth of the offers.
            if (!numeric(0, 100000))
                return ParseOutcome::Error;
            options.onSale = static_cast<int>(number);
        } else if (name == "--https-port") {
            // 0 passes the check; it asks for a free port rather than a fixed one.
            if (!numeric(0, 65535))
                return ParseOutcome::Error;
            options.httpsPort = static_cast<int>(number);
        } else if (name == "--http-port") {
            if (!numeric(0, 65535))
                return ParseOutcome::Error;
            options.httpPort = static_cast<int>(number);
        } else if (name == "--latency-ms") {
            if (!numeric(0, 600000))
                return ParseOutcome::Error;
            options.latencyMs = static_cast<int>(number);
        } else if (name == "--conditional") {
            if (!onOrOff(options.conditional))
                return ParseOutcome::Error;
        } else if (name == "--price-level") {
            // This sets only the level at start; while running, the store's price-level path can
            // change it again.
            if (!numeric(1, 1000))
                return ParseOutcome::Error;
            options.pricePercent = static_cast<int>(number);
        } else if (name == "--rate-limit") {
            if (!numeric(1, 10000000))
                return ParseOutcome::Error;
            options.rateLimitKbps = static_cast<int>(number);
        } else if (name == "--idle-close-seconds") {
            if (!numeric(1, 3600))
                return ParseOutcome::Error;
            options.idleCloseSeconds = static_cast<int>(number);
        } else if (name == "--drop-on-reuse") {
            if (!onOrOff(options.dropOnReuse))
                return ParseOutcome::Error;
        } else if (name == "--cert-dir") {
            // --cert-dir and --log take their value unchecked; an empty --log value leaves the
            // request log off, because an empty logFile means no log.
            options.certDir = std::string(value);
        } else if (name == "--log") {
            options.logFile = std::string(value);
        } else if (name == "--announcement") {
            // The word none turns the announcement off and clears its text; any other value, even
            // an empty one, is served as given.
            options.hasAnnouncement = value != "none";
            options.announcement = options.hasAnnouncement ? std::string(value) : std::string();
        } else if (name == "--fault") {
            FaultRule rule;
            // Each --fault adds one rule to the plan; a value that ParseFaultRule rejects stops
            // parsing.
            if (!ParseFaultRule(value, rule)) {
                error = "bad fault (PATH_PREFIX=KIND): " + std::string(value);
                return ParseOutcome::Error;
            }
            options.faults.Add(std::move(rule));
        } else {
            error = "unknown option: " + std::string(name);
            return ParseOutcome::Error;
        }
    }
    // An empty command line also ends here, leaving every default in place.
    return ParseOutcome::Run;
}

// Built on each call because the default ports and certificate folder come from
// support/ServiceDefaults, so the text shows the same defaults the constructor applies.
std::string DevStoreHelpText()
{
    return std::string("Usage: pricorne-devstore [options]\n"
                       "\n"
                       "The stand-in store for Pricorne, on 127.0.0.1 only. One HTTPS port serves the\n"
                       "store API (catalogue feeds, on-sale search, offer rating), the store web site\n"
                       "(/usa/zh-tw/store/...) and the maker's site (/, /Corvat/PRXPatch.cfg); one HTTP\n"
                       "port serves the exchange-rate page (/hl.asp?from=CNY&to=CODE&q=1).\n"
                       "Once both listen it prints one line on stdout:\n"
                       "  pricorne-devstore ready https=127.0.0.1:PORT http=127.0.0.1:PORT ca=PATH\n"
                       "and it ends cleanly on SIGTERM or SIGINT.\n"
                       "\n"
                       "Options:\n"
                       "  --seed N             catalogue seed (default 1)\n"
                       "  --offers N           offers in the catalogue, 1 to 50000 (default 300)\n"
                       "  --on-sale N          products the on-sale search lists (default: about a\n"
                       "                       fifth of the priced offers, plus a few search-only ones)\n"
                       "  --https-port P       HTTPS port (default ") +
           std::to_string(kDevStoreHttpsPort) +
           "; 0 picks a free port)\n"
           "  --http-port P        HTTP port of the rate page (default " +
           std::to_string(kDevStoreHttpPort) +
           "; 0 picks a free port)\n"
           "  --cert-dir DIR       where the CA (ca.pem) and server certificate are kept;\n"
           "                       valid files there are reused (default " +
           DevStoreDefaultCertDir() +
           ")\n"
           "  --latency-ms N       wait N ms before every answer (default 0)\n"
           "  --price-level P      final prices at P percent (1 to 1000) of the generated\n"
           "                       ones (default 100). While it runs, a GET of\n"
           "                       /devstore/price-level?percent=P on either port sets\n"
           "                       every offer's level (and forgets per-offer ones), and\n"
           "                       /devstore/price-level?percent=P&offer=ID one offer's;\n"
           "                       it answers \"ok\", or 400 for a bad P\n"
           "  --rate-limit KBPS    send at most KBPS KiB (1024 bytes) per second on each\n"
           "                       connection, as over a slow link (default: no limit)\n"
           "  --idle-close-seconds N\n"
           "                       close a kept-alive connection when no further request\n"
           "                       comes within N seconds, 1 to 3600 (default 15); a GET\n"
           "                       of /devstore/idle-closed on either port answers how\n"
           "                       many connections were closed so, over both ports\n"
           "  --drop-on-reuse on|off\n"
           "                       on: the first request that comes on a reused (kept-\n"
           "                       alive) connection gets no answer, the connection is\n"
           "                       closed, as by a server that closed it a moment before;\n"
           "                       every connection then answers one request (default off)\n"
           "  --fault PREFIX=KIND  requests whose path and query start with PREFIX get the\n"
           "                       fault KIND; repeatable, the longest matching prefix wins.\n"
           "                       KIND: an HTTP status (e.g. 503), garbage (junk bytes),\n"
           "                       truncated (first half of the answer), drop (connection\n"
           "                       closed without an answer), stall (nothing sent for 300 s\n"
           "                       or until shutdown), huge (a 600 MiB body); hostile kinds:\n"
           "                       json-bomb (3 MiB of \"[\", gzip for a catalogue feed),\n"
           "                       xml-bomb (3 MiB of \"<a>\"), gzip-bomb (a few MiB of\n"
           "                       gzip inflating to 1.06 GiB of zeros), drip (the answer\n"
           "                       at 4 bytes/s), silence (the answer's headers, then\n"
           "                       nothing for 300 s), endless (an on-sale page that is\n"
           "                       always full), huge-paths (an on-sale page of 200,000\n"
           "                       paths), gzip-endless (a gzip stream of zeros that never\n"
           "                       ends), lying-trailer (1.1 MB of gzip junk whose last\n"
           "                       bytes announce 1 GiB), header-flood (1 MiB of headers\n"
           "                       before the real answer)\n"
           "  --conditional on|off catalogue feeds carry an ETag and a Last-Modified date\n"
           "                       (the time the store started), and a request whose\n"
           "                       If-None-Match or If-Modified-Since shows the feed is\n"
           "                       current gets 304 without a body; off sends neither and\n"
           "                       always the whole feed (default on)\n"
           "  --announcement TEXT  text of /Corvat/PRXPatch.cfg (served as GBK), or none to\n"
           "                       answer 404 (default: a short notice holding 版本)\n"
           "  --log FILE           write every request to FILE: a line\n"
           "                       \"#CONNECTION METHOD TARGET\", the header lines as received,\n"
           "                       then an empty line; connections are numbered from 1 in\n"
           "                       the order they were accepted, over both ports\n"
           "  --help               show this text\n";
}

}  // namespace pricorne::devstore
