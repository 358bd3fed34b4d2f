/*
 * Writes a byte count with one decimal in KB, MB or GB, by whole-number division alone.
 */
#include "disc/SizeText.h"

namespace disc {

std::wstring SizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kKilobyte = 1024;
    constexpr std::uint64_t kMegabyte = kKilobyte * 1024;
    constexpr std::uint64_t kGigabyte = kMegabyte * 1024;
    const std::uint64_t unit = bytes < kMegabyte ? kKilobyte : bytes < kGigabyte ? kMegabyte : kGigabyte;
    const wchar_t* name = unit == kKilobyte ? L" KB" : unit == kMegabyte ? L" MB" : L" GB";
    // Whole units and remainder are scaled apart, since bytes * 10 could overflow. 1,048,575 bytes
    // give 1023 * 10 + 9 = 10239 tenths, shown as "1023.9 KB".
    const std::uint64_t tenths = bytes / unit * 10 + bytes % unit * 10 / unit;
    return std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10) + name;
}

} // namespace disc
