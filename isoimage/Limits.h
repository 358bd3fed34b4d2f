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
inline constexpr std::uint32_t kSectorBytes = 2048;
// A file up to this size is one extent in the ISO 9660 trees; from 4 GiB on it is several of
// kIsoExtentBytes (the last shorter), and the image carries a UDF tree for it.
inline constexpr std::uint64_t kMaxExtentBytes = 0xFFFFFFFFull;
inline constexpr std::uint64_t kIsoExtentBytes = 0xFFFFF800ull;
// A UDF extent is shorter than 2^30 bytes, and a file's extents fit its one file entry sector.
inline constexpr std::uint64_t kUdfExtentBytes = 0x3FFFF800ull;
inline constexpr std::uint64_t kMaxUdfExtents = (kSectorBytes - 176) / 8;
inline constexpr std::uint64_t kMaxFileBytes = kMaxUdfExtents * kUdfExtentBytes;

// Besides the control characters U+0000 to U+001F.
inline constexpr std::u16string_view kForbiddenJolietCharacters = u"*/:;?\\";

enum class NameProblem { None, Empty, TooLong, ForbiddenCharacter, DotName, LoneSurrogate };

struct NameCheck {
    NameProblem problem = NameProblem::None;
    char16_t character = 0; // the first forbidden one, or the lone surrogate
};

// Whether `name` can be a Joliet file or folder name as it stands.
NameCheck CheckJolietName(std::u16string_view name);

// Whether `name` holds a character beyond U+FFFF (a surrogate pair), which Windows shows in a Joliet
// tree but readers that take Joliet as UCS-2 do not.
bool BeyondBasicPlane(std::u16string_view name);

// Whether a file of `bytes` needs several extents in the ISO 9660 trees, and so a UDF tree.
inline constexpr bool NeedsUdf(std::uint64_t bytes) {
    return bytes > kMaxExtentBytes;
}

} // namespace isoimage
