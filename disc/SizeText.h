#pragma once
// A size as the logs and windows show it to people: true to a tenth, never rounded up to the next unit.
#include <cstdint>
#include <string>

namespace disc {

// "502.0 KB" below a megabyte, "12.0 MB" below a gigabyte, "4.3 GB" above (units of 1024, as the system
// shows file sizes), rounded down to a tenth.
std::wstring SizeText(std::uint64_t bytes);

} // namespace disc
