#pragma once
// Inflates a gzip answer body while it arrives, keeping its bytes as well
// (the caller may store them). On a slow link the body is inflated piece by
// piece as it comes, so the content is ready soon after the last byte; on a
// fast one the whole body is there before inflating it piece by piece would
// pay off, and it is inflated at the end in one go, which is faster. Which
// way is taken changes nothing in the result: GzipCodec::DecompressBytes's
// contract holds for both. A content sink takes the content inflated as the
// body arrives while it arrives, so that its reader keeps pace with the link.

#include "support/GzipCodec.h"
#include "support/GzipStreamInflater.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pricorne {

class GzipBodyInflater {
public:
    using Clock = std::chrono::steady_clock;

    // How long a body may take to arrive before it is inflated as it comes.
    static constexpr std::chrono::milliseconds kStreamAfter{100};

    using ContentSink = GzipStreamInflater::OutputSink;

    // `codec` must outlive this object. streamAfter 0 inflates every piece
    // as it comes; Clock::duration::max() only ever inflates at the end.
    // With a sink, content inflated as the body arrives goes to the sink
    // instead of being kept (see Finish).
    explicit GzipBodyInflater(
        const GzipCodec& codec, Clock::duration streamAfter = kStreamAfter, ContentSink sink = {});

    // The next piece of the body. False once the body is known not to give
    // its content (corrupt, or inflating past the codec's limit): the rest
    // of it need not come.
    bool Receive(std::string_view piece);

    // The body's bytes as received so far.
    const std::string& Body() const { return body_; }
    // Hands the body's bytes over, leaving none here; after Finish.
    std::string TakeBody() { return std::move(body_); }
    // True when the body has been inflated while it arrived.
    bool Streamed() const { return streamer_ != nullptr; }

    // The inflated content of the body's first gzip member, or empty bytes
    // (see GzipCodec::DecompressBytes). Call once, after the last piece.
    // When the body was inflated into the sink as it arrived, the answer is
    // empty bytes, and ContentInSink() tells whether the sink got the whole
    // content, not empty (if not, what it got is to be dropped).
    std::string Finish();
    bool ContentInSink() const { return contentInSink_; }

private:
    const GzipCodec& codec_;
    Clock::duration streamAfter_;
    std::optional<Clock::time_point> firstPiece_;
    std::string body_;
    std::unique_ptr<GzipStreamInflater> streamer_;
    ContentSink sink_;
    bool contentInSink_ = false;
};

}  // namespace pricorne
