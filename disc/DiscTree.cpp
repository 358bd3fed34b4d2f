#include "disc/DiscTree.h"

#include "base/PathText.h"
#include "disc/Medium.h"
#include "foldertree/Lists.h"
#include "foldertree/LongPath.h"
#include "foldertree/PlatformFailure.h"
#include "isoimage/Limits.h"

#include <windows.h>

#include <map>

namespace disc {
namespace {

std::wstring Joined(std::wstring_view folder, std::wstring_view name) {
    return folder.empty() ? std::wstring(name) : std::wstring(folder) + L"\\" + std::wstring(name);
}

// The disc as it takes shape: entries by their folded path, so that a copy replaces an entry of the same
// name in another case, as it does on the file system.
class Plan {
public:
    explicit Plan(foldertree::ListingCache* cache) : cache_(cache) {}

    void Remove(const std::wstring& path) {
        const std::wstring key = Folded(path);
        entries_.erase(key);
        const std::wstring below = key + L"\\";
        for (auto it = entries_.lower_bound(below); it != entries_.end() && it->first.starts_with(below);) {
            it = entries_.erase(it);
        }
    }

    void AddFile(const std::wstring& source, const std::wstring& path) {
        entries_[Folded(path)] =
            DiscEntry{path, source, false, FileSize(foldertree::PlatformPath(source)), 0};
    }

    void AddPlanned(const std::wstring& source, const std::wstring& path) {
        entries_[Folded(path)] = DiscEntry{path, source, false, 0, 0, true};
    }

    void AddFolder(const std::wstring& source, const std::wstring& path) {
        if (!path.empty()) {
            entries_[Folded(path)] = DiscEntry{path, source, true, 0, 0};
        }
    }

    // `source` (a folder, trailing backslash or not) and all it holds as the tree copy lists it, at `path`.
    void AddTree(const std::wstring& source, const std::wstring& path) {
        AddFolder(source, path);
        foldertree::FolderListing listing;
        const std::uint32_t error = foldertree::ReadFolder(foldertree::PlatformPath(source), listing, cache_);
        if (error != 0) {
            troubles_.push_back({DiscTrouble::Kind::Unlisted, DiscEntry{path, source, true, 0, 0},
                                 foldertree::PlatformFailure(error).Text()});
            return;
        }
        const std::wstring folder = pathtext::WithTrailingBackslash(source);
        std::map<std::wstring, std::wstring> seen; // folded name, source
        const auto place = [&](const std::wstring& name, bool isFolder, std::uint64_t size) {
            const std::wstring entrySource = folder + name;
            std::wstring key = Folded(Joined(path, name));
            if (const auto [twin, added] = seen.emplace(Folded(name), entrySource); !added) {
                troubles_.push_back({DiscTrouble::Kind::CaseTwin,
                                     DiscEntry{Joined(path, name), entrySource, isFolder, size, 0},
                                     twin->second});
                // Kept apart, so that both still count.
                key += L"\\\uFFFF" + std::to_wstring(seen.size());
            }
            if (isFolder) {
                AddTree(entrySource, Joined(path, name));
            } else {
                entries_[key] = DiscEntry{Joined(path, name), entrySource, false, size, 0};
            }
        };
        for (const foldertree::ListedFile& file : listing.files) {
            place(file.name, false, file.size);
        }
        for (const std::wstring& name : listing.subfolders) {
            place(name, true, 0);
        }
    }

    DiscTree Take() {
        DiscTree tree;
        for (auto& [key, entry] : entries_) {
            tree.entries.push_back(std::move(entry));
        }
        tree.troubles = std::move(troubles_);
        return tree;
    }

private:
    foldertree::ListingCache* cache_;
    std::map<std::wstring, DiscEntry> entries_;
    std::vector<DiscTrouble> troubles_;
};

} // namespace

std::wstring Folded(std::wstring_view text) {
    std::wstring folded(text);
    if (!folded.empty()) {
        CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    }
    return folded;
}

DiscTree PlanDisc(const Project& project, const DiscSources& sources, foldertree::ListingCache* cache) {
    Plan plan(cache);
    if (FolderExists(project.folder)) {
        plan.AddTree(project.folder, L"");
        plan.Remove(std::wstring(kMediumFileName));
    }
    // The menu file the build writes first, when a check runs before any save.
    if (!FileExists(project.MenuFile())) {
        plan.AddPlanned(project.MenuFile(), std::wstring(menufile::kMenuFileName));
    }
    if (FolderExists(sources.ProgramFile(L"Wiz"))) {
        plan.Remove(L"Wiz");
        plan.AddTree(sources.ProgramFile(L"Wiz"), L"Wiz");
    }
    const std::wstring& logo = project.menu.logoPath;
    if (!logo.empty() && FileExists(logo)) {
        plan.AddFolder(project.PathOf(L"InstDemo"), L"InstDemo");
        plan.AddFile(logo, L"InstDemo\\" + pathtext::FileNamePart(logo));
    }
    for (const wchar_t* name : {L"installer.exe", L"Autorun.inf"}) {
        if (FileExists(sources.ProgramFile(name))) {
            plan.AddFile(sources.ProgramFile(name), name);
        }
    }
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::wstring folder = L"Inst0" + std::to_wstring(slot);
        if (sources.EmptiesSlot(slot)) {
            plan.Remove(folder);
        }
        if (sources.CopiesSlot(slot)) {
            plan.AddTree(sources.SourceOf(slot), folder);
        }
    }

    DiscTree tree = plan.Take();
    const auto slotOf = [](const std::wstring& path) {
        const std::wstring folded = Folded(path.substr(0, 7));
        const bool slotFolder = folded.size() >= 6 && folded.starts_with(L"INST0") && folded[5] >= L'1' &&
                                folded[5] < L'1' + kSlotCount && (folded.size() == 6 || folded[6] == L'\\');
        return slotFolder ? folded[5] - L'0' : 0;
    };
    for (DiscEntry& entry : tree.entries) {
        entry.slot = slotOf(entry.path);
    }
    for (DiscTrouble& trouble : tree.troubles) {
        trouble.entry.slot = slotOf(trouble.entry.path);
    }
    return tree;
}

namespace {

// Bytes of the directory records a directory holds, packed as the format packs them: a record never
// crosses a sector boundary.
class DirectoryExtent {
public:
    void Add(std::uint64_t recordBytes) {
        if (used_ + recordBytes > kSectorBytes) {
            ++sectors_;
            used_ = 0;
        }
        used_ += recordBytes;
    }
    std::uint64_t Sectors() const { return sectors_ + (used_ != 0 ? 1 : 0); }

private:
    std::uint64_t sectors_ = 0;
    std::uint64_t used_ = 0;
};

std::uint64_t Even(std::uint64_t bytes) {
    return bytes + (bytes & 1);
}

std::uint64_t SectorsFor(std::uint64_t bytes) {
    return (bytes + kSectorBytes - 1) / kSectorBytes;
}

// A directory record: 33 bytes and the identifier, padded to even. The ISO 9660 tree's names are at most
// "NAME0000.EXT;1"; the Joliet tree's are the user's, two bytes a unit.
constexpr std::uint64_t kIsoRecordBytes = 33 + 14 + 1;
std::uint64_t JolietRecordBytes(std::size_t units) {
    return Even(33 + 2 * units);
}

// The system area (16 sectors), the primary and Joliet descriptors, the terminator and one to spare,
// and the padding after the files.
constexpr std::uint64_t kFixedSectors = 16 + 3 + 1 + 150;
// With UDF: everything up to the partition after the first anchor (sector 257), the file set
// descriptor and its terminator, and the last anchor.
constexpr std::uint64_t kUdfFixedSectors = 257 - (16 + 3) + 2 + 1;

// A UDF file identifier: 38 bytes, the name (one byte of compression id, at most two a unit), to a
// multiple of 4.
std::uint64_t UdfIdentifierBytes(std::size_t units) {
    return (38 + 1 + 2 * units + 3) / 4 * 4;
}

// The directory records a file takes in each ISO 9660 tree: one per extent.
std::uint64_t IsoExtents(const DiscEntry& entry) {
    if (!isoimage::NeedsUdf(entry.size)) {
        return 1;
    }
    return (entry.size + isoimage::kIsoExtentBytes - 1) / isoimage::kIsoExtentBytes;
}
// Each tree has its path table in both byte orders, and may keep a second copy of each.
constexpr std::uint64_t kPathTablesPerTree = 4;

} // namespace

std::uint64_t EstimateImageSectors(const DiscTree& tree, bool udf) {
    struct Directory {
        DirectoryExtent iso;
        DirectoryExtent joliet;
        std::size_t nameUnits = 1;       // the root's identifier is one byte
        std::uint64_t udfBytes = 38 + 2; // the parent's file identifier
    };
    for (const DiscEntry& entry : tree.entries) {
        udf = udf || (!entry.folder && isoimage::NeedsUdf(entry.size));
    }
    std::map<std::wstring, Directory> directories; // by folded path; the root is ""
    const auto self = [](Directory& directory) {
        // "." and "..", 34 bytes each in both trees.
        for (int i = 0; i < 2; ++i) {
            directory.iso.Add(34);
            directory.joliet.Add(34);
        }
    };
    self(directories[L""]);
    std::uint64_t sectors = kFixedSectors;
    for (const DiscEntry& entry : tree.entries) {
        const pathtext::PathParts parts = pathtext::Split(entry.path);
        const std::wstring parent = Folded(std::wstring(parts.parent));
        const std::size_t nameUnits = parts.name.size();
        Directory& holder = directories[parent];
        for (std::uint64_t extent = entry.folder ? 1 : IsoExtents(entry); extent > 0; --extent) {
            holder.iso.Add(kIsoRecordBytes);
            holder.joliet.Add(JolietRecordBytes(nameUnits));
        }
        holder.udfBytes += UdfIdentifierBytes(nameUnits);
        if (udf) {
            ++sectors; // the entry's file entry
        }
        if (entry.folder) {
            Directory& own = directories[Folded(entry.path)];
            own.nameUnits = nameUnits;
            self(own);
        } else {
            sectors += SectorsFor(entry.size);
        }
    }
    std::uint64_t isoTable = 0;
    std::uint64_t jolietTable = 0;
    if (udf) {
        sectors += kUdfFixedSectors + 1; // and the root's file entry
    }
    for (const auto& [path, directory] : directories) {
        sectors += directory.iso.Sectors() + directory.joliet.Sectors();
        if (udf) {
            sectors += SectorsFor(directory.udfBytes);
        }
        isoTable += 8 + 8 + 1;
        jolietTable += Even(8 + 2 * directory.nameUnits);
    }
    return sectors + kPathTablesPerTree * (SectorsFor(isoTable) + SectorsFor(jolietTable));
}

} // namespace disc
