/*
 * Serves cpp-httplib one accepted socket, plain or through an OpenSSL session. A read fills a 16
 * KiB buffer from the socket or session and hands it out in pieces, copying each piece into
 * received_ until TakeReceived takes it. A write waits for the socket, is cut to a paced chunk,
 * and then sleeps until the rate schedule allows the bytes sent. Most waits poll with a 30 s
 * limit. WaitForRequest instead polls in 100 ms steps, so a cleared keepWaiting flag is seen soon.
 */
#include "ConnectionStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace pricorne::devstore {

namespace {

constexpr int kIoTimeoutMs = 30000;

// True when poll reports the wanted event, a hang-up or an error in time. In the last two cases,
// the following read or write returns the failure itself.
bool PollFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    const int result = ::poll(&entry, 1, timeoutMs);
    return result > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

// For any family other than IPv4 or IPv6, ip becomes empty and port is left as it was.
void AddressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

}  // namespace

// A TLS session can hold decrypted bytes that polling the socket cannot see, so SSL_pending is
// checked as well as the local buffer.
bool ConnectionStream::HasBufferedInput() const
{
    return bufferPos_ < buffer_.size() || (tls_ && SSL_pending(tls_) > 0);
}

bool ConnectionStream::is_readable() const { return HasBufferedInput() || PollFor(fd_, POLLIN, kIoTimeoutMs); }

bool ConnectionStream::is_writable() const { return !dropped_ && PollFor(fd_, POLLOUT, kIoTimeoutMs); }

ssize_t ConnectionStream::read(char* ptr, size_t size)
{
    if (bufferPos_ >= buffer_.size()) {
        // Returns -1 after 30 s without input.
        if (!HasBufferedInput() && !PollFor(fd_, POLLIN, kIoTimeoutMs))
            return -1;
        buffer_.resize(16384);
        bufferPos_ = 0;
        const int got = tls_ ? SSL_read(tls_, buffer_.data(), static_cast<int>(buffer_.size()))
                             : static_cast<int>(::recv(fd_, buffer_.data(), buffer_.size(), 0));
        if (got <= 0) {
            buffer_.clear();
            // A TLS close_notify, like a plain recv of 0, reads as end of stream (0). Other
            // failures return the raw non-positive value.
            return tls_ && SSL_get_error(tls_, got) == SSL_ERROR_ZERO_RETURN ? 0 : got;
        }
        buffer_.resize(static_cast<std::size_t>(got));
    }
    const std::size_t count = std::min(size, buffer_.size() - bufferPos_);
    std::copy_n(buffer_.data() + bufferPos_, count, ptr);
    // Every byte handed to httplib is also recorded, for TakeReceived.
    received_.append(ptr, count);
    bufferPos_ += count;
    return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size)
{
    // A dropped stream refuses every write with -1, so httplib stops sending.
    if (dropped_ || !PollFor(fd_, POLLOUT, kIoTimeoutMs))
        return -1;
    size = PacedChunk(size);
    ssize_t sent = -1;
    if (tls_) {
        // Capped so that the size fits SSL_write's int parameter.
        const int written = SSL_write(tls_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
        sent = written > 0 ? written : -1;
    } else {
        sent = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    }
    if (sent > 0)
        Pace(static_cast<std::size_t>(sent));
    return sent;
}

std::size_t ConnectionStream::PacedChunk(std::size_t wanted)
{
    if (bytesPerSecond_ <= 0)
        return wanted;
    // A connection that has been idle starts a fresh schedule, so a pause
    // between answers never turns into a burst above the limit.
    const auto now = std::chrono::steady_clock::now();
    // At 20000 B/s, a schedule with 5000 bytes sent ends 250 ms after paceStart_. A write after
    // that restarts the schedule from now.
    if (paceStart_ == std::chrono::steady_clock::time_point{} ||
        now > paceStart_ + std::chrono::microseconds(pacedBytes_ * 1000000 / bytesPerSecond_)) {
        paceStart_ = now;
        pacedBytes_ = 0;
    }
    // At most a twentieth of a second's worth at a time: the bytes flow
    // evenly instead of in one-second bursts.
    return std::min<std::size_t>(wanted, static_cast<std::size_t>(std::max<long long>(1, bytesPerSecond_ / 20)));
}

void ConnectionStream::Pace(std::size_t sent)
{
    if (bytesPerSecond_ <= 0)
        return;
    pacedBytes_ += static_cast<long long>(sent);
    // Sleeps until paceStart_ plus the time the bytes sent so far should take; 2000 bytes at 1000
    // B/s wait until 2 s after the start.
    std::this_thread::sleep_until(paceStart_ + std::chrono::microseconds(pacedBytes_ * 1000000 / bytesPerSecond_));
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // On failure, ip and port are left untouched.
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        AddressOf(address, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        AddressOf(address, ip, port);
}

bool ConnectionStream::WaitForRequest(int idleSeconds, const std::atomic<bool>& keepWaiting) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(idleSeconds);
    // With idleSeconds 0 or less, the deadline has already passed, so the call returns false at
    // once.
    while (keepWaiting && std::chrono::steady_clock::now() < deadline) {
        if (HasBufferedInput() || PollFor(fd_, POLLIN, 100))
            return true;
    }
    return false;
}

std::string ConnectionStream::TakeReceived()
{
    std::string taken;
    // The swap leaves received_ empty, so the next call returns only newer bytes.
    taken.swap(received_);
    return taken;
}

}  // namespace pricorne::devstore
