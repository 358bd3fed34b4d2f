#pragma once
// What an ISO 9660 image with a Joliet tree can hold, so that a check can name a problem before anything
// is written. The writer refuses the same things.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace isoimage {

// Folder levels, the root being the first: a folder of the eighth level may hold files, no folders.
inline constexpr int kMaxDepth = 8;
// The names of a path below the root, joined by one separator each, in UTF-16 units.
inline constexpr std::size_t kMaxPathUnits = 255;
// A Joliet name, in UTF-16 units (a surrogate pair counts two).
inline constexpr std::size_t kMaxJolietNameUnits = 64;
// One extent per file: its size must fit 32 bits.
inline constexpr std::uint64_t kMaxFileBytes = 0xFFFFFFFFull;
inline constexpr std::uint32_t kSectorBytes = 2048;

// Besides the control characters U+0000 to U+001F.
inline constexpr std::u16string_view kForbiddenJolietCharacters = u"*/:;?\\";

enum class NameProblem { None, Empty, TooLong, ForbiddenCharacter, DotName };

struct NameCheck {
    NameProblem problem = NameProblem::None;
    char16_t character = 0; // the first forbidden one
};

// Whether `name` can be a Joliet file or folder name as it stands.
NameCheck CheckJolietName(std::u16string_view name);

} // namespace isoimage
