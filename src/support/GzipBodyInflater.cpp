/*
 * Receive keeps every piece in the body; once the pieces have spanned streamAfter_ since the
 * first, it builds a stream inflater, feeds it the body so far, then feeds each later piece.
 * Finish inflates the kept body in one go when no streamer exists.
 */
#include "support/GzipBodyInflater.h"

namespace pricorne {

GzipBodyInflater::GzipBodyInflater(const GzipCodec& codec, Clock::duration streamAfter, ContentSink sink)
    : codec_(codec),
      streamAfter_(streamAfter),
      sink_(std::move(sink))
{ }

bool GzipBodyInflater::Receive(std::string_view piece)
{
    if (streamer_) {
        if (streamer_->Failed())
            return false;
        body_.append(piece);
        streamer_->Feed(piece);
        return !streamer_->Failed();
    }
    body_.append(piece);
    const Clock::time_point now = Clock::now();
    if (!firstPiece_)
        firstPiece_ = now;
    // With streamAfter_ 0 the first piece already meets this, so every piece streams.
    if (now - *firstPiece_ >= streamAfter_) {
        // The link is slow: catch up with what came so far, then keep pace.
        streamer_ = std::make_unique<GzipStreamInflater>(codec_.InflateLimit(), sink_);
        streamer_->Feed(body_);
        return !streamer_->Failed();
    }
    return true;
}

std::string GzipBodyInflater::Finish()
{
    if (!streamer_)
        return codec_.DecompressBytes(body_);
    // Only a sink that got a complete, non-empty stream counts as holding the content.
    contentInSink_ = sink_ && streamer_->Complete() && streamer_->Produced() > 0;
    return streamer_->TakeOutput();
}

}  // namespace pricorne
