#pragma once
// Which CA certificate the program trusts beside the system's: only the file
// that the user names, and only when no other user could have put it there
// or change it. A file at some well-known path (such as a folder under /tmp
// that any local user can write) is never picked up on its own, since
// whoever plants a CA there could read and change every HTTPS exchange.

#include <string>

namespace pricorne {

// The CA file the settings name and, when it is not trusted, why.
struct NamedCa {
    std::string file;  // empty when none is named
    std::string refusal;  // empty when the file is trusted
};

// Why the CA file at `path` is not to be trusted, naming the file or folder
// at fault; empty when it may be. It is refused when it is no regular file,
// when it or a folder on its way (links resolved) is owned by a user other
// than this one and root, or can be written by others (a folder with the
// sticky bit, such as /tmp, keeps other users from replacing what is in it
// and passes).
std::string CaFileRefusal(const std::string& path);

// The CA the settings name (PRICORNE_CA_FILE, or ca_file in the settings
// file), with the reason when it is refused.
NamedCa SettingsCa();

// The extra CA file (PEM) to trust for HTTPS: the one the settings name when
// it is not refused, or empty text. A refusal is written to the failure log
// once per file. The one place this choice is made.
std::string ExtraCaFile();

}  // namespace pricorne
