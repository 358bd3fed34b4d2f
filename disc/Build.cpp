#include "disc/Build.h"

#include "disc/Check.h"
#include "disc/DiscAutorun.h"
#include "disc/Sources.h"

#include "base/PathText.h"
#include "foldertree/General.h"
#include "foldertree/Lists.h"
#include "foldertree/LongPath.h"
#include "foldertree/PlatformFailure.h"

#include <windows.h>

#include <array>
#include <cstdint>

namespace disc {
namespace {

// The files and bytes a build has dealt with out of those it expects, told to the monitor as they go, and
// whether the monitor asked for the work to stop.
class Tally {
public:
    explicit Tally(Monitor* monitor) : monitor_(monitor) {}

    void Expect(std::uint64_t files, std::uint64_t bytes) {
        progress_.filesTotal += files;
        progress_.bytesTotal += bytes;
    }

    // Counts `bytes` more, and a file when `fileDone`; false once a stop is asked for.
    bool Told(std::uint64_t bytes, bool fileDone) {
        if (monitor_ == nullptr) {
            return true;
        }
        progress_.filesDone += fileDone ? 1 : 0;
        progress_.bytesDone += bytes;
        monitor_->Report(progress_);
        stopAsked_ = stopAsked_ || monitor_->StopRequested();
        return !stopAsked_;
    }

    // The hook a copy calls as it goes; none without a monitor.
    foldertree::CopyProgress Hook() {
        if (monitor_ == nullptr) {
            return {};
        }
        return [this](std::uint64_t bytes, bool fileDone) { return Told(bytes, fileDone); };
    }

    // Between two steps, and after a copy that was told to stop: ends the work when a stop was asked for.
    void StopHereIfAsked() {
        if (monitor_ != nullptr && (stopAsked_ || monitor_->StopRequested())) {
            throw Stopped();
        }
    }

private:
    Monitor* monitor_;
    Progress progress_;
    bool stopAsked_ = false;
};

// The stages themselves; a stop ends them with Stopped.
bool CopyStages(const Project& project, const std::wstring& programFolder, Log& log, Monitor* monitor,
                foldertree::ListingCache& cache) {
    std::size_t failedCopies = 0;
    std::size_t failedRemovals = 0;
    bool complete = true;
    const auto logError = [&](const std::wstring& line) {
        log.AddErrorLine(line);
        complete = false;
    };
    const auto logFailures = [&](const foldertree::TreeFailures& failures) {
        for (const foldertree::TreeFailure& failure : failures) {
            logError((failure.removing ? L"   ** Could not remove " : L"   ** Could not copy ") +
                     failure.path + L": " + failure.reason);
            ++(failure.removing ? failedRemovals : failedCopies);
        }
        return failures.empty();
    };
    Tally tally(monitor);
    // A single file, copied only when the disc's copy differs; false, with the reason logged, when it could
    // not be copied.
    const auto copyFile = [&](const std::wstring& source, const std::wstring& target) {
        const std::uint32_t error = foldertree::MirrorFile(source, target, tally.Hook(), &cache);
        tally.StopHereIfAsked();
        return error == 0 || logFailures({{source, foldertree::PlatformFailure(error).Text()}});
    };
    // The disc's Autorun.inf from the program folder's, with its icon beside it.
    const auto writeAutorun = [&](const std::wstring& source) {
        const std::wstring icon = DiscIconOnDisc(project);
        bool written = icon.empty() || copyFile(project.menu.discIconPath, project.PathOf(icon));
        try {
            cache.Changed(foldertree::PlatformPath(project.PathOf(L"Autorun.inf")));
            WriteDiscAutorun(project, source);
        } catch (const Failure& failure) {
            written = logFailures({{project.PathOf(L"Autorun.inf"), failure.Text()}}) && written;
        }
        tally.Told(FileSize(source), true);
        return written;
    };
    // A tree brought to equal its source; with `removeStale`, what the source no longer has goes.
    const auto copyTree = [&](const std::wstring& source, const std::wstring& target, bool removeStale) {
        foldertree::TreeFailures failures;
        foldertree::MirrorTree(source, target, removeStale, &failures, tally.Hook(), &cache);
        tally.StopHereIfAsked();
        return logFailures(failures);
    };
    const auto logOutcome = [&](bool copied) {
        if (copied) {
            log.AddLine(L" # Done.");
        } else {
            logError(L" # Error: Not every file was copied!");
        }
    };

    // Every slot's source folder, so that no slot's folder is emptied while it holds another's source.
    const DiscSources sources(project, programFolder);

    if (monitor != nullptr && monitor->ShowsProgress()) {
        const auto expectTree = [&](const std::wstring& source) {
            try {
                const foldertree::TreeSize size = foldertree::MeasureTree(source, &cache);
                tally.Expect(size.files, size.bytes);
            } catch (const Failure&) {
                // Only the count misses it: the copy meets the same folder and ends the build there.
            }
        };
        const auto expectFile = [&](const std::wstring& file) {
            if (FileExists(file)) {
                tally.Expect(1, FileSize(file));
            }
        };
        if (FolderExists(programFolder + L"Wiz")) {
            expectTree(programFolder + L"Wiz");
        }
        if (!project.menu.logoPath.empty()) {
            expectFile(project.menu.logoPath);
        }
        expectFile(programFolder + L"installer.exe");
        expectFile(programFolder + L"Autorun.inf");
        expectFile(project.menu.discIconPath);
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            if (sources.CopiesSlot(slot)) {
                expectTree(sources.SourceOf(slot));
            }
        }
    }

    tally.StopHereIfAsked();
    log.AddLine(L".");
    log.AddLine(L"Copying common files...");
    if (FolderExists(programFolder + L"Wiz")) {
        logOutcome(copyTree(programFolder + L"Wiz", project.PathOf(L"Wiz"), true));
    } else {
        logError(L" # Error: Wiz directory does not exists!");
    }

    tally.StopHereIfAsked();
    log.AddLine(L".");
    log.AddLine(L"Copying Logo file...");
    const std::wstring& logo = project.menu.logoPath;
    if (!logo.empty()) {
        const std::wstring logoFolder = project.PathOf(L"InstDemo\\");
        if (!FolderExists(logoFolder)) {
            cache.Changed(foldertree::PlatformPath(logoFolder));
            CreateDirectoryW(logoFolder.c_str(), nullptr);
        }
        // A picture changed under the same name replaces the disc's copy; an unchanged one stays.
        if (!FileExists(logo)) {
            log.AddLine(L" # Warning: Selected demo directory does not exists!");
        } else {
            logOutcome(copyFile(logo, logoFolder + pathtext::FileNamePart(logo)));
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
        tally.StopHereIfAsked();
        log.AddLine(L".");
        log.AddLine(file.heading);
        const std::wstring source = programFolder + file.name;
        if (FileExists(source)) {
            logOutcome(std::wstring_view(file.name) == L"Autorun.inf"
                           ? writeAutorun(source)
                           : copyFile(source, project.PathOf(file.name)));
        } else {
            logError(file.missing);
        }
    }

    tally.StopHereIfAsked();
    log.AddLine(L".");
    log.AddLine(L"Creating Buttons Directories...");
    bool slotsComplete = true;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::wstring& action = project.menu.slots[static_cast<std::size_t>(slot - 1)].actionPath;
        if (action.empty()) {
            continue;
        }
        const std::wstring number = std::to_wstring(slot);
        const std::wstring target = project.SlotFolder(slot);
        const SourcePlace place = sources.PlaceOf(slot);
        const int holderOf = sources.HolderOf(slot);
        // The slot's folder goes only when nothing in it is a source of this build, and a refused slot
        // keeps what it had; a folder that is copied again keeps what is already right.
        const bool mayEmpty = sources.EmptiesSlot(slot);
        if (mayEmpty && !sources.CopiesSlot(slot)) {
            foldertree::DeleteTree(target, nullptr, &cache);
        }
        if (!project.menu.slots[static_cast<std::size_t>(slot - 1)].visible) {
            continue;
        }
        const std::wstring source = sources.SourceOf(slot);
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
        tally.StopHereIfAsked();
        // What the copy reports is only what did not reach the disc, or what stayed that should have gone.
        slotsComplete = copyTree(source, target, mayEmpty) && slotsComplete;
    }
    logOutcome(slotsComplete);
    if (failedCopies != 0 || failedRemovals != 0) {
        const auto count = [](std::size_t n, const wchar_t* one, const wchar_t* many) {
            return std::to_wstring(n) + (n == 1 ? one : many);
        };
        std::wstring line = L" # Error: The disc is incomplete: ";
        if (failedCopies != 0) {
            line += count(failedCopies, L" file was", L" files were") + L" not copied";
        }
        if (failedRemovals != 0) {
            line += (failedCopies != 0 ? L" and " : L"") + count(failedRemovals, L" entry", L" entries") +
                    L" left from an earlier build " + (failedRemovals == 1 ? L"was" : L"were") +
                    L" not removed";
        }
        log.AddLine(L".");
        logError(line + L".");
    }
    return complete;
}

} // namespace

bool CopyBuildFiles(const Project& project, const std::wstring& programFolder, Log& log, Monitor* monitor,
                    foldertree::ListingCache* cache) {
    foldertree::ListingCache own;
    try {
        return CopyStages(project, programFolder, log, monitor, cache != nullptr ? *cache : own);
    } catch (const Stopped&) {
        log.AddErrorLine(L" # Stopped: the disc is incomplete; building again completes it.");
        throw;
    }
}

bool CheckBeforeCopy(const Project& project, const std::wstring& programFolder, Medium medium, Log& log,
                     foldertree::ListingCache* cache) {
    const CheckReport report = CheckProject(project, programFolder, medium, cache);
    if (report.findings.empty()) {
        return true;
    }
    log.AddLine(L".");
    log.AddLine(L"Checking the disc...");
    LogFindings(report, log);
    if (report.HasErrors()) {
        log.AddErrorLine(L" # Error: Nothing was copied: the disc would be broken.");
        return false;
    }
    return true;
}

bool BuildProject(const Project& project, const std::wstring& programFolder, Log& log, Monitor* monitor) {
    SaveProject(project, log);
    foldertree::ListingCache listings;
    return CheckBeforeCopy(project, programFolder, ReadProjectMedium(project), log, &listings) &&
           CopyBuildFiles(project, programFolder, log, monitor, &listings);
}

} // namespace disc
