#pragma once
// The byte orders and dates of the image's records, shared by its ISO 9660 and UDF parts.
#include "isoimage/Tree.h"

#include <cstddef>
#include <cstdint>

namespace isoimage::bytes {

inline void Le16(std::byte* at, std::uint16_t v) {
    at[0] = std::byte(v & 0xFF);
    at[1] = std::byte(v >> 8);
}
inline void Be16(std::byte* at, std::uint16_t v) {
    at[0] = std::byte(v >> 8);
    at[1] = std::byte(v & 0xFF);
}
inline void Le32(std::byte* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = std::byte((v >> (8 * i)) & 0xFF);
}
inline void Be32(std::byte* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = std::byte((v >> (8 * (3 - i))) & 0xFF);
}
inline void Le64(std::byte* at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        at[i] = std::byte((v >> (8 * i)) & 0xFF);
}
// Both byte orders, little-endian first (ECMA-119 7.2.3 and 7.3.3).
inline void Both16(std::byte* at, std::uint16_t v) {
    Le16(at, v);
    Be16(at + 2, v);
}
inline void Both32(std::byte* at, std::uint32_t v) {
    Le32(at, v);
    Be32(at + 4, v);
}

struct Civil {
    std::int64_t year;
    int month, day, hour, minute, second;
};

// The UTC date and time of `t`, proleptic Gregorian.
Civil CivilOf(Timestamp t);

// The date, or the first or last moment of the years a field can hold.
Civil CivilWithin(Timestamp t, std::int64_t firstYear, std::int64_t lastYear);

// The years a directory record's date holds; the UDF tree's dates are kept the same.
inline constexpr std::int64_t kFirstRecordYear = 1900;
inline constexpr std::int64_t kLastRecordYear = 2155;

} // namespace isoimage::bytes
