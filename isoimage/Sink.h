#pragma once
// The bytes of an image in order, gathered into chunks for the output; progress and the stop request
// at each chunk.
#include "isoimage/Writer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace isoimage {

// Raised inside the writer when the watch asks to stop; WriteImage turns it into its result.
struct StopSignal {};

class Sink {
public:
    Sink(ImageOutput& output, Watch* watch, std::uint64_t total);

    void Put(const std::byte* bytes, std::size_t count);
    void Zeros(std::uint64_t count);
    // Zeros up to the start of `sector`, which must not lie behind.
    void ZerosTo(std::uint64_t sector);
    // Zeros to the end of the sector being written.
    void EndSector();
    // Up to `most` bytes of `content` straight into the chunk; 0 at its end.
    std::size_t ReadFrom(Content& content, std::uint64_t most);

    std::uint64_t Position() const { return written_ + used_; }
    void Flush();

private:
    ImageOutput& output_;
    Watch* watch_;
    std::uint64_t total_;
    std::vector<std::byte> buffer_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
};

} // namespace isoimage
