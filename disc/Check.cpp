/*
 * Judges a project before its disc is made and returns every objection as a ready log line,
 * writing nothing to disk. CheckProject first looks at the menu's slots, logo, start values and
 * disc icon, then has PlanDisc lay out the disc as entries, and checks each entry and the total
 * size against the medium. Findings gathers the lines in that order. One listing cache serves both
 * the plan and CurrentCopies, which spares opening sources whose copy is already up to date. A
 * broken rule does not end the check, so one run reports the problems of all stages together.
 */
#include "disc/Check.h"

#include "base/PathText.h"
#include "disc/DiscAutorun.h"
#include "disc/DiscTree.h"
#include "disc/SizeText.h"
#include "disc/Sources.h"
#include "foldertree/Lists.h"
#include "foldertree/LongPath.h"
#include "foldertree/PlatformFailure.h"
#include "isoimage/Limits.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace disc {
namespace {

// Collects findings as log lines: " # Error: Slot 2: the action file ... is missing.".
class Findings {
public:
    // With slot 0 the rule opens the sentence, so its first letter is raised by plain arithmetic:
    // "the logo x is missing." becomes "The logo x is missing." This works only for a rule that is
    // not empty and starts with a letter from a to z; any other first character would come out as
    // a different one.
    void Add(Severity severity, int slot, const std::wstring& file, const std::wstring& rule) {
        std::wstring line = severity == Severity::Error     ? L" # Error: "
                            : severity == Severity::Warning ? L" # Warning: "
                                                            : L" # Note: ";
        if (slot != 0) {
            line += L"Slot " + std::to_wstring(slot) + L": " + rule;
        } else {
            // Rules start in lower case, to follow a slot's name.
            line += static_cast<wchar_t>(rule.front() - L'a' + L'A') + rule.substr(1);
        }
        report_.findings.push_back({severity, slot, file, std::move(line)});
    }
    // A rule whose text names its slot itself.
    void AddWhole(Severity severity, int slot, const std::wstring& file, const std::wstring& text) {
        // The text is taken as it stands, with neither slot prefix nor capital added; the slot
        // number is still stored for whoever reads the finding.
        report_.findings.push_back(
            {severity, slot, file, (severity == Severity::Error ? L" # Error: " : L" # Warning: ") + text});
    }
    // Moves the findings out, so it is called once, after the last Add.
    CheckReport Take() { return std::move(report_); }

private:
    CheckReport report_;
};

// Counts the names in a disc path, not the root: "InstDemo\logo.bmp" has one backslash and gives
// 2, "Wiz" gives 1.
std::size_t Levels(const std::wstring& path) {
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), L'\\')) + 1;
}

std::wstring_view NameOf(const std::wstring& path) {
    return pathtext::Split(path).name;
}

std::wstring WhatIs(const DiscEntry& entry) {
    return (entry.folder ? L"the folder " : L"the file ") + entry.source;
}

// Why the file cannot be read, or nothing when it can.
std::wstring ReadRefusal(const std::wstring& file) {
    // Opening the file is the test; no byte is read. All three share modes are granted so that a
    // file another program has open for writing or deleting is not refused on account of this
    // handle. It is still refused when the other program itself denies reading.
    const HANDLE handle = CreateFileW(foldertree::PlatformPath(file).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return foldertree::PlatformFailure(GetLastError()).Text();
    }
    CloseHandle(handle);
    return {};
}

// Whether the disc already holds a file as a build would copy it from elsewhere (its size, last-write time
// and read-only mark equal the source's): the build then leaves it and never reads the source, so the
// source's readability does not matter. Each folder is listed once, instead of every file being opened.
class CurrentCopies {
public:
    // Keeps references only: the project and the cache must outlive this object.
    CurrentCopies(const Project& project, foldertree::ListingCache& cache)
        : project_(project), cache_(cache) {}

    // A false answer costs no more than opening the source in ReadRefusal, so every doubtful case
    // (no copy, an unlisted folder, a link) answers false.
    bool Holds(const DiscEntry& entry) {
        const std::wstring copy = foldertree::PlatformPath(project_.PathOf(entry.path));
        const std::wstring source = foldertree::PlatformPath(entry.source);
        if (foldertree::IsWithin(copy, source)) {
            return false; // on the disc as it is: the image reads this very file
        }
        const foldertree::ListedFile* made = Find(copy);
        if (made == nullptr) {
            return false; // a first build: the source's folder need not be listed again
        }
        // `made` stays valid although this second Find may add a folder: std::map does not move
        // its elements on insertion.
        const foldertree::ListedFile* from = Find(source);
        return from != nullptr && !made->link && !from->link && made->size == from->size &&
               made->lastWrite == from->lastWrite &&
               (made->attributes & FILE_ATTRIBUTE_READONLY) == (from->attributes & FILE_ATTRIBUTE_READONLY);
    }

private:
    const foldertree::ListedFile* Find(const std::wstring& path) {
        const pathtext::PathParts parts = pathtext::Split(path);
        const std::wstring folder(parts.parent);
        // The empty map is entered before the folder is read, so a folder that cannot be listed,
        // such as a slot folder before the first build, is remembered as empty and not tried again
        // for each of its files.
        auto [files, added] = folders_.try_emplace(Folded(folder));
        if (added) {
            foldertree::FolderListing listing;
            if (foldertree::ReadFolder(folder, listing, &cache_) == 0) {
                for (foldertree::ListedFile& file : listing.files) {
                    // The key is copied from the name before the move empties the file, since a
                    // pair builds its first member first.
                    files->second.emplace(file.name, std::move(file));
                }
            }
        }
        // Folders are found regardless of letter case, file names only in their exact case. A copy
        // whose name differs in case thus counts as not held, and the source is opened instead.
        const auto found = files->second.find(std::wstring(parts.name));
        return found != files->second.end() ? &found->second : nullptr;
    }

    const Project& project_;
    foldertree::ListingCache& cache_;
    std::map<std::wstring, std::map<std::wstring, foldertree::ListedFile>> folders_;
};

// Hidden slots and slots without an action file are passed over. An empty caption does not end a
// slot's check; a missing action file does.
void CheckSlots(const Project& project, Findings& findings) {
    std::wstring shownBefore[kSlotCount];
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const menufile::MenuSlot& entry = project.menu.slots[static_cast<std::size_t>(slot - 1)];
        if (!entry.visible || entry.actionPath.empty()) {
            continue;
        }
        if (entry.caption.empty()) {
            findings.Add(Severity::Warning, slot, L"",
                         L"the caption is empty, so the menu does not show the slot.");
        }
        if (!FileExists(entry.actionPath)) {
            findings.Add(Severity::Error, slot, entry.actionPath,
                         L"the action file " + entry.actionPath + L" is missing.");
            // Leaves shownBefore empty for this slot, so two slots naming the same missing file
            // get an error each and no warning about opening the same file.
            continue;
        }
        const std::wstring file = foldertree::PlatformPath(entry.actionPath);
        for (int other = 1; other < slot; ++other) {
            const std::wstring& otherFile = shownBefore[other - 1];
            if (!otherFile.empty() &&
                CompareStringOrdinal(file.c_str(), -1, otherFile.c_str(), -1, TRUE) == CSTR_EQUAL) {
                findings.Add(Severity::Warning, slot, entry.actionPath,
                             L"opens " + entry.actionPath + L", as slot " + std::to_wstring(other) +
                                 L" does.");
                // One warning a slot is enough, and it names the lowest slot: if slots 1, 2 and 3
                // open the same file, slots 2 and 3 both point to slot 1.
                break;
            }
        }
        shownBefore[slot - 1] = file;
    }
    const std::wstring& logo = project.menu.logoPath;
    if (!logo.empty() && !FileExists(logo)) {
        findings.Add(Severity::Error, 0, logo, L"the logo " + logo + L" is missing.");
    }
}

// Names a disc cannot hold right, or that only Windows shows.
void CheckCharacters(const DiscEntry& entry, std::wstring_view name, Findings& findings) {
    const std::u16string units(name.begin(), name.end());
    const isoimage::NameCheck check = isoimage::CheckJolietName(units);
    if (check.problem == isoimage::NameProblem::LoneSurrogate) {
        // Eight units suffice: a surrogate lies between D800 and DFFF, so the text is six
        // characters, as in "U+D83D", and the terminating null.
        wchar_t code[8];
        std::swprintf(code, 8, L"U+%04X", static_cast<unsigned>(check.character));
        findings.Add(Severity::Error, entry.slot, entry.source,
                     L"the name of " + WhatIs(entry) + L" holds a lone surrogate (" + code +
                         L"), which is no character; no disc image can hold it.");
    } else if (isoimage::BeyondBasicPlane(units)) {
        findings.Add(Severity::Warning, entry.slot, entry.source,
                     L"the name of " + WhatIs(entry) +
                         L" holds characters beyond U+FFFF (emoji and the like): Windows shows it, readers "
                         L"other than Windows may not.");
    }
}

// How the slots start: values the menu would refuse, and a slot that names both an address and a file.
void CheckSlotStarts(const Project& project, Findings& findings) {
    // Looks at every slot, hidden ones included, unlike CheckSlots.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const menufile::MenuSlot& entry = project.menu.slots[static_cast<std::size_t>(slot - 1)];
        const menufile::SlotStart& start = project.menu.starts[static_cast<std::size_t>(slot - 1)];
        try {
            menufile::CheckSlotSettings(start, slot);
        } catch (const menufile::UnsavableMenuValue& refused) {
            findings.AddWhole(Severity::Error, slot, L"", refused.Text() + L".");
            // A slot whose values are refused is not also checked for having both an address and a
            // file.
            continue;
        }
        if (!start.webAddress.empty() && !entry.actionPath.empty()) {
            findings.Add(Severity::Error, slot, entry.actionPath,
                         L"opens the web address " + start.webAddress + L" and has the action file " +
                             entry.actionPath + L"; a slot opens one or the other.");
        }
    }
    if (const std::optional<std::wstring> refusal = DiscIconRefusal(project)) {
        findings.Add(Severity::Error, 0, project.menu.discIconPath, *refusal);
    }
}

// One entry may give several findings, as the name, depth, path length, size and readability are
// judged separately. Limits that a whole subtree would break are reported only where they are
// first passed, to keep the log short.
void CheckEntries(const DiscTree& tree, const MediumFacts& medium, CurrentCopies& current,
                  Findings& findings) {
    // Filled in a pass of its own, since the loop below must know of a folder's contents when it
    // meets the folder. Only direct parents are entered: "Inst01\a\b.txt" adds INST01\A, and the
    // entry of the folder "Inst01\a" adds INST01. A folder that holds just an empty folder is
    // therefore not itself called empty.
    std::set<std::wstring> folders; // those that hold something
    for (const DiscEntry& entry : tree.entries) {
        const pathtext::PathParts parts = pathtext::Split(entry.path);
        if (!parts.folder.empty()) {
            folders.insert(Folded(std::wstring(parts.parent)));
        }
    }
    for (const DiscEntry& entry : tree.entries) {
        const std::wstring what = WhatIs(entry);
        const std::wstring_view name = NameOf(entry.path);
        if (name.size() > isoimage::kMaxJolietNameUnits) {
            findings.Add(Severity::Error, entry.slot, entry.source,
                         L"the name of " + what + L" has " + std::to_wstring(name.size()) +
                             L" characters, more than the " + std::to_wstring(isoimage::kMaxJolietNameUnits) +
                             L" a disc holds.");
        }
        // Of these characters Windows allows the semicolon in file names, so "a;b.txt" is a fine
        // source and still an error here. The search stops at the first one, giving one finding a
        // name.
        const auto forbidden = std::find_if(name.begin(), name.end(), [](wchar_t unit) {
            return isoimage::kForbiddenJolietCharacters.find(static_cast<char16_t>(unit)) !=
                   std::u16string_view::npos;
        });
        if (forbidden != name.end()) {
            findings.Add(Severity::Error, entry.slot, entry.source,
                         L"the name of " + what + L" holds \"" + std::wstring(1, *forbidden) +
                             L"\", which no name on a disc may hold (* / : ; ? \\).");
        }
        CheckCharacters(entry, name, findings);
        const std::size_t levels = Levels(entry.path);
        if (entry.folder && levels == static_cast<std::size_t>(isoimage::kMaxDepth)) {
            // The first folder too deep, with the root: what lies below it is too deep as well.
            findings.Add(Severity::Error, entry.slot, entry.source,
                         what + L" lies " + std::to_wstring(levels + 1) +
                             L" levels deep on the disc, more than the " +
                             std::to_wstring(isoimage::kMaxDepth) + L" it allows.");
        }
        // The length of the parent's path, without the separator, which an entry in the root does
        // not have. "InstDemo\a.bmp" has 14 units, less 5 for the name and 1 for the backslash,
        // which leaves 8. When the parent is already too long, it or a folder above it has been
        // reported, and this entry stays silent.
        const std::size_t parentUnits = entry.path.size() - name.size() - (levels > 1 ? 1 : 0);
        if (entry.path.size() > isoimage::kMaxPathUnits && parentUnits <= isoimage::kMaxPathUnits) {
            findings.Add(Severity::Error, entry.slot, entry.source,
                         L"the path of " + what + L" on the disc has " + std::to_wstring(entry.path.size()) +
                             L" characters, more than the " + std::to_wstring(isoimage::kMaxPathUnits) +
                             L" it allows.");
        }
        if (entry.folder) {
            // Only slot folders and what lies in them are reported when empty; an empty folder
            // elsewhere on the disc passes without a word.
            if (entry.slot != 0 && !folders.contains(Folded(entry.path))) {
                findings.Add(Severity::Warning, entry.slot, entry.source, what + L" is empty.");
            }
            continue;
        }
        if (entry.size > medium.sectors * kSectorBytes || entry.size > isoimage::kMaxFileBytes) {
            findings.Add(Severity::Error, entry.slot, entry.source,
                         what + L" is larger than a " + medium.title + L" holds.");
            // A file that cannot fit needs neither the UDF note nor a trial opening.
            continue;
        }
        if (isoimage::NeedsUdf(entry.size)) {
            findings.Add(Severity::Note, entry.slot, entry.source,
                         what + L" is 4 GiB or larger: the image will carry UDF for it, beside ISO 9660 and "
                                L"Joliet, which hold it in several extents.");
        }
        // The order matters: a planned file is the menu file the build has yet to write, so
        // opening it would fail, and Holds is asked before ReadRefusal so that up-to-date files
        // are never opened.
        if (const std::wstring refusal =
                entry.planned || current.Holds(entry) ? L"" : ReadRefusal(entry.source);
            !refusal.empty()) {
            findings.Add(Severity::Warning, entry.slot, entry.source, what + L" cannot be read: " + refusal);
        }
    }
    // What PlanDisc met while listing. For a case twin, `detail` is the source listed first and
    // the entry is the later one; otherwise `detail` is the reason the folder could not be listed.
    // The contents of such a folder are in no entry, so the file count and the sectors leave them
    // out.
    for (const DiscTrouble& trouble : tree.troubles) {
        if (trouble.kind == DiscTrouble::Kind::CaseTwin) {
            findings.Add(Severity::Warning, trouble.entry.slot, trouble.entry.source,
                         L"the names " + trouble.detail + L" and " + trouble.entry.source +
                             L" differ only in letter case, which Windows does not tell apart.");
        } else {
            findings.Add(Severity::Warning, trouble.entry.slot, trouble.entry.source,
                         L"the folder " + trouble.entry.source + L" cannot be read: " + trouble.detail);
        }
    }
}

void CheckSize(const DiscTree& tree, Medium medium, bool udf, Findings& findings) {
    const std::uint64_t sectors = EstimateImageSectors(tree, udf);
    const MediumFacts& facts = FactsOf(medium);
    // A disc that needs exactly the medium's sectors still passes.
    if (sectors > facts.sectors) {
        findings.Add(Severity::Error, 0, L"",
                     L"the disc needs " + std::to_wstring(sectors) + L" sectors (" +
                         SizeText(sectors * kSectorBytes) + L"), more than the " +
                         std::to_wstring(facts.sectors) + L" of a " + facts.title + L".");
    }
}

} // namespace

// Warnings and notes do not count, and a report without findings has no errors.
bool CheckReport::HasErrors() const {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& finding) { return finding.severity == Severity::Error; });
}

CheckReport CheckProject(const Project& project, const std::wstring& programFolder, Medium medium,
                         foldertree::ListingCache* cache) {
    Findings findings;
    CheckSlots(project, findings);
    CheckSlotStarts(project, findings);
    const DiscSources sources(project, programFolder);
    // Stands in when the caller gave no cache, so that the plan and CurrentCopies still share
    // their listings within this call.
    foldertree::ListingCache own;
    foldertree::ListingCache& listings = cache != nullptr ? *cache : own;
    const DiscTree tree = PlanDisc(project, sources, &listings);
    CurrentCopies current(project, listings);
    CheckEntries(tree, FactsOf(medium), current, findings);
    // Only the project's own wish; EstimateImageSectors turns UDF on by itself when a file needs
    // it.
    const bool udf = ReadProjectUdf(project);
    CheckSize(tree, medium, udf, findings);
    CheckReport report = findings.Take();
    // Folders are left out, but a menu file that is only planned counts, as the build will write
    // it.
    report.files = static_cast<std::size_t>(std::count_if(
        tree.entries.begin(), tree.entries.end(), [](const DiscEntry& entry) { return !entry.folder; }));
    report.sectors = EstimateImageSectors(tree, udf);
    report.medium = medium;
    return report;
}

std::wstring SummaryLine(std::size_t files, std::uint64_t sectors, Medium medium) {
    const MediumFacts& facts = FactsOf(medium);
    // Below 0.05 the format would round to "0.0%", as if the disc were empty. 1,000 sectors of
    // 2,500,000 are 0.04 percent and read "less than 0.1%"; 2,500 sectors read "0.1%". Only a
    // count of zero shows "0.0%". Nothing caps the share, so a disc too large for its medium reads
    // above 100%.
    const double percent = static_cast<double>(sectors) * 100.0 / static_cast<double>(facts.sectors);
    wchar_t share[32];
    std::swprintf(share, 32, L"%.1f%%", percent);
    return L" # The disc holds " + std::to_wstring(files) + (files == 1 ? L" file, " : L" files, ") +
           SizeText(sectors * kSectorBytes) + L", " +
           (sectors != 0 && percent < 0.05 ? std::wstring(L"less than 0.1%") : std::wstring(share)) +
           L" of a " + facts.title + L".";
}

void LogFindings(const CheckReport& report, Log& log) {
    // Keeps the order in which the findings were made, errors and warnings mixed, so that lines
    // from the same stage stay together.
    for (const Finding& finding : report.findings) {
        if (finding.severity == Severity::Error) {
            log.AddErrorLine(finding.line);
        } else {
            log.AddLine(finding.line);
        }
    }
}

} // namespace disc
