#pragma once
// Where the program finds the services it talks to when neither the settings
// file nor a PRICORNE_* variable says otherwise: the stand-in store's own
// default addresses on loopback. Its CA is trusted only when named (see
// TrustedCa.h).

#include <cstdlib>
#include <string>

namespace pricorne {

inline constexpr int kDevStoreHttpsPort = 47443;  // store API, store web site, maker's site
inline constexpr int kDevStoreHttpPort = 47080;  // exchange-rate page
inline constexpr const char* kDevStoreDefaultHttpsHost = "127.0.0.1:47443";
inline constexpr const char* kDevStoreDefaultHttpHost = "127.0.0.1:47080";

// The folder the devstore keeps its certificate in by default:
// $TMPDIR/pricorne-devstore (or /tmp/pricorne-devstore).
inline std::string DevStoreDefaultCertDir()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/pricorne-devstore";
}

// The value of an environment variable, or `fallback` when it is unset or empty.
inline std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// The hosts (host or host:port) of the services the program talks to; see
// ProgramSettings for where they come from.
struct ServiceHosts {
    std::string storeApi;  // HTTPS: catalogue feeds, on-sale search, offer rating
    std::string storeWeb;  // HTTPS: store pages opened in the browser
    std::string rates;  // HTTP: the exchange-rate page
    std::string maker;  // HTTPS: announcement file and home page
};

}  // namespace pricorne
