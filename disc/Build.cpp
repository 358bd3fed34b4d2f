#include "disc/Build.h"

#include "foldertree/General.h"
#include "foldertree/LongPath.h"
#include "foldertree/PlatformFailure.h"
#include "menufile/PathText.h"
#include "menufile/WholeFile.h"

#include <windows.h>

#include <array>

namespace disc {
namespace {

// Where a slot's source folder lies against the slot's own folder on the disc. A source that holds the
// target would copy the disc into itself; one inside the target would be deleted before it is copied.
enum class SourcePlace { Apart, IsTarget, InsideTarget, HoldsTarget };

SourcePlace PlaceOf(const std::wstring& source, const std::wstring& target) {
    const bool inside = foldertree::IsWithin(source, target);
    const bool holds = foldertree::IsWithin(target, source);
    if (inside && holds) {
        return SourcePlace::IsTarget;
    }
    return inside ? SourcePlace::InsideTarget : holds ? SourcePlace::HoldsTarget : SourcePlace::Apart;
}

// Whether the disc's copy of a file already has the source's bytes.
bool SameContent(const std::wstring& source, const std::wstring& copy) {
    const std::optional<std::string> copied = wholefile::Read(copy);
    return copied && copied == wholefile::Read(source);
}

} // namespace

void CopyBuildFiles(const Project& project, const std::wstring& programFolder, Log& log, Monitor* monitor) {
    std::size_t failedCopies = 0;
    const auto logFailures = [&](const foldertree::TreeFailures& failures) {
        for (const foldertree::TreeFailure& failure : failures) {
            log.AddLine(L"   ** Could not copy " + failure.path + L": " + failure.reason);
        }
        failedCopies += failures.size();
        return failures.empty();
    };
    // A single file; false, with the reason logged, when it could not be copied.
    const auto copyFile = [&](const std::wstring& source, const std::wstring& target) {
        if (CopyFileW(source.c_str(), target.c_str(), FALSE)) {
            return true;
        }
        return logFailures({{source, foldertree::PlatformFailure(GetLastError()).Text()}});
    };
    const auto logOutcome = [&](bool complete) {
        log.AddLine(complete ? L" # Done." : L" # Error: Not every file was copied!");
    };

    log.AddLine(L".");
    log.AddLine(L"Copying common files...");
    if (FolderExists(programFolder + L"Wiz")) {
        // Cleared on its own, so that only the copies count: a file left from an earlier build is not missing.
        foldertree::DeleteTree(project.PathOf(L"Wiz"));
        foldertree::TreeFailures failures;
        foldertree::CopyTree(programFolder + L"Wiz", project.PathOf(L"Wiz"), false, &failures);
        logOutcome(logFailures(failures));
    } else {
        log.AddLine(L" # Error: Wiz directory does not exists!");
    }

    log.AddLine(L".");
    log.AddLine(L"Copying Logo file...");
    const std::wstring& logo = project.menu.logoPath;
    if (!logo.empty()) {
        const std::wstring logoFolder = project.PathOf(L"InstDemo\\");
        if (!FolderExists(logoFolder)) {
            CreateDirectoryW(logoFolder.c_str(), nullptr);
        }
        const std::wstring target = logoFolder + pathtext::FileNamePart(logo);
        // A picture changed under the same name replaces the disc's copy; an unchanged one stays.
        if (!FileExists(logo)) {
            log.AddLine(L" # Warning: Selected demo directory does not exists!");
        } else if (SameContent(logo, target) || copyFile(logo, target)) {
            log.AddLine(L" # Done.");
        } else {
            logOutcome(false);
        }
    }

    struct SingleFile {
        const wchar_t* name;
        const wchar_t* heading;
        const wchar_t* missing;
    };
    for (const SingleFile& file : {SingleFile{L"installer.exe", L"Copying Installer.exe file...",
                                              L" # Error: Installer.exe does not exists!"},
                                   SingleFile{L"Autorun.inf", L"Copying Autorun.inf file...",
                                              L" # Error: Autorun.inf does not exists!"}}) {
        log.AddLine(L".");
        log.AddLine(file.heading);
        const std::wstring source = programFolder + file.name;
        if (FileExists(source)) {
            logOutcome(copyFile(source, project.PathOf(file.name)));
        } else {
            log.AddLine(file.missing);
        }
    }

    log.AddLine(L".");
    log.AddLine(L"Creating Buttons Directories...");
    // Every slot's source folder, so that no slot's folder is emptied while it holds another's source.
    std::array<std::wstring, kSlotCount> sources;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::wstring& action = project.menu.slots[static_cast<std::size_t>(slot - 1)].actionPath;
        const std::wstring folder = pathtext::FolderPart(action);
        if (!action.empty() && !folder.empty()) {
            sources[static_cast<std::size_t>(slot - 1)] = foldertree::PlatformPath(folder);
        }
    }
    bool slotsComplete = true;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::wstring& action = project.menu.slots[static_cast<std::size_t>(slot - 1)].actionPath;
        if (action.empty()) {
            continue;
        }
        const std::wstring number = std::to_wstring(slot);
        const std::wstring target = project.SlotFolder(slot);
        const std::wstring targetPath = foldertree::PlatformPath(target);
        const std::wstring& sourcePath = sources[static_cast<std::size_t>(slot - 1)];
        const SourcePlace place = sourcePath.empty() ? SourcePlace::Apart : PlaceOf(sourcePath, targetPath);
        int holderOf = 0;
        for (int other = 1; other <= kSlotCount; ++other) {
            const std::wstring& otherSource = sources[static_cast<std::size_t>(other - 1)];
            if (other != slot && !otherSource.empty() && foldertree::IsWithin(otherSource, targetPath)) {
                holderOf = other;
                break;
            }
        }
        // The slot's folder goes only when nothing in it is a source of this build, and a refused slot
        // keeps what it had.
        const bool mayEmpty = holderOf == 0 && place == SourcePlace::Apart;
        if (mayEmpty) {
            foldertree::DeleteTree(target);
        }
        if (!project.menu.slots[static_cast<std::size_t>(slot - 1)].visible) {
            continue;
        }
        const std::wstring source = pathtext::FolderPart(action);
        if (!FolderExists(source)) {
            log.AddLine(L"   ** Wanrning Folder :" + source + L"Does not Exists!");
            continue;
        }
        switch (place) {
        case SourcePlace::IsTarget:
            // Chosen from an earlier build's copy: the disc already holds it.
            continue;
        case SourcePlace::InsideTarget:
            log.AddLine(L"   ** Slot " + number + L" was not copied: its folder " + source +
                        L" lies inside Inst0" + number + L", which it would replace. Keep the slot's " +
                        L"files in a folder outside the project.");
            continue;
        case SourcePlace::HoldsTarget:
            log.AddLine(L"   ** Slot " + number + L" was not copied: its folder " + source +
                        L" holds the project folder, which would be copied into itself. Keep the " +
                        L"slot's files in a folder of their own.");
            continue;
        case SourcePlace::Apart:
            break;
        }
        if (holderOf != 0) {
            log.AddLine(L"   ** Inst0" + number + L" holds the file of slot " + std::to_wstring(holderOf) +
                        L", so it was updated without being emptied first.");
        }
        if (monitor && monitor->StopRequested()) {
            throw Stopped();
        }
        foldertree::TreeFailures failures;
        // Emptied above where it may be; what the copy reports is only what did not reach the disc.
        foldertree::CopyTree(source, target, false, &failures);
        slotsComplete = logFailures(failures) && slotsComplete;
    }
    logOutcome(slotsComplete);
    if (failedCopies != 0) {
        log.AddLine(L".");
        log.AddLine(L" # Error: The disc is incomplete: " + std::to_wstring(failedCopies) +
                    (failedCopies == 1 ? L" file was" : L" files were") + L" not copied.");
    }
}

void BuildProject(const Project& project, const std::wstring& programFolder, Log& log, Monitor* monitor) {
    SaveProject(project, log);
    CopyBuildFiles(project, programFolder, log, monitor);
}

} // namespace disc
