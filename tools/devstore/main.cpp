// pricorne-devstore: the stand-in store, rate page and maker's site on
// loopback. See --help.

#include "DevCertificates.h"
#include "DevStoreOptions.h"
#include "DevStoreService.h"
#include "LoopbackServer.h"
#include "RequestLog.h"

#include <openssl/ssl.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

using namespace pricorne::devstore;

namespace {

// Lets the unique_ptr free the context with SSL_CTX_free.
struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};

// Returns null when any step fails: creating the context, requiring at least TLS 1.2, loading the
// certificate chain or the PEM key, or checking that the key matches the certificate.
std::unique_ptr<SSL_CTX, ContextFree> MakeTlsContext(const DevCertificatePaths& paths)
{
    std::unique_ptr<SSL_CTX, ContextFree> context(SSL_CTX_new(TLS_server_method()));
    if (!context || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate_chain_file(context.get(), paths.certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context.get(), paths.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context.get()) != 1) {
        return nullptr;
    }
    SSL_CTX_set_mode(context.get(), SSL_MODE_AUTO_RETRY);
    return context;
}

int Bind(LoopbackServer& server, int port)
{
    // Port 0 asks for any free port and returns the one the server reports; a fixed port is
    // returned as given on success and as -1 on failure.
    if (port == 0)
        return server.bind_to_any_port("127.0.0.1");
    return server.bind_to_port("127.0.0.1", port) ? port : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    DevStoreOptions options;
    std::string error;
    // argv + 1 skips the program name; help exits with 0, bad options with 2, and every later
    // failure with 1.
    switch (ParseDevStoreOptions(argc - 1, argv + 1, options, error)) {
    case ParseOutcome::Help:
        std::fputs(DevStoreHelpText().c_str(), stdout);
        return 0;
    case ParseOutcome::Error:
        std::fprintf(stderr, "pricorne-devstore: %s (see --help)\n", error.c_str());
        return 2;
    case ParseOutcome::Run:
        break;
    }

    // Termination requests are taken by sigwait below, never by a handler
    // running on some worker thread; the mask is inherited by every thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // This must run before the two listener threads are created below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, writing to a peer that has closed its socket gives an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    DevCertificatePaths certificates;
    if (!EnsureDevCertificates(options.certDir, certificates, error)) {
        std::fprintf(stderr, "pricorne-devstore: %s\n", error.c_str());
        return 1;
    }
    const auto tls = MakeTlsContext(certificates);
    if (!tls) {
        std::fprintf(
            stderr, "pricorne-devstore: cannot load the server certificate from %s\n", options.certDir.c_str());
        return 1;
    }
    RequestLog log;
    // An empty log path leaves the log closed, so Record returns at once.
    if (!options.logFile.empty() && !log.Open(options.logFile)) {
        std::fprintf(stderr, "pricorne-devstore: cannot write the log %s\n", options.logFile.c_str());
        return 1;
    }

    DevStoreService service(options);
    ConnectionCounts connections;
    LoopbackServer::Rules rules;
    // The option is in kilobytes per second; multiplying by 1024 gives bytes.
    rules.bytesPerSecond = 1024LL * options.rateLimitKbps;
    rules.idleCloseSeconds = options.idleCloseSeconds;
    rules.dropOnReuse = options.dropOnReuse;
    // Both servers share one log and one set of connection counts. Only the HTTPS server gets the
    // TLS context, which is declared earlier and so outlives it.
    LoopbackServer https(tls.get(), log, connections, rules);
    LoopbackServer http(nullptr, log, connections, rules);
    service.InstallHttps(https);
    service.InstallHttp(http);
    // Binding happens before the threads start, so the ready line reports the real ports even when
    // 0 asked for any.
    const int httpsPort = Bind(https, options.httpsPort);
    const int httpPort = Bind(http, options.httpPort);
    if (httpsPort <= 0 || httpPort <= 0) {
        // The message names the HTTPS port when that bind failed, else the HTTP one.
        std::fprintf(stderr, "pricorne-devstore: cannot listen on 127.0.0.1 port %d\n",
            httpsPort <= 0 ? options.httpsPort : options.httpPort);
        return 1;
    }
    // Each thread blocks in listen_after_bind until its server's Shutdown. The lambdas capture the
    // servers by reference, so both threads are joined before main returns.
    std::thread httpsThread([&] { https.listen_after_bind(); });
    std::thread httpThread([&] { http.listen_after_bind(); });

    // The ready line is flushed at once and carries both ports and the CA file path.
    std::printf("pricorne-devstore ready https=127.0.0.1:%d http=127.0.0.1:%d ca=%s\n", httpsPort, httpPort,
        certificates.caFile.c_str());
    std::fflush(stdout);

    int received = 0;
    // The main thread sleeps here until SIGTERM or SIGINT arrives.
    sigwait(&stopSignals, &received);
    // The service is shut down first, then both servers, whose listen calls return so that the
    // joins can finish.
    service.Shutdown();
    https.Shutdown();
    http.Shutdown();
    httpsThread.join();
    httpThread.join();
    return 0;
}
