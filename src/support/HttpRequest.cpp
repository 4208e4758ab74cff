#include "support/HttpRequest.h"

#include "support/CookieJar.h"
#include "support/FailureLog.h"
#include "support/KeyedTextStore.h"
#include "support/SystemCaStore.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"
#include "support/TrustedCa.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace pricorne {

namespace {

constexpr int kDefaultConnectMs = 60000;
constexpr int kDefaultStallMs = 30000;

// The time-outs new request objects start with (SetDefaultTimeouts).
std::atomic<int> defaultResolveMs{0};
std::atomic<int> defaultConnectMs{kDefaultConnectMs};
std::atomic<int> defaultSendMs{kDefaultStallMs};
std::atomic<int> defaultReceiveMs{kDefaultStallMs};
std::atomic<int> longestDeadlineMs{0};
constexpr int kMaxRedirects = 10;
constexpr int kMaxHeaderSize = 64 * 1024;
// Statuses from here on are the server saying no: 4xx and 5xx.
constexpr int kFirstErrorStatus = 400;

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The SSL context's slot for the extra CA's certificates, freed with it.
int ExtraCaIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(
        0, nullptr, nullptr, nullptr, [](void*, void* certificates, CRYPTO_EX_DATA*, int, long, void*) {
            sk_X509_pop_free(static_cast<STACK_OF(X509)*>(certificates), X509_free);
        });
    return index;
}

// The certificates of a PEM file; none when it cannot be read, which adds
// nothing to trust. Null only when memory runs out.
STACK_OF(X509) * ReadCertificates(const std::string& file)
{
    STACK_OF(X509)* certificates = sk_X509_new_null();
    if (BIO* in = BIO_new_file(file.c_str(), "r")) {
        while (X509* certificate = PEM_read_bio_X509(in, nullptr, nullptr, nullptr)) {
            if (!certificates || sk_X509_push(certificates, certificate) == 0)
                X509_free(certificate);
        }
        BIO_free(in);
    }
    ERR_clear_error();
    return certificates;
}

// The certificate check of a connection whose context holds the extra CA's
// certificates: the chain is checked against the store's certificates and
// those, without adding them to the store.
int VerifyWithExtraCa(X509_STORE_CTX* check, void*)
{
    const auto* connection =
        static_cast<const SSL*>(X509_STORE_CTX_get_ex_data(check, SSL_get_ex_data_X509_STORE_CTX_idx()));
    const auto* extra =
        connection ? static_cast<STACK_OF(X509)*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(connection), ExtraCaIndex()))
                   : nullptr;
    STACK_OF(X509)* trusted = nullptr;
    if (extra && sk_X509_num(extra) > 0) {
        trusted = X509_STORE_get1_all_certs(X509_STORE_CTX_get0_store(check));
        if (!trusted)
            return 0;
        for (int i = 0; i < sk_X509_num(extra); ++i) {
            X509* certificate = sk_X509_value(extra, i);
            if (X509_up_ref(certificate) != 1)
                continue;
            if (sk_X509_push(trusted, certificate) == 0)
                X509_free(certificate);
        }
        X509_STORE_CTX_set0_trusted_stack(check, trusted);
    }
    const int verified = X509_verify_cert(check);
    sk_X509_pop_free(trusted, X509_free);
    return verified;
}

// The process's one store of the system's CAs, from the places libcurl
// would read them (the handle's options being the defaults).
X509_STORE* ProcessCaStore(CURL* handle)
{
    char* bundle = nullptr;
    char* folder = nullptr;
    curl_easy_getinfo(handle, CURLINFO_CAINFO, &bundle);
    curl_easy_getinfo(handle, CURLINFO_CAPATH, &folder);
    return SystemCaStore::Get(bundle ? bundle : "", folder ? folder : "");
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

// A method or header name: one HTTP token (RFC 9110), so it cannot carry
// blanks or line breaks into the request.
bool IsToken(std::string_view text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
        if (!ok)
            return false;
    }
    return true;
}

bool HasLineBreakOrNul(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The kind of failure a libcurl result stands for.
// What a transfer that timed out ran into, in the program's words (libcurl's
// own text may name the step it was in, such as a name lookup queued behind
// other transfers): the deadline, a stall, or a connection never made.
std::string TimeOutText(CURL* handle, int deadlineMs, long stallSeconds)
{
    curl_off_t totalUs = 0;
    curl_off_t connectUs = 0;
    curl_easy_getinfo(handle, CURLINFO_TOTAL_TIME_T, &totalUs);
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectUs);
    const long long elapsedMs = static_cast<long long>(totalUs / 1000);
    const std::string after = " (after " + std::to_string(elapsedMs) + " ms)";
    // A deadline counts as reached from a little before it: the clock of
    // the check and ours differ by a few milliseconds.
    constexpr long long kClockSlackMs = 50;
    if (deadlineMs > 0 && elapsedMs + kClockSlackMs >= deadlineMs)
        return "timed out: no whole answer within the deadline of " + std::to_string(deadlineMs) + " ms" + after;
    if (connectUs > 0 && stallSeconds > 0)
        return "timed out: nothing moved for " + std::to_string(stallSeconds) + " s" + after;
    return "timed out: no connection made" + after;
}

FailureKind KindOfFailure(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return FailureKind::NameLookup;
    case CURLE_COULDNT_CONNECT:
        return FailureKind::ConnectionRefused;
    case CURLE_OPERATION_TIMEDOUT:
        return FailureKind::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
        return FailureKind::Tls;
    case CURLE_FILESIZE_EXCEEDED:
        return FailureKind::BodyTooLarge;
    case CURLE_BAD_CONTENT_ENCODING:
        return FailureKind::BadGzip;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return FailureKind::ConnectionLost;
    case CURLE_ABORTED_BY_CALLBACK:
        return FailureKind::Aborted;
    default:
        return FailureKind::Other;
    }
}

// The host an address really names (scheme letter case and user names
// understood), in lower case; empty when the address does not parse.
std::string RealHostOf(const std::string& address)
{
    CURLU* url = curl_url();
    if (!url)
        return {};
    std::string host;
    char* part = nullptr;
    if (curl_url_set(url, CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = AsciiLower(part);
        curl_free(part);
    }
    curl_url_cleanup(url);
    return host;
}

}  // namespace

// The libcurl handle with what one request needs and what its answer left.
struct HttpRequest::Transfer {
    CURL* handle = nullptr;
    std::atomic<bool> aborted{false};
    std::string lastError;
    // The kind of the last failure logged since Open, if any.
    std::optional<FailureKind> lastFailure;

    // Settings of the object, kept across Open.
    std::size_t maxBodySize = kDefaultMaxBodySize;
    int resolveMs = defaultResolveMs;
    int connectMs = defaultConnectMs;
    int sendMs = defaultSendMs;
    int receiveMs = defaultReceiveMs;
    int deadlineMs = kDefaultDeadlineMs;

    // The opened request.
    bool opened = false;
    std::string method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string caFile;
    // The system's CAs every connection verifies with; null when libcurl
    // reads its own.
    X509_STORE* systemCas = nullptr;
    std::function<bool(std::string_view)> bodyReceiver;
    // What libcurl holds on to while the request runs.
    curl_slist* headerList = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    bool cookieJarInUse = false;
    // True while the request goes out again on a new connection.
    bool onNewConnection = false;
    // The deadline of the request under way (ms), 0 for none.
    int deadlineInForceMs = 0;

    // The answer.
    int status = 0;
    std::string statusText;
    std::string responseHeaders;  // header lines, each ended by CR LF
    std::string body;
    std::size_t bodySize = 0;  // bytes of the body received, whoever took them
    std::size_t answerBytes = 0;  // bytes of every answer received, header lines included
    int arrivingStatus = 0;  // the status line of the answer arriving
    std::string effectiveUrl;
    bool overLimit = false;
    bool headersOverLimit = false;
    bool outOfMemory = false;
    int appliedDeadlineMs = 0;  // the deadline the transfer was given, 0 for none
    long stallSeconds = 0;  // the time without a byte that ends it, 0 for none
    bool refused = false;  // the body receiver refused the rest

    void ClearAnswer()
    {
        status = 0;
        statusText.clear();
        responseHeaders.clear();
        body.clear();
        bodySize = 0;
        answerBytes = 0;
        arrivingStatus = 0;
        effectiveUrl.clear();
        overLimit = false;
        headersOverLimit = false;
        outOfMemory = false;
        refused = false;
    }

    void Fail(std::string message) { lastError = std::move(message); }

    static size_t OnBody(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        t->answerBytes += n;
        if (t->bodySize + n > t->maxBodySize) {
            t->overLimit = true;
            return 0;
        }
        t->bodySize += n;
        // Nothing may be thrown through libcurl: memory running out fails
        // the request like any other broken transfer.
        try {
            if (t->bodyReceiver && t->arrivingStatus == 200) {
                if (!t->bodyReceiver(std::string_view(data, n))) {
                    t->refused = true;
                    return 0;
                }
            } else
                t->body.append(data, n);
        } catch (const std::bad_alloc&) {
            t->outOfMemory = true;
            return 0;
        }
        return n;
    }

    // Called once per header line of every answer, redirects and interim
    // answers included: a status line starts a new answer, so only the final
    // answer's lines remain.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        t->answerBytes += n;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            t->responseHeaders.clear();
            t->body.clear();
            t->bodySize = 0;
            const size_t codeStart = line.find(' ');
            const size_t codeEnd = line.find(' ', codeStart + 1);
            t->arrivingStatus = codeStart == std::string_view::npos
                                    ? 0
                                    : ReadInt32(line.substr(codeStart + 1, codeEnd - codeStart - 1));
            t->statusText = codeEnd == std::string_view::npos ? std::string() : std::string(line.substr(codeEnd + 1));
            return n;
        }
        if (line.empty())
            return n;
        if (t->responseHeaders.size() + line.size() + 2 > kMaxHeaderSize) {
            t->headersOverLimit = true;
            return 0;
        }
        t->responseHeaders.append(line).append("\r\n");
        return n;
    }

    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Transfer*>(self)->aborted.load() ? 1 : 0;
    }

    // Has the connection verify with the process's store of the system's
    // CAs (systemCas), and trusts the extra CA file besides. The store is
    // shared and never changed: the CA's certificates stay with this
    // connection's context, and its certificate check takes them besides
    // the store's (VerifyWithExtraCa). An unreadable file adds nothing.
    static CURLcode PrepareTls(CURL*, void* sslContext, void* self)
    {
        const Transfer& transfer = *static_cast<Transfer*>(self);
        auto* context = static_cast<SSL_CTX*>(sslContext);
        if (transfer.systemCas)
            SSL_CTX_set1_cert_store(context, transfer.systemCas);
        if (transfer.caFile.empty())
            return CURLE_OK;
        STACK_OF(X509)* certificates = ReadCertificates(transfer.caFile);
        if (!certificates || SSL_CTX_set_ex_data(context, ExtraCaIndex(), certificates) != 1) {
            sk_X509_pop_free(certificates, X509_free);
            return CURLE_OUT_OF_MEMORY;
        }
        SSL_CTX_set_cert_verify_callback(context, &VerifyWithExtraCa, nullptr);
        return CURLE_OK;
    }
};

HttpRequest::HttpRequest(KeyedTextStore* cookieStore)
    : transfer_(std::make_unique<Transfer>()),
      cookieStore_(cookieStore)
{
    InitCurlOnce();
    transfer_->handle = curl_easy_init();
    if (!transfer_->handle)
        transfer_->Fail("the HTTP client could not be created");
}

HttpRequest::~HttpRequest()
{
    if (transfer_->handle)
        curl_easy_cleanup(transfer_->handle);
    curl_slist_free_all(transfer_->headerList);
}

void HttpRequest::InitLibrary() { InitCurlOnce(); }

void* HttpRequest::Handle() const { return transfer_->handle; }

bool HttpRequest::IsHttps() const { return AsciiLower(transfer_->url).starts_with("https:"); }

void HttpRequest::SetServiceName(std::string_view name) { serviceName_ = std::string(name); }

// The host the request really went to, as far as the address tells.
void HttpRequest::LogFailureOf(FailureKind kind, std::string_view detail) const
{
    transfer_->lastFailure = kind;
    LogFailure(serviceName_, cookieHost_.empty() ? host_ : cookieHost_, kind, detail);
}

void HttpRequest::SetCookieHandling(int flag) { cookieHandling_ = flag; }

std::string HttpRequest::LastError() const { return transfer_->lastError; }

std::optional<FailureKind> HttpRequest::LastFailureKind() const { return transfer_->lastFailure; }

int HttpRequest::Status() const { return transfer_->status; }

std::string HttpRequest::StatusText() const { return transfer_->statusText; }

std::string HttpRequest::ResponseText() const
{
    std::string_view body = transfer_->body;
    const std::string contentType = AsciiLower(GetResponseHeader("Content-Type"));
    const int charsetAt = FindText(contentType, "charset=");
    if (charsetAt > 0) {
        std::string charset(TrimBlanks(contentType.substr(charsetAt - 1 + 8)));
        charset = charset.substr(0, charset.find(';'));
        std::erase(charset, '"');
        for (std::string_view chinese : {"gbk", "gb2312", "gb18030", "cp936", "windows-936", "x-gbk"}) {
            if (charset == chinese)
                return std::string(body);
        }
    }
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);
    return Utf8ToAnsi(body);
}

const std::string& HttpRequest::ResponseBody() const { return transfer_->body; }

std::string HttpRequest::Address() const
{
    const Transfer& t = *transfer_;
    return t.effectiveUrl.empty() ? t.url : t.effectiveUrl;
}

std::string HttpRequest::Open(std::string_view method, std::string_view address)
{
    Transfer& t = *transfer_;
    std::string url(address);
    if (!AsciiLower(url).starts_with("http"))
        url = "http://" + url;
    host_ = HostOfAddress(url);
    cookieHost_ = RealHostOf(url);

    t.ClearAnswer();
    t.lastError.clear();
    t.lastFailure.reset();
    t.aborted = false;
    t.headers.clear();
    t.bodyReceiver = nullptr;
    t.method = method.empty() ? std::string("GET") : std::string(method);
    t.url = std::move(url);
    t.opened = IsToken(t.method) && !HasLineBreakOrNul(t.url);
    if (!t.opened)
        t.Fail("the method or the address is not usable in a request");
    return host_;
}

void HttpRequest::SetRequestHeader(std::string_view name, std::string_view value)
{
    Transfer& t = *transfer_;
    if (!IsToken(name) || HasLineBreakOrNul(value)) {
        t.Fail("refused request header \"" + std::string(name.substr(0, 64)) + "\"");
        return;
    }
    for (auto& [oldName, oldValue] : t.headers) {
        if (EqualsIgnoringCase(oldName, name)) {
            oldValue = std::string(value);
            return;
        }
    }
    t.headers.emplace_back(std::string(name), std::string(value));
}

std::string HttpRequest::GetResponseHeader(std::string_view name) const
{
    for (const std::string& line : SplitText(transfer_->responseHeaders, "\r\n")) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos && EqualsIgnoringCase(TrimBlanks(std::string_view(line).substr(0, colon)), name))
            return std::string(TrimBlanks(std::string_view(line).substr(colon + 1)));
    }
    return {};
}

std::string HttpRequest::GetAllResponseHeaders() const { return transfer_->responseHeaders; }

void HttpRequest::Send() { Perform(nullptr); }

// A text body goes out as UTF-8, as web servers expect text.
void HttpRequest::Send(std::string_view body)
{
    const std::string utf8 = AnsiToUtf8(body);
    Perform(&utf8);
}

void HttpRequest::SendBytes(std::string_view body)
{
    const std::string bytes(body);
    Perform(&bytes);
}

void HttpRequest::Abort() { transfer_->aborted = true; }

void HttpRequest::SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs)
{
    transfer_->resolveMs = resolveMs;
    transfer_->connectMs = connectMs;
    transfer_->sendMs = sendMs;
    transfer_->receiveMs = receiveMs;
}

void HttpRequest::SetDefaultTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs, int longestMs)
{
    defaultResolveMs = resolveMs;
    defaultConnectMs = connectMs;
    defaultSendMs = sendMs;
    defaultReceiveMs = receiveMs;
    longestDeadlineMs = longestMs;
}

void HttpRequest::SetDeadline(int ms) { transfer_->deadlineMs = ms; }

void HttpRequest::SetMaxBodySize(std::size_t bytes) { transfer_->maxBodySize = bytes; }

void HttpRequest::SetBodyReceiver(std::function<bool(std::string_view)> receiver)
{
    transfer_->bodyReceiver = std::move(receiver);
}

std::string HttpRequest::HostOfAddress(std::string_view address)
{
    std::string_view host;
    if (address.starts_with("https"))
        host = address.size() > 8 ? address.substr(8) : std::string_view();
    else if (address.starts_with("http"))
        host = address.size() > 7 ? address.substr(7) : std::string_view();
    else
        host = address;
    host = host.substr(0, host.find('/'));
    host = host.substr(0, host.find(':'));
    return AsciiLower(host);
}

void HttpRequest::Perform(const std::string* body)
{
    if (!BeginTransfer(body))
        return;
    CURLcode result = curl_easy_perform(transfer_->handle);
    if (MetClosedConnection(result)) {
        if (!BeginOnNewConnection(body))
            return;
        result = curl_easy_perform(transfer_->handle);
    }
    FinishTransfer(result);
}

bool HttpRequest::MetClosedConnection(int curlResult) const
{
    const Transfer& t = *transfer_;
    const auto result = static_cast<CURLcode>(curlResult);
    const bool connectionGone = result == CURLE_SEND_ERROR || result == CURLE_RECV_ERROR || result == CURLE_GOT_NOTHING;
    if (!connectionGone || t.onNewConnection || t.method != "GET" || t.answerBytes > 0 || t.aborted)
        return false;
    // No connection opened for the transfer: it went out on a kept one.
    long connectionsOpened = -1;
    return curl_easy_getinfo(t.handle, CURLINFO_NUM_CONNECTS, &connectionsOpened) == CURLE_OK && connectionsOpened == 0;
}

bool HttpRequest::BeginOnNewConnection(const std::string* body)
{
    Transfer& t = *transfer_;
    // The time the failed try took counts against the request's deadline.
    curl_off_t spentUs = 0;
    curl_easy_getinfo(t.handle, CURLINFO_TOTAL_TIME_T, &spentUs);
    if (!BeginTransfer(body))
        return false;
    t.onNewConnection = true;
    curl_easy_setopt(t.handle, CURLOPT_FRESH_CONNECT, 1L);
    if (t.deadlineInForceMs > 0) {
        const long leftMs = t.deadlineInForceMs - static_cast<long>(spentUs / 1000);
        curl_easy_setopt(t.handle, CURLOPT_TIMEOUT_MS, std::max(leftMs, 1L));
    }
    return true;
}

bool HttpRequest::BeginTransfer(const std::string* body)
{
    Transfer& t = *transfer_;
    t.ClearAnswer();
    t.onNewConnection = false;
    curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
    if (!t.handle) {
        t.Fail("the HTTP client could not be created");
        LogFailureOf(FailureKind::Other, t.lastError);
        return false;
    }
    if (!t.opened) {
        t.Fail("no usable request has been opened");
        LogFailureOf(FailureKind::Other, t.lastError);
        return false;
    }

    t.cookieJarInUse = cookieHandling_ != 0 && cookieStore_ && !cookieHost_.empty();
    if (t.cookieJarInUse) {
        const std::string cookies = CookieJar(*cookieStore_).CookieHeader(cookieHost_);
        if (!cookies.empty())
            SetRequestHeader("Cookie", cookies);
    }

    CURL* h = t.handle;
    // Resetting the options keeps the handle's live connections and TLS
    // sessions, so the next request to the same host reuses them.
    curl_easy_reset(h);
    t.errorText[0] = '\0';
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(h, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE,
        static_cast<curl_off_t>(std::min<std::size_t>(t.maxBodySize, std::numeric_limits<curl_off_t>::max())));

    // Redirects are followed up to a limit, and never from HTTPS down to
    // plain HTTP.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    const bool secure = AsciiLower(t.url).starts_with("https:");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");

    if (t.connectMs > 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.connectMs) + std::max(t.resolveMs, 0));
    t.stallSeconds = 0;
    if (t.sendMs > 0 && t.receiveMs > 0) {
        t.stallSeconds = (std::max(t.sendMs, t.receiveMs) + 999L) / 1000L;
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, t.stallSeconds);
    }
    int deadlineMs = t.deadlineMs > 0 ? t.deadlineMs : 0;
    if (const int longest = longestDeadlineMs; longest > 0)
        deadlineMs = deadlineMs > 0 ? std::min(deadlineMs, longest) : longest;
    t.deadlineInForceMs = deadlineMs;
    if (deadlineMs > 0)
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(deadlineMs));
    t.appliedDeadlineMs = deadlineMs;

    // One store of the system's CAs serves every connection of the
    // process, instead of each handle reading the CA bundle anew: libcurl
    // is given no CA file or folder of its own, and the connection's
    // context is handed the store (PrepareTls).
    t.systemCas = ProcessCaStore(h);
    if (t.systemCas) {
        curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }
    t.caFile = ExtraCaFile();
    if (t.systemCas || !t.caFile.empty()) {
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &Transfer::PrepareTls);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &t);
    }

    if (t.method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (body || t.method == "POST") {
        static const std::string kNoBody;
        const std::string& sent = body ? *body : kNoBody;
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sent.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, sent.data());
        if (t.method != "POST")
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, t.method.c_str());
    } else if (t.method != "GET") {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, t.method.c_str());
    }

    // The caller's headers, in the order set; a bare "Name:" entry stops
    // libcurl from adding a header of its own that the caller did not ask for.
    curl_slist* list = nullptr;
    bool listComplete = true;
    auto append = [&](const std::string& line) {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        listComplete = listComplete && grown;
        list = grown ? grown : list;
    };
    for (const auto& [name, value] : t.headers)
        append(value.empty() ? name + ";" : name + ": " + value);
    for (const char* libraryDefault : {"Accept", "Expect", "Content-Type"}) {
        const bool callerSet = std::any_of(t.headers.begin(), t.headers.end(),
            [&](const auto& header) { return EqualsIgnoringCase(header.first, libraryDefault); });
        if (!callerSet)
            append(std::string(libraryDefault) + ":");
    }
    if (!listComplete) {
        curl_slist_free_all(list);
        t.Fail("out of memory for the request headers");
        LogFailureOf(FailureKind::Other, t.lastError);
        return false;
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
    t.headerList = list;
    return true;
}

void HttpRequest::FinishTransfer(int curlResult)
{
    Transfer& t = *transfer_;
    const auto result = static_cast<CURLcode>(curlResult);
    CURL* h = t.handle;
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(t.headerList);
    t.headerList = nullptr;

    // A refused body ends the transfer early, but the answer came: its
    // status and headers stay.
    if (t.refused)
        t.Fail("the body was refused by its reader after " + std::to_string(t.bodySize) + " bytes");
    else if (result != CURLE_OK) {
        std::string why;
        if (t.headersOverLimit)
            why = "headers too large (over " + std::to_string(kMaxHeaderSize) + " bytes)";
        else if (t.overLimit || result == CURLE_FILESIZE_EXCEEDED)
            why = "body too large (over " + std::to_string(t.maxBodySize) + " bytes)";
        else if (result == CURLE_OPERATION_TIMEDOUT)
            why = TimeOutText(h, t.appliedDeadlineMs, t.stallSeconds);
        else if (t.outOfMemory)
            why = "out of memory for the body";
        else if (result == CURLE_ABORTED_BY_CALLBACK)
            why = "the request was aborted";
        else
            why = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
        const FailureKind kind = t.headersOverLimit ? FailureKind::HeadersTooLarge
                                 : t.overLimit      ? FailureKind::BodyTooLarge
                                                    : KindOfFailure(result);
        t.ClearAnswer();
        t.Fail(std::move(why));
        LogFailureOf(kind, t.lastError);
        return;
    }
    long code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    t.status = static_cast<int>(code);
    const char* effective = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        t.effectiveUrl = effective;
    if (t.status >= kFirstErrorStatus)
        LogFailureOf(FailureKind::HttpStatus, std::to_string(t.status) + " " + t.statusText);

    if (t.cookieJarInUse)
        CookieJar(*cookieStore_).StoreResponseCookies(cookieHost_, t.responseHeaders);
}

}  // namespace pricorne
