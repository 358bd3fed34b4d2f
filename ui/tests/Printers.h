#pragma once
// Readable values in test failure messages.
#include "ui/Layout.h"

#include <ostream>

namespace ui {

inline void PrintTo(const Box& box, std::ostream* out) {
    *out << "{" << box.left << ", " << box.top << ", " << box.width << ", " << box.height << "}";
}

inline void PrintTo(const Extent& extent, std::ostream* out) {
    *out << extent.width << " x " << extent.height;
}

} // namespace ui
