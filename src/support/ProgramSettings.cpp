#include "support/ProgramSettings.h"

#include "support/FileBytes.h"
#include "support/TextHelpers.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace pricorne {

namespace {

// Host values must consist only of host and port characters. Path values must be absolute or begin
// with ~.
enum class ValueKind { Host, Path };

// One key of the settings file and the variable that overrides it.
struct SettingKey {
    std::string_view section;
    std::string_view key;
    const char* variable;
    ValueKind kind;
    // Returns a reference to the field this key sets, so the file reader and the environment
    // override write through the same entry.
    std::string& (*field)(ProgramSettings&);
};

const SettingKey kKeys[] = {
    {"hosts", "store_api", "PRICORNE_STORE_API_HOST", ValueKind::Host,
        [](ProgramSettings& s) -> std::string& { return s.hosts.storeApi; }},
    {"hosts", "store_web", "PRICORNE_STORE_WEB_HOST", ValueKind::Host,
        [](ProgramSettings& s) -> std::string& { return s.hosts.storeWeb; }},
    {"hosts", "rates", "PRICORNE_RATES_HOST", ValueKind::Host,
        [](ProgramSettings& s) -> std::string& { return s.hosts.rates; }},
    {"hosts", "maker", "PRICORNE_MAKER_HOST", ValueKind::Host,
        [](ProgramSettings& s) -> std::string& { return s.hosts.maker; }},
    {"paths", "ca_file", "PRICORNE_CA_FILE", ValueKind::Path,
        [](ProgramSettings& s) -> std::string& { return s.caFile; }},
    {"paths", "data_dir", "PRICORNE_DATA_DIR", ValueKind::Path,
        [](ProgramSettings& s) -> std::string& { return s.dataDir; }},
};

// A section is known when some entry in kKeys names it. Adding a key under a new section makes
// that section known too.
bool IsKnownSection(std::string_view section)
{
    for (const SettingKey& k : kKeys)
        if (k.section == section)
            return true;
    return false;
}

const SettingKey* FindKey(std::string_view section, std::string_view key)
{
    for (const SettingKey& k : kKeys)
        if (k.section == section && k.key == key)
            return &k;
    return nullptr;
}

// Matches the C0 range and DEL. Reading bytes as unsigned char lets bytes of 0x80 and above pass.
bool HasControlCharacter(std::string_view text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// A host name, IPv4 or bracketed IPv6 address, with an optional port: the
// characters such an address is made of and nothing that would change the
// meaning of the URL it goes into (no '/', '@', '?', '#', blanks).
bool IsHostText(std::string_view text)
{
    for (unsigned char c : text) {
        // Bytes of 0x80 and above fall outside every range, so any non-ASCII host text is
        // rejected.
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        std::string_view(".-_:[]").find(static_cast<char>(c)) != std::string_view::npos;
        if (!ok)
            return false;
    }
    return true;
}

// The value a key takes, or false with the reason it cannot.
bool ReadValue(
    const SettingKey& key, std::string_view value, const std::string& home, std::string& result, std::string& reason)
{
    if (HasControlCharacter(value)) {
        reason = "control character in the value of " + std::string(key.key);
        return false;
    }
    if (key.kind == ValueKind::Host) {
        if (!IsHostText(value)) {
            reason = std::string(key.key) + " wants a host or host:port, not \"" + std::string(value) + "\"";
            return false;
        }
        result = value;
        return true;
    }
    // With home "/home/u", "~/ca.pem" becomes "/home/u/ca.pem" and "~" becomes "/home/u". A value
    // like "~other/x" does not match, and the absolute-path check below rejects it.
    if (value == "~" || value.starts_with("~/")) {
        if (home.empty()) {
            reason = std::string(key.key) + " starts with ~ but the home folder is not known";
            return false;
        }
        result = home + std::string(value.substr(1));
        return true;
    }
    if (!value.starts_with("/")) {
        reason = std::string(key.key) + " wants an absolute path (or one starting with ~/), not \"" +
                 std::string(value) + "\"";
        return false;
    }
    result = value;
    return true;
}

// Reads the file's lines into `loaded`: a value for each known key, a
// problem for each line that cannot be read.
void ReadSettingsText(std::string_view text, const std::string& home, LoadedSettings& loaded)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::string section;
    bool sectionKnown = false;
    // Blank and comment lines are counted too, so each problem carries the line number a user sees
    // in the file.
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = TrimBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        auto problem = [&](std::string reason) { loaded.problems.push_back({number, std::move(reason)}); };

        if (line.empty() || line.starts_with("#") || line.starts_with(";"))
            continue;
        if (line.starts_with("[")) {
            if (!line.ends_with("]")) {
                problem("a section header must end with ]");
                // Clearing the section means keys after a broken header are reported as outside a
                // section, rather than landing in the previous section.
                section.clear();
                sectionKnown = false;
                continue;
            }
            // Blanks inside the brackets are trimmed: "[ hosts ]" reads as "hosts". "[]" gives an
            // empty, unknown section.
            section = TrimBlanks(line.substr(1, line.size() - 2));
            sectionKnown = IsKnownSection(section);
            if (!sectionKnown)
                problem("unknown section [" + section + "]");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problem("expected KEY = VALUE or [SECTION]");
            continue;
        }
        const std::string_view name = TrimBlanks(line.substr(0, equals));
        const std::string_view value = TrimBlanks(line.substr(equals + 1));
        if (section.empty()) {
            problem("key " + std::string(name) + " outside a section");
            continue;
        }
        // Keys under an unknown section are skipped without a report each, because the header line
        // already produced one.
        if (!sectionKnown)
            continue;  // its section was reported
        const SettingKey* key = FindKey(section, name);
        if (!key) {
            problem("unknown key \"" + std::string(name) + "\" in [" + section + "]");
            continue;
        }
        if (value.empty())
            continue;  // an empty value leaves the default, as an empty variable does
        std::string result;
        std::string reason;
        // A key that appears again later overwrites the earlier value, so the last valid line
        // wins.
        if (ReadValue(*key, value, home, result, reason))
            key->field(loaded.settings) = std::move(result);
        else
            problem(std::move(reason));
    }
}

}  // namespace

std::vector<std::string> LoadedSettings::ProblemLines() const
{
    std::vector<std::string> lines;
    for (const SettingsProblem& p : problems)
        lines.push_back(EscapeControlBytes(
            filePath + (p.line > 0 ? ":" + std::to_string(p.line) : std::string()) + ": " + p.reason));
    return lines;
}

std::string SettingsFilePath(const std::string& xdgConfigHome, const std::string& home)
{
    // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
    std::filesystem::path configHome = xdgConfigHome;
    // An empty XDG_CONFIG_HOME also counts as relative. With home "/home/u" the result is
    // "/home/u/.config/pricorne/pricorne.conf".
    if (!configHome.is_absolute())
        configHome = std::filesystem::path(home) / ".config";
    return (configHome / "pricorne" / "pricorne.conf").string();
}

LoadedSettings ResolveSettings(std::string_view fileText, const EnvironmentLookup& environment, const std::string& home)
{
    LoadedSettings loaded;
    ReadSettingsText(fileText, home, loaded);
    // This runs after the file is read, so a non-empty variable replaces the file's value. Its
    // text goes in as it is, without ReadValue's checks or ~ expansion.
    for (const SettingKey& key : kKeys)
        if (std::string value = environment(key.variable); !value.empty())
            key.field(loaded.settings) = std::move(value);
    return loaded;
}

LoadedSettings LoadProgramSettings()
{
    const std::string home = HomeFolder();
    const std::string path = SettingsFilePath(EnvOr("XDG_CONFIG_HOME", {}), home);
    std::string text;
    std::vector<SettingsProblem> fileProblems;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // not_found is tested before `error`, so a missing file never becomes a problem.
    if (status.type() == std::filesystem::file_type::not_found) {
        // No settings file: the defaults and the environment.
    } else if (error) {
        fileProblems.push_back({0, "cannot be examined (" + error.message() + "); it is ignored"});
    } else if (!std::filesystem::is_regular_file(status)) {
        fileProblems.push_back({0, "not a regular file; it is ignored"});
    } else if (std::filesystem::file_size(path, error) > kMaxSettingsFileBytes || error) {
        fileProblems.push_back({0,
            "larger than " + std::to_string(kMaxSettingsFileBytes / 1024) + " KiB or of unknown size; it is ignored"});
    } else if (!ReadFileBytes(path, text, kMaxSettingsFileBytes)) {
        fileProblems.push_back({0, "cannot be read; it is ignored"});
    }
    // On every problem branch the text stays empty, so the defaults and the environment still
    // apply.
    LoadedSettings loaded = ResolveSettings(
        text, [](const char* name) { return EnvOr(name, {}); }, home);
    loaded.filePath = path;
    loaded.problems.insert(loaded.problems.begin(), fileProblems.begin(), fileProblems.end());
    return loaded;
}

std::string HomeFolder()
{
    std::string home = EnvOr("HOME", {});
    if (!home.empty())
        return home;
    // The reentrant lookup: workers read the settings too.
    passwd entry{};
    passwd* user = nullptr;
    std::vector<char> buffer(16384);
    // With a fixed 16384-byte buffer, a failed or too-small lookup leaves home empty. The ~ paths
    // in the file are then reported as problems.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &user) == 0 && user && user->pw_dir)
        home = user->pw_dir;
    return home;
}

}  // namespace pricorne
