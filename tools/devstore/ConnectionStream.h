#pragma once
// One accepted connection of the stand-in store, plain or TLS, as the stream
// cpp-httplib reads requests from and writes answers to. It keeps a copy of
// the bytes read since the last mark, so the store can log each request's
// header lines as they arrived, and it can be dropped: from then on nothing
// more is sent. With a rate limit, what it sends is paced to that many bytes
// per second, as over a slow link.

#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <string>

namespace pricorne::devstore {

class ConnectionStream final : public httplib::Stream {
public:
    // bytesPerSecond: the most the connection sends per second; 0 for no limit.
    ConnectionStream(int fd, SSL* tls, long long bytesPerSecond = 0)
        : fd_(fd),
          tls_(tls),
          bytesPerSecond_(bytesPerSecond)
    { }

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
    // How much of a write goes out now under the rate limit.
    std::size_t PacedChunk(std::size_t wanted);
    // Waits until `sent` more bytes are due under the rate limit.
    void Pace(std::size_t sent);

    int fd_;
    SSL* tls_;
    std::string buffer_;
    std::size_t bufferPos_ = 0;
    std::string received_;
    bool dropped_ = false;
    long long bytesPerSecond_;
    // The rate limit's schedule: bytes sent since paceStart_.
    std::chrono::steady_clock::time_point paceStart_{};
    long long pacedBytes_ = 0;
};

}  // namespace pricorne::devstore
