#pragma once
// What a build of a project would leave in its folder, as a disc image takes it: the built folder as it
// is, with what the build replaces taken from the sources instead. Looks; changes nothing.
#include "disc/Project.h"
#include "disc/Sources.h"

#include <cstdint>
#include <string>
#include <vector>

namespace foldertree {
class ListingCache;
}

namespace disc {

struct DiscEntry {
    std::wstring path;   // on the disc: names joined by backslashes, without a leading one
    std::wstring source; // where it is now, spelt from the folder the user chose
    bool folder = false;
    std::uint64_t size = 0;
    int slot = 0;         // the slot whose folder holds it, or 0
    bool planned = false; // written by the build, not there yet
};

// A file or folder that cannot be on the disc beside another of the same name in another letter case, or
// a folder that could not be listed.
struct DiscTrouble {
    enum class Kind { CaseTwin, Unlisted };
    Kind kind;
    DiscEntry entry;
    std::wstring detail; // the twin's source path, or the platform's reason
};

struct DiscTree {
    std::vector<DiscEntry> entries; // each folder before what it holds
    std::vector<DiscTrouble> troubles;
};

// A name or path as the disc's readers compare them: letter case ignored.
std::wstring Folded(std::wstring_view text);

// Every file and folder of the disc a build of `sources`' project would make; the medium file is left out.
// With `cache`, the folders are listed through it.
DiscTree PlanDisc(const Project& project, const DiscSources& sources,
                  foldertree::ListingCache* cache = nullptr);

// Sectors of 2048 bytes an ISO 9660 image with a Joliet tree of `tree` takes, never fewer: the files
// rounded up to sectors, both trees' directories and path tables, the descriptors and the padding; with
// the UDF tree (when `udf` asks, or a file of 4 GiB or more needs it) its volume structures, file
// entries and file identifiers too.
std::uint64_t EstimateImageSectors(const DiscTree& tree, bool udf = false);

} // namespace disc
