#include "disc/SizeText.h"

#include <cstdio>

namespace disc {

std::wstring SizeText(std::uint64_t bytes) {
    if (bytes < 1024) {
        return std::to_wstring(bytes) + (bytes == 1 ? L" byte" : L" bytes");
    }
    constexpr const wchar_t* kUnits[] = {L"KB", L"MB", L"GB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // 1023.96 KB shows as 1.0 MB, not as "1024.0 KB".
    while (unit + 1 < std::size(kUnits) && value >= 1023.95) {
        value /= 1024.0;
        ++unit;
    }
    wchar_t text[32];
    std::swprintf(text, 32, L"%.1f %ls", value, kUnits[unit]);
    return text;
}

} // namespace disc
