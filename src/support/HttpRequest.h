#pragma once
// One HTTP conversation of the program: open a request, set its headers, send
// it synchronously, then read the status, the headers and the body. Built on
// one libcurl easy handle per object, reused by every Open, so consecutive
// requests to one host share a connection and its TLS session.
//
// No operation throws or reports failure by itself: a failed request leaves
// status 0, no headers and an empty body, and LastError says why. Every
// failed request, and every answer with an error status (400 and up), is
// also written to the failure log (FailureLog) under the object's service
// name and the host. HTTPS certificates are verified against the system's
// CAs, read once per process into one store that every connection shares
// (SystemCaStore), plus the extra CA file that ExtraCaFile names, if any.
//
// HttpBatch sends several request objects at once; each then holds its own
// answer as if it had been sent alone.
//
// With cookie handling switched on, Send hands the cookies stored for the
// host to the server and keeps the cookies the server sets (see CookieJar).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pricorne {

enum class FailureKind;
class KeyedTextStore;

class HttpRequest {
public:
    // The largest body a request accepts unless its caller says otherwise:
    // room for the catalogue feed, the one large answer the program asks
    // for, many times over.
    static constexpr std::size_t kDefaultMaxBodySize = std::size_t(512) << 20;
    // The longest a request may take, from the connection to the last byte,
    // unless its caller says otherwise: the catalogue feed is tens of MiB,
    // which a slow line still brings in a few minutes.
    static constexpr int kDefaultDeadlineMs = 600'000;
    // The deadline of the small answers (a page, a rating answer, the
    // announcement, a rate page: a few MiB at most). A server that keeps
    // one of these coming for longer is dripping it, not sending it.
    static constexpr int kSmallAnswerDeadlineMs = 30'000;

    // cookieStore is the program's shared cookie store, or null for a request
    // object that keeps no cookies whatever SetCookieHandling says.
    explicit HttpRequest(KeyedTextStore* cookieStore = nullptr);
    ~HttpRequest();

    // Not copyable: a libcurl handle is not meant to be driven by two
    // owners, and each object's answer belongs to that object alone. A caller
    // that wants two conversations creates two objects.
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Nonzero: Send and SendBytes run the cookie steps.
    void SetCookieHandling(int flag);
    // What the failure log calls the service this object talks to ("offer
    // rating", "rate page"); kept across Open. Empty text: "request".
    void SetServiceName(std::string_view name);
    // Why the last failed operation since the last Open failed, or empty
    // text when none has.
    std::string LastError() const;
    // The kind of the last failure since the last Open (an error status
    // among them), as the failure log wrote it; nothing when none failed.
    std::optional<FailureKind> LastFailureKind() const;

    // The HTTP status of the last answer; 0 when no answer came.
    int Status() const;
    // The reason phrase of the last answer's status line ("OK").
    std::string StatusText() const;
    // The body as GBK text: taken as it is when the answer names a Chinese
    // character set (gbk, gb2312, gb18030), else read as UTF-8.
    std::string ResponseText() const;
    // The body bytes exactly as received, never content-decoded.
    const std::string& ResponseBody() const;

    // Prepares a request. An address whose lower-cased form does not begin
    // with "http" gets "http://" in front. Returns the host taken from the
    // address (see HostOfAddress), which it also keeps. Send returns with the
    // whole answer.
    std::string Open(std::string_view method, std::string_view address);
    // The address the opened request goes to, or after redirects the one
    // the last answer came from.
    std::string Address() const;
    std::string Open(std::string_view address) { return Open("GET", address); }

    // Adds a header to the opened request, sent unchanged, in the order of
    // the calls; a second call with the same name (letter case ignored)
    // replaces the value in place. "Host" replaces libcurl's own, and goes
    // first, right after the request line. A name or value that would break
    // the request apart (line breaks, a colon in the name) is refused.
    void SetRequestHeader(std::string_view name, std::string_view value);

    // The value of the last answer's first header of this name (letter case
    // ignored); empty text when there is none.
    std::string GetResponseHeader(std::string_view name) const;
    // Every header line of the last answer, each ended by CR LF; after
    // redirects, those of the final answer only.
    std::string GetAllResponseHeaders() const;

    // Performs the opened request and returns when the answer is complete or
    // the request has failed. Send takes a body of GBK text and sends it as
    // UTF-8; SendBytes sends its bytes unchanged. A GET that fails on a
    // kept-alive connection before any byte of the answer came (the server
    // had closed it: a broken pipe, a reset, an empty reply) is sent once
    // more, on a new connection; no other failure is sent again.
    void Send();
    void Send(std::string_view body);
    void SendBytes(std::string_view body);

    // Cancels a Send running on another thread, or the next Send when none
    // runs; the next Open clears it. Safe to call from any thread.
    void Abort();

    // Time-outs in milliseconds, 0 or less for no limit of our own. Resolve
    // and connect together bound the connection set-up (libcurl's own limit
    // applies when both are unlimited); send and receive bound the time the
    // transfer may go without a byte moving (the larger of the two counts,
    // in whole seconds). Defaults: 0, 60000, 30000, 30000.
    void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs);
    // The time-outs, as SetTimeouts takes them, of every request object
    // created from now on, in the whole process; the program keeps the
    // defaults above. longestMs, when above 0, bounds the deadline of every
    // request sent from now on, whatever its own (SetDeadline). For drivers
    // that want a stalled or dripping service to fail fast.
    static void SetDefaultTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs, int longestMs = 0);

    // The longest the next requests may take in all, connection included;
    // 0 or less for no limit. A request past it fails. kDefaultDeadlineMs
    // unless changed.
    void SetDeadline(int ms);

    // The largest body accepted; a longer answer fails the request ("body
    // too large"), so a hostile server cannot exhaust memory.
    // kDefaultMaxBodySize unless changed.
    void SetMaxBodySize(std::size_t bytes);

    // Hands the body of an answer with status 200 to `receiver`, piece by
    // piece as it arrives, instead of keeping it for ResponseBody; the
    // largest body accepted stays as set. Bodies of other answers are kept
    // as usual. For the opened request only: Open clears it. A receiver
    // that returns false refuses the rest of the body: the transfer ends at
    // once, the status and headers stay, and LastError says the body was
    // refused (the receiver's owner knows why, and says so).
    void SetBodyReceiver(std::function<bool(std::string_view)> receiver);

    // The host of an address as Open keeps it: after "https" (letter case
    // significant) the text from the 9th character up to the next "/", after
    // "http" the same from the 8th, otherwise the text before the first "/";
    // without its port, in lower case. A scheme written in capitals is not
    // recognised, so "HTTPS://Host/" gives "https".
    static std::string HostOfAddress(std::string_view address);

private:
    friend class HttpBatch;
    struct Transfer;

    // Loads libcurl's global state once per process.
    static void InitLibrary();

    // Send in two halves, so HttpBatch can run the transfer in between:
    // BeginTransfer sets the handle up for the opened request (false, with
    // the failure recorded, when it cannot go out); FinishTransfer reads the
    // answer once libcurl has ended the transfer with `curlResult`.
    void Perform(const std::string* body);
    bool BeginTransfer(const std::string* body);
    void FinishTransfer(int curlResult);
    // True when the transfer that ended with `curlResult` is a GET that met
    // a kept-alive connection the server had closed: it failed on a reused
    // connection, before any byte of the answer came, by a failure to send,
    // to receive or an empty reply, and it has not been sent again yet. It
    // is then to go out once more through BeginOnNewConnection instead of
    // being finished.
    bool MetClosedConnection(int curlResult) const;
    // BeginTransfer for a request that is to go out on a new connection,
    // within what the failed try left of its deadline.
    bool BeginOnNewConnection(const std::string* body);
    // The libcurl easy handle (CURL*), null when it could not be created.
    void* Handle() const;
    // True when the opened request's address is an HTTPS one.
    bool IsHttps() const;
    // Writes a failure of this request to the failure log.
    void LogFailureOf(FailureKind kind, std::string_view detail) const;

    std::unique_ptr<Transfer> transfer_;  // the libcurl handle, the request and the answer
    KeyedTextStore* cookieStore_;
    int cookieHandling_ = 0;
    std::string host_;
    // The cookie jar's section: the host the request really goes to, in
    // lower case. Unlike host_ it does not depend on the letter case of the
    // scheme or on a user name in the address, so one host's cookies never
    // reach another.
    std::string cookieHost_;
    std::string serviceName_;
};

}  // namespace pricorne
