#include "support/SystemCaStore.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

namespace pricorne {

namespace {

X509_STORE* ReadStore(const std::string& bundle, const std::string& folder)
{
    X509_STORE* store = X509_STORE_new();
    if (!store)
        return nullptr;
    bool loaded = false;
    if (!bundle.empty() && ::access(bundle.c_str(), R_OK) == 0)
        loaded = X509_STORE_load_file(store, bundle.c_str()) == 1;
    else if (!folder.empty())
        loaded = X509_STORE_load_path(store, folder.c_str()) == 1;
    else
        loaded = X509_STORE_set_default_paths(store) == 1;
    ERR_clear_error();
    if (!loaded) {
        X509_STORE_free(store);
        return nullptr;
    }
    // As libcurl sets up the store it reads itself.
    X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    return store;
}

}  // namespace

X509_STORE* SystemCaStore::Get(const std::string& bundle, const std::string& folder)
{
    // Kept for the whole run: connections may still verify with it while
    // the process ends.
    static X509_STORE* const store = ReadStore(bundle, folder);
    return store;
}

}  // namespace pricorne
