#pragma once
// Starts pricorne-devstore for a test on free loopback ports, with a fresh
// certificate folder and request log, and stops it again on destruction.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pricorne::testkit {

// One request as the devstore logged it.
struct LoggedRequest {
    int connection;  // connections are numbered from 1 in the order accepted
    std::string method;
    std::string target;  // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
};

class DevStoreProcess {  // starts pricorne-devstore on free loopback ports, stops it on destruction
public:
    // extraArgs follow the helper's own arguments, so they can override them.
    explicit DevStoreProcess(std::vector<std::string> extraArgs = {});
    ~DevStoreProcess();
    DevStoreProcess(const DevStoreProcess&) = delete;
    DevStoreProcess& operator=(const DevStoreProcess&) = delete;

    // True once the devstore has announced itself and while it runs.
    bool IsRunning() const;
    std::string HttpsHost() const;  // "127.0.0.1:PORT"
    std::string HttpHost() const;
    std::string CaFile() const;
    // Sets this process's PRICORNE_* variables so that the program run in it
    // uses this store for every service and `dataFolder` for its files.
    void PointProgramHere(const std::string& dataFolder) const;
    std::vector<LoggedRequest> ReadLog() const;  // every request received so far, in order
    // The requests so far whose target starts with targetPrefix, in order.
    std::vector<LoggedRequest> ReadLog(std::string_view targetPrefix) const;
    // Sets the store's price level to `percent` of its generated prices, for
    // one offer or (with an empty id) for all; true once the store agreed.
    bool SetPriceLevel(int percent, const std::string& offerId = {}) const;
    // Waits until the store has closed at least `count` kept-alive
    // connections for being idle (see --idle-close-seconds); false when it
    // has not within a minute.
    bool AwaitIdleClosed(int count) const;

private:
    void Stop();

    int pid_ = -1;
    mutable bool exited_ = false;
    std::string folder_;
    std::string logFile_;
    std::string httpsHost_;
    std::string httpHost_;
    std::string caFile_;
};

// Parses the devstore's request log text (see pricorne-devstore --help).
std::vector<LoggedRequest> ParseRequestLog(const std::string& text);

}  // namespace pricorne::testkit
