#pragma once
// One accepted connection of the stand-in store, plain or TLS, as the stream
// cpp-httplib reads requests from and writes answers to. It keeps a copy of
// the bytes read since the last mark, so the store can log each request's
// header lines as they arrived, and it can be dropped: from then on nothing
// more is sent.

#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <string>

namespace pricorne::devstore {

class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int fd, SSL* tls) : fd_(fd), tls_(tls) {}

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd_; }

    // Waits up to idleSeconds for the next request to begin; gives up early
    // when keepWaiting turns false.
    bool WaitForRequest(int idleSeconds, const std::atomic<bool>& keepWaiting) const;

    // The bytes read since the previous call.
    std::string TakeReceived();

    void Drop() { dropped_ = true; }
    bool Dropped() const { return dropped_; }

private:
    bool HasBufferedInput() const;

    int fd_;
    SSL* tls_;
    std::string buffer_;
    std::size_t bufferPos_ = 0;
    std::string received_;
    bool dropped_ = false;
};

}  // namespace pricorne::devstore
