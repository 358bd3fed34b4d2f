#pragma once
// Sizes as people read them, the same in every line that shows one.
#include <cstdint>
#include <string>

namespace disc {

// "512 bytes" below a kilobyte, else one decimal of the largest unit of 1024 that keeps the number at 1 or
// more, rounded: "502.0 KB", "351.6 MB", "4.4 GB".
std::wstring SizeText(std::uint64_t bytes);

} // namespace disc
