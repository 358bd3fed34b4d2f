/*
 * Holds the table of media and keeps a project's choice of medium and UDF in the [Disc] section of
 * its medium file. The readers give a default when the file or the key is absent and throw Failure
 * on a value they don't know. The writers hand their entries to WriteProfileStrings in one call.
 */
#include "disc/Medium.h"

#include "menufile/ProfileFile.h"

#include <array>
#include <vector>

namespace disc {
namespace {

// Capacities are in sectors of 2048 bytes: the CD's 360,000 make 737,280,000 bytes. FactsOf falls
// back on the second row, so the DVD must stay there.
constexpr std::array<MediumFacts, 4> kMedia{{
    {Medium::Cd, L"cd", L"CD (700 MB)", 360'000},
    {Medium::Dvd, L"dvd", L"DVD (4.7 GB)", 2'295'104},
    {Medium::DvdDual, L"dvd-dl", L"DVD DL (8.5 GB)", 4'173'824},
    {Medium::BluRay, L"bd", L"BD (25 GB)", 12'219'392},
}};

constexpr std::wstring_view kSection = L"Disc";
constexpr std::wstring_view kKey = L"Medium";

std::wstring MediumFile(const Project& project) {
    return project.PathOf(kMediumFileName);
}

} // namespace

const MediumFacts& FactsOf(Medium medium) {
    for (const MediumFacts& facts : kMedia) {
        if (facts.medium == medium) {
            return facts;
        }
    }
    return kMedia[1];
}

// The match is exact, letter case included: "dvd" is found, "DVD" is not.
std::optional<Medium> MediumNamed(std::wstring_view name) {
    for (const MediumFacts& facts : kMedia) {
        if (name == facts.name) {
            return facts.medium;
        }
    }
    return std::nullopt;
}

Medium ReadProjectMedium(const Project& project) {
    const std::wstring file = MediumFile(project);
    const profile::ProfileFile profile = profile::ProfileFile::Load(file);
    if (!profile.Exists()) {
        return kDefaultMedium;
    }
    // Others keep their own sections in the file: only a medium named wrongly is an error.
    constexpr std::wstring_view kUnnamed{L"\0", 1};
    // The fallback is a single null character, so a missing key can be told from an empty value,
    // which goes on to the error below. Its length is given explicitly because a view made from
    // the bare literal would stop at the null and be empty.
    const std::wstring name = profile.ReadString(kSection, kKey, kUnnamed);
    if (name == kUnnamed) {
        return kDefaultMedium;
    }
    if (const std::optional<Medium> medium = MediumNamed(name)) {
        return *medium;
    }
    throw Failure(file + L" names no medium: [Disc] Medium= takes cd, dvd, dvd-dl or bd.");
}

void WriteProjectMedium(const Project& project, Medium medium) {
    profile::WriteProfileStrings(MediumFile(project),
                                 {{{std::wstring(kSection), std::wstring(kKey), FactsOf(medium).name}}});
}

namespace {

constexpr std::wstring_view kUdfKey = L"Udf";

} // namespace

bool ReadProjectUdf(const Project& project) {
    const std::wstring file = MediumFile(project);
    const profile::ProfileFile profile = profile::ProfileFile::Load(file);
    if (!profile.Exists()) {
        return false;
    }
    // A missing key reads as "no"; "Yes" or "1" is refused below.
    const std::wstring value = profile.ReadString(kSection, kUdfKey, L"no");
    if (value == L"yes" || value == L"no") {
        return value == L"yes";
    }
    throw Failure(file + L" holds \"" + value + L"\" for [Disc] Udf=, which takes yes or no.");
}

void WriteProjectUdf(const Project& project, bool udf) {
    const std::wstring file = MediumFile(project);
    std::vector<profile::ProfileEntry> entries{
        {std::wstring(kSection), std::wstring(kUdfKey), udf ? L"yes" : L"no"}};
    // A file that holds no medium yet gets the default, which reading it would otherwise refuse.
    if (profile::ProfileFile::Load(file).ReadString(kSection, kKey, L"").empty()) {
        // For a new file and `udf` true this writes Medium=dvd, then Udf=yes. A medium already
        // named is left alone, even a wrong one.
        entries.insert(entries.begin(),
                       {std::wstring(kSection), std::wstring(kKey), FactsOf(kDefaultMedium).name});
    }
    profile::WriteProfileStrings(file, entries);
}

} // namespace disc
