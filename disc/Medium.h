#pragma once
// The media a disc is made for, and the project's choice of one, kept in a file of its own beside the
// menu file (never in the menu file, whose keys stay as they are).
#include "disc/Project.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace disc {

enum class Medium { Cd, Dvd, DvdDual, BluRay };

inline constexpr Medium kDefaultMedium = Medium::Dvd;
inline constexpr std::uint64_t kSectorBytes = 2048;

struct MediumFacts {
    Medium medium;
    const wchar_t* name;  // as the command line takes it: "cd", "dvd", "dvd-dl", "bd"
    const wchar_t* title; // as people read it: "CD (700 MB)", "DVD (4.7 GB)", ...
    std::uint64_t sectors;
};

const MediumFacts& FactsOf(Medium medium);
std::optional<Medium> MediumNamed(std::wstring_view name);

// The name of the file beside the menu file that keeps the project's medium. It is the project's, not
// the disc's: an image leaves it out.
inline constexpr std::wstring_view kMediumFileName = L"Trellis.Disc";

// The project's medium; the default when the project has not chosen one (no file, or no [Disc] Medium=
// in it). Throws Failure naming the file when it cannot be read or its Medium= names no medium.
Medium ReadProjectMedium(const Project& project);
// Keeps `medium` as the project's choice, written all or nothing.
void WriteProjectMedium(const Project& project, Medium medium);

// Whether the project asks for a UDF tree in its disc image even when no file needs one ([Disc] Udf=yes
// in the same file); no when it has not chosen. Throws Failure naming the file when the value is neither.
bool ReadProjectUdf(const Project& project);
// Keeps the choice beside the medium, written all or nothing; the file's other keys stay.
void WriteProjectUdf(const Project& project, bool udf);

} // namespace disc
