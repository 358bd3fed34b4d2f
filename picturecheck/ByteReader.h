#pragma once
// Little-endian reading of a picture file's bytes with bounds checks.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace picturecheck {

using ByteView = std::span<const std::uint8_t>;

// A read past the end gives 0 and clears `Ok`, so a run of reads can be checked once at its end.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : bytes_(bytes) {}
    std::uint8_t U8(std::size_t at) {
        if (!Has(at, 1)) {
            ok_ = false;
            return 0;
        }
        return bytes_[at];
    }
    std::uint16_t U16(std::size_t at) {
        if (!Has(at, 2)) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    std::uint32_t U32(std::size_t at) {
        if (!Has(at, 4)) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }
    std::int16_t I16(std::size_t at) { return static_cast<std::int16_t>(U16(at)); }
    std::int32_t I32(std::size_t at) { return static_cast<std::int32_t>(U32(at)); }
    float F32(std::size_t at) { return std::bit_cast<float>(U32(at)); }
    bool Has(std::size_t at, std::size_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    bool Ok() const { return ok_; }
    std::size_t Size() const { return bytes_.size(); }
    ByteView Bytes() const { return bytes_; }

private:
    ByteView bytes_;
    bool ok_ = true;
};

} // namespace picturecheck
