#pragma once
// The stand-in store's own certificate authority and its server certificate
// for 127.0.0.1 and localhost, kept in a folder so that a client can trust
// the CA file. The folder is made private to the user (0700); one that is
// a link, belongs to another user or can be written by others is never
// used. Valid files found there are reused.

#include <string>

namespace pricorne::devstore {

struct DevCertificatePaths {
    std::string caFile;  // ca.pem: the CA certificate clients trust
    std::string certFile;  // server.pem
    std::string keyFile;  // server-key.pem
};

// Makes sure the folder holds a CA and a matching, unexpired server
// certificate, creating fresh ones when not; false with a reason otherwise.
bool EnsureDevCertificates(const std::string& folder, DevCertificatePaths& paths, std::string& error);

}  // namespace pricorne::devstore
