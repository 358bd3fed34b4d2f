#pragma once
// The check before a disc is made: of a project, its sources, and the disc folder a build makes of them.
#include "disc/Medium.h"
#include "disc/Project.h"
#include "disc/Work.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace foldertree {
class ListingCache;
}

namespace disc {

enum class Severity { Error, Warning, Note };

// One broken rule: errors make a broken disc, warnings a disc that works but should be looked at; notes
// say what the image does about something (a UDF tree for a file of 4 GiB or more).
struct Finding {
    Severity severity;
    int slot = 0;      // 1 to 8, or 0 when it is no slot's
    std::wstring file; // the file or folder it is about, when there is one
    std::wstring line; // the whole log line, naming the slot, the file and the rule
};

struct CheckReport {
    std::vector<Finding> findings;
    bool HasErrors() const;
    // What the disc would hold: its files, and the image's sectors as estimated, against this medium.
    std::size_t files = 0;
    std::uint64_t sectors = 0;
    Medium medium = kDefaultMedium;
};

// Checks what a build of `project` would put on the disc, with the program files from `programFolder`
// (trailing backslash), against `medium`, its image with a UDF tree when the project asks for one or a
// file needs it. Reads; writes nothing. Each folder is listed once, through `cache` when given, so that a
// build's copy after the check need not list them again.
CheckReport CheckProject(const Project& project, const std::wstring& programFolder, Medium medium,
                         foldertree::ListingCache* cache = nullptr);

// One line of what the disc would hold and how much of the medium it fills:
// " # The disc holds 6 files, 502.0 KB, less than 0.1% of a DVD (4.7 GB)."
std::wstring SummaryLine(std::size_t files, std::uint64_t sectors, Medium medium);

// The report's lines, errors through Log::AddErrorLine.
void LogFindings(const CheckReport& report, Log& log);

} // namespace disc
