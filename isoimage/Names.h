#pragma once
// The names of the ISO 9660 tree, made from the Joliet names for readers that know only 8.3 names, and
// the volume labels of both trees.
#include <string>
#include <string_view>
#include <vector>

namespace isoimage {

struct NameToShorten {
    std::u16string_view name;
    bool folder = false;
};

// An ISO 9660 level 1 name: a folder's is 1 to 8 d-characters (A-Z 0-9 _); a file's has a stem of 1 to
// 8 and, after a dot, an extension of up to 3 (the dot only when there is one). The ";1" of files is
// the writer's.
struct ShortName {
    std::string stem;
    std::string extension;
    std::string Text() const;
};

// The short names of the entries of one folder, at the same positions: legal and unique within the
// folder. A name that is already a legal short name but for its letter case keeps it unless another
// such name took it first; the others are mapped, and numbered at the end of the stem when taken.
// Depends only on the set of names, not on their order.
std::vector<ShortName> ShortNames(const std::vector<NameToShorten>& names);

bool IsShortNameCharacter(char c);

struct VolumeLabels {
    std::string primary;   // up to 32 d-characters
    std::u16string joliet; // up to 16 UTF-16 units, a surrogate pair never cut
};

inline constexpr std::size_t kMaxPrimaryLabel = 32;
inline constexpr std::size_t kMaxJolietLabelUnits = 16;
inline constexpr std::string_view kFallbackLabel = "DISC";

// The labels for a disc titled `title`: shortened and made legal; "DISC" where nothing is left.
VolumeLabels LabelsFor(std::u16string_view title);

} // namespace isoimage
