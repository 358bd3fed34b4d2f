#pragma once
// A failed platform call as the user sees it: the platform's own text for the error code.
#include "base/Failure.h"

#include <cstdint>

namespace foldertree {

Failure PlatformFailure(std::uint32_t errorCode);

} // namespace foldertree
