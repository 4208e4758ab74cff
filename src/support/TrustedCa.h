#pragma once
// Which CA certificate the program trusts beside the system's: only the file
// that the user names. A file at some well-known path (such as a folder under
// /tmp that any local user can write) is never picked up on its own, since
// whoever plants a CA there could read and change every HTTPS exchange.

#include <string>

namespace pricorne {

// The extra CA file (PEM) to trust for HTTPS: the one the settings name
// (PRICORNE_CA_FILE, or ca_file in the settings file), or empty text for
// none. The one place this choice is made.
std::string ExtraCaFile();

}  // namespace pricorne
