/*
 * Inflates one gzip member fed in pieces through zlib. Output is held in a chain of growing
 * blocks, or each run is passed to a sink, under a byte limit. The constructor opens the zlib
 * stream. Feed repeats inflate until the input or the room runs out or the member ends. TakeOutput
 * joins the blocks once and leaves the inflater Spent. Every fault goes through Release, which
 * drops all output and fixes the state, so later Feed calls do nothing.
 */
#include "support/GzipStreamInflater.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace pricorne {

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // zlib's flag for a gzip wrapper
constexpr std::size_t kFirstBlock = std::size_t{1} << 20;
constexpr std::size_t kLargestBlock = std::size_t{64} << 20;

}  // namespace

struct GzipStreamInflater::Stream {
    z_stream z{};
    bool open = false;
};

GzipStreamInflater::GzipStreamInflater(std::size_t inflateLimit, OutputSink sink)
    : stream_(std::make_unique<Stream>()),
      inflateLimit_(inflateLimit),
      sink_(std::move(sink))
{
    // A failed zlib setup leaves the inflater Failed from the start, and the destructor then skips
    // inflateEnd.
    stream_->open = inflateInit2(&stream_->z, kGzipWindowBits) == Z_OK;
    if (!stream_->open)
        Release(State::Failed);
}

GzipStreamInflater::~GzipStreamInflater()
{
    if (stream_->open)
        inflateEnd(&stream_->z);
}

void GzipStreamInflater::Release(State state)
{
    state_ = state;
    blocks_.clear();
    blocks_.shrink_to_fit();
    lastUsed_ = 0;
    produced_ = 0;
}

bool GzipStreamInflater::GrowOutput()
{
    // One byte of room beyond the limit: that byte is how a stream that
    // inflates too far is recognised.
    const std::size_t room = inflateLimit_ + 1 - produced_;
    if (room == 0)
        return false;
    // Blocks double from 1 MiB up to 64 MiB, cut to the room left: with a 3 MiB limit they are 1
    // MiB, 2 MiB, then 1 byte, and a byte written there fails the stream.
    const std::size_t size = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size() * 2, kLargestBlock);
    blocks_.emplace_back(std::min(size, room), '\0');
    lastUsed_ = 0;
    return true;
}

void GzipStreamInflater::Feed(std::string_view piece)
{
    z_stream& z = stream_->z;
    while (state_ == State::Inflating) {
        if ((blocks_.empty() || lastUsed_ == blocks_.back().size()) && !GrowOutput()) {
            Release(State::Failed);
            return;
        }
        std::string& block = blocks_.back();
        const uInt inSlice = static_cast<uInt>(std::min<std::size_t>(piece.size(), UINT_MAX));
        // zlib counts in uInt, so each pass takes at most UINT_MAX bytes each way, and the loop
        // takes the rest.
        const uInt outSlice = static_cast<uInt>(std::min<std::size_t>(block.size() - lastUsed_, UINT_MAX));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z.avail_in = inSlice;
        z.next_out = reinterpret_cast<Bytef*>(block.data() + lastUsed_);
        z.avail_out = outSlice;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t read = inSlice - z.avail_in;
        const std::size_t written = outSlice - z.avail_out;
        piece.remove_prefix(read);
        lastUsed_ += written;
        produced_ += written;
        // Z_BUF_ERROR only means no progress this pass, which the check below handles; any other
        // code besides Z_OK and Z_STREAM_END is a fault.
        if (produced_ > inflateLimit_ || (rc != Z_OK && rc != Z_BUF_ERROR && rc != Z_STREAM_END)) {
            Release(State::Failed);
            return;
        }
        if (sink_ && written > 0) {
            sink_(std::string_view(block).substr(lastUsed_ - written, written));
            // The sink has the bytes: the block takes the next ones.
            if (lastUsed_ == block.size())
                lastUsed_ = 0;
        }
        if (rc == Z_STREAM_END) {
            state_ = State::Complete;
            return;
        }
        // Output room left over means every byte given has been taken.
        if ((z.avail_out != 0 && piece.empty()) || (read == 0 && written == 0))
            return;
    }
}

std::string GzipStreamInflater::TakeOutput()
{
    std::string out;
    if (state_ == State::Complete && !sink_) {
        if (blocks_.size() == 1) {
            out = std::move(blocks_.front());
            out.resize(lastUsed_);
        } else {
            out.reserve(produced_);
            for (std::size_t i = 0; i < blocks_.size(); ++i) {
                out.append(blocks_[i], 0, i + 1 == blocks_.size() ? lastUsed_ : blocks_[i].size());
                // Each block is freed once copied, so the joined copy and the blocks together stay
                // near one content's size.
                std::string().swap(blocks_[i]);
            }
        }
    }
    Release(State::Spent);
    return out;
}

}  // namespace pricorne
