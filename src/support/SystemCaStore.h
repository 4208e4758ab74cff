#pragma once
// The system's CA certificates, read once per process into one OpenSSL
// certificate store that every HTTPS connection of the process verifies its
// server with. Without it each libcurl handle (and each batch) reads the
// system's CA bundle of some 150 certificates anew: most of the work of a
// short run on loopback.
//
// The store is never changed once read: a CA the user names besides
// (TrustedCa) is added to the check of each connection, never to this store.

#include <openssl/types.h>

#include <string>

namespace pricorne {

class SystemCaStore {
public:
    // The process's store, read on the first call from `bundle` (the CA
    // bundle libcurl uses) when it is a file to read, else from `folder`
    // (a hashed CA folder), else from OpenSSL's default places; checks trust
    // the same way libcurl's own store does. Null when it could not be made.
    // Safe to call from any thread; the arguments of later calls are not
    // looked at.
    static X509_STORE* Get(const std::string& bundle, const std::string& folder);
};

}  // namespace pricorne
