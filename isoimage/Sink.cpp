/*
 * Gathers everything written into one buffer and hands it to the output whenever it is full. The
 * position counts the bytes handed over plus those still waiting, so sector arithmetic works at
 * any moment. The last part of the image stays in the buffer until Flush is called.
 */
#include "isoimage/Sink.h"

#include "isoimage/Limits.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace isoimage {
namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

} // namespace

Sink::Sink(ImageOutput& output, Watch* watch, std::uint64_t total)
    : output_(output), watch_(watch), total_(total),
      buffer_(static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, total))) {}

void Sink::Put(const std::byte* bytes, std::size_t count) {
    while (count > 0) {
        const std::size_t n = std::min(count, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes, n);
        used_ += n;
        bytes += n;
        count -= n;
        // Flushing as soon as the buffer is full leaves room for the next call, which copies or
        // reads without checking for it first.
        if (used_ == buffer_.size())
            Flush();
    }
}

void Sink::Zeros(std::uint64_t count) {
    while (count > 0) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer_.size() - used_));
        std::memset(buffer_.data() + used_, 0, n);
        used_ += n;
        count -= n;
        if (used_ == buffer_.size())
            Flush();
    }
}

void Sink::ZerosTo(std::uint64_t sector) {
    const std::uint64_t at = sector * kSectorBytes;
    if (at < Position())
        throw std::logic_error("isoimage::Sink: a sector was written twice");
    Zeros(at - Position());
}

void Sink::EndSector() {
    // At position 2100 this adds 1996 zeros; the outer remainder makes it 0, not a whole sector,
    // on a boundary.
    Zeros((kSectorBytes - Position() % kSectorBytes) % kSectorBytes);
}

std::size_t Sink::ReadFrom(Content& content, std::uint64_t most) {
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - used_, most));
    // The count is held to the room offered, so used_ cannot pass the end of the buffer whatever
    // Read returns.
    const std::size_t n = std::min(content.Read(buffer_.data() + used_, room), room);
    used_ += n;
    if (used_ == buffer_.size())
        Flush();
    return n;
}

void Sink::Flush() {
    if (used_ == 0)
        return;
    output_.Write(buffer_.data(), used_);
    written_ += used_;
    used_ = 0;
    // The counters are settled before the watch is asked, so a stop leaves the chunk counted as
    // written.
    if (watch_ != nullptr) {
        watch_->Progress(written_, total_);
        if (watch_->StopRequested())
            throw StopSignal{};
    }
}

} // namespace isoimage
