#pragma once
// Inflates one gzip member piece by piece, as its bytes arrive, so that the
// inflated content is ready soon after the last byte. Keeps the contract of
// GzipCodec::DecompressBytes: only a first member that reaches its end, its
// checksum and length checked, gives its content; a stream cut short or
// corrupt, or output past the limit, gives nothing. Bytes after the first
// member are ignored.
//
// Without a sink, the output is kept in blocks of growing size, so that a stream inflating
// towards the limit never holds more than the limit (no doubling of one
// buffer past it); the blocks are joined once, at the end.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pricorne {

class GzipStreamInflater {
public:
    // Takes each run of output as it is inflated.
    using OutputSink = std::function<void(std::string_view)>;

    // With a sink, the output goes to it as it is inflated and is not kept:
    // TakeOutput then gives empty bytes, and Complete() tells whether the
    // sink got the whole content (after Failed, what it got is to be dropped).
    explicit GzipStreamInflater(std::size_t inflateLimit, OutputSink sink = {});
    ~GzipStreamInflater();
    GzipStreamInflater(const GzipStreamInflater&) = delete;
    GzipStreamInflater& operator=(const GzipStreamInflater&) = delete;

    // Inflates the next bytes of the stream. After the end of the member or
    // a fault, further bytes change nothing.
    void Feed(std::string_view piece);

    // True once the first member has reached its end, checksum and length
    // checked.
    bool Complete() const { return state_ == State::Complete; }
    // True once the stream has proved corrupt or too large.
    bool Failed() const { return state_ == State::Failed; }
    // The bytes inflated so far.
    std::size_t Produced() const { return produced_; }

    // The whole inflated content when Complete, else empty bytes. The
    // inflater is spent afterwards.
    std::string TakeOutput();

private:
    enum class State { Inflating, Complete, Failed, Spent };

    // Makes room for more output; false when the limit is reached.
    bool GrowOutput();
    // Drops the output and moves to `state`.
    void Release(State state);

    struct Stream;
    std::unique_ptr<Stream> stream_;
    std::size_t inflateLimit_;
    OutputSink sink_;
    State state_ = State::Inflating;
    std::vector<std::string> blocks_;  // all full but the last
    std::size_t lastUsed_ = 0;  // bytes written into the last block
    std::size_t produced_ = 0;
};

}  // namespace pricorne
