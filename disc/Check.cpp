#include "disc/Check.h"

#include "disc/DiscTree.h"
#include "disc/SizeText.h"
#include "disc/Sources.h"
#include "foldertree/LongPath.h"
#include "foldertree/PlatformFailure.h"
#include "isoimage/Limits.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace disc {
namespace {

// Collects findings as log lines: " # Error: Slot 2: the action file ... is missing.".
class Findings {
public:
    void Add(Severity severity, int slot, const std::wstring& file, const std::wstring& rule) {
        std::wstring line = severity == Severity::Error ? L" # Error: " : L" # Warning: ";
        if (slot != 0) {
            line += L"Slot " + std::to_wstring(slot) + L": " + rule;
        } else {
            // Rules start in lower case, to follow a slot's name.
            line += static_cast<wchar_t>(rule.front() - L'a' + L'A') + rule.substr(1);
        }
        report_.findings.push_back({severity, slot, file, std::move(line)});
    }
    CheckReport Take() { return std::move(report_); }

private:
    CheckReport report_;
};

std::size_t Levels(const std::wstring& path) {
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), L'\\')) + 1;
}

std::wstring_view NameOf(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring_view(path) : std::wstring_view(path).substr(slash + 1);
}

std::wstring WhatIs(const DiscEntry& entry) {
    return (entry.folder ? L"the folder " : L"the file ") + entry.source;
}

// Why the file cannot be read, or nothing when it can.
std::wstring ReadRefusal(const std::wstring& file) {
    const HANDLE handle = CreateFileW(foldertree::PlatformPath(file).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return foldertree::PlatformFailure(GetLastError()).Text();
    }
    CloseHandle(handle);
    return {};
}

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

void CheckEntries(const DiscTree& tree, Findings& findings) {
    std::set<std::wstring> folders; // those that hold something
    for (const DiscEntry& entry : tree.entries) {
        const std::size_t slash = entry.path.rfind(L'\\');
        if (slash != std::wstring::npos) {
            folders.insert(Folded(entry.path.substr(0, slash)));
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
        const auto forbidden = std::find_if(name.begin(), name.end(), [](wchar_t unit) {
            return isoimage::kForbiddenJolietCharacters.find(static_cast<char16_t>(unit)) !=
                   std::u16string_view::npos;
        });
        if (forbidden != name.end()) {
            findings.Add(Severity::Error, entry.slot, entry.source,
                         L"the name of " + what + L" holds \"" + std::wstring(1, *forbidden) +
                             L"\", which no name on a disc may hold (* / : ; ? \\).");
        }
        const std::size_t levels = Levels(entry.path);
        if (entry.folder && levels == static_cast<std::size_t>(isoimage::kMaxDepth)) {
            // The first folder too deep, with the root: what lies below it is too deep as well.
            findings.Add(Severity::Error, entry.slot, entry.source,
                         what + L" lies " + std::to_wstring(levels + 1) +
                             L" levels deep on the disc, more than the " +
                             std::to_wstring(isoimage::kMaxDepth) + L" it allows.");
        }
        const std::size_t parentUnits = entry.path.size() - name.size() - (levels > 1 ? 1 : 0);
        if (entry.path.size() > isoimage::kMaxPathUnits && parentUnits <= isoimage::kMaxPathUnits) {
            findings.Add(Severity::Error, entry.slot, entry.source,
                         L"the path of " + what + L" on the disc has " + std::to_wstring(entry.path.size()) +
                             L" characters, more than the " + std::to_wstring(isoimage::kMaxPathUnits) +
                             L" it allows.");
        }
        if (entry.folder) {
            if (entry.slot != 0 && !folders.contains(Folded(entry.path))) {
                findings.Add(Severity::Warning, entry.slot, entry.source, what + L" is empty.");
            }
            continue;
        }
        if (entry.size > isoimage::kMaxFileBytes) {
            findings.Add(Severity::Error, entry.slot, entry.source,
                         what +
                             L" is 4 GiB or larger; the image holds only smaller files, each in one extent.");
        } else if (const std::wstring refusal = entry.planned ? L"" : ReadRefusal(entry.source);
                   !refusal.empty()) {
            findings.Add(Severity::Warning, entry.slot, entry.source, what + L" cannot be read: " + refusal);
        }
    }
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

void CheckSize(const DiscTree& tree, Medium medium, Findings& findings) {
    const std::uint64_t sectors = EstimateImageSectors(tree);
    const MediumFacts& facts = FactsOf(medium);
    if (sectors > facts.sectors) {
        findings.Add(Severity::Error, 0, L"",
                     L"the disc needs " + std::to_wstring(sectors) + L" sectors (" +
                         SizeText(sectors * kSectorBytes) + L"), more than the " + std::to_wstring(facts.sectors) + L" of a " + facts.title +
                         L".");
    }
}

} // namespace

bool CheckReport::HasErrors() const {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& finding) { return finding.severity == Severity::Error; });
}

CheckReport CheckProject(const Project& project, const std::wstring& programFolder, Medium medium) {
    Findings findings;
    CheckSlots(project, findings);
    const DiscSources sources(project, programFolder);
    const DiscTree tree = PlanDisc(project, sources);
    CheckEntries(tree, findings);
    CheckSize(tree, medium, findings);
    return findings.Take();
}

void LogFindings(const CheckReport& report, Log& log) {
    for (const Finding& finding : report.findings) {
        if (finding.severity == Severity::Error) {
            log.AddErrorLine(finding.line);
        } else {
            log.AddLine(finding.line);
        }
    }
}

} // namespace disc
