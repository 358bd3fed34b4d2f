/*
 * Carries out one command line on a disc project and turns the outcome into an exit code. Run
 * parses the arguments, answers help and version itself, and otherwise hands over to one function
 * per command, which returns kExitDone or throws; Run's handlers turn what is thrown into an error
 * message and a failing code. Commands that write test the project's place before they save. Log
 * lines go through ConsoleLog and progress through ConsoleMonitor, both onto the same Console. The
 * stop flag links the control key handler to the monitor, which the disc code asks whether to go
 * on.
 */
#include "cli/Commands.h"

#include "base/PathText.h"
#include "cli/Arguments.h"
#include "cli/ProjectText.h"
#include "disc/Build.h"
#include "disc/Check.h"
#include "disc/Image.h"
#include "disc/Project.h"
#include "disc/ProjectPlace.h"
#include "foldertree/Lists.h"
#include "foldertree/PlatformFailure.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <utility>

namespace cli {
namespace {

// The log lines of Save and Build on the output; with --quiet only the errors, on the error stream.
class ConsoleLog final : public disc::Log {
public:
    ConsoleLog(Console& console, bool quiet) : console_(console), quiet_(quiet) {}

    void AddLine(const std::wstring& line) override {
        if (!quiet_) {
            console_.Out(line + L"\n");
        }
    }
    // Without --quiet an error stays on the output, so that it keeps its place among the other log
    // lines.
    void AddErrorLine(const std::wstring& line) override {
        if (quiet_) {
            console_.Error(line + L"\n");
        } else {
            console_.Out(line + L"\n");
        }
    }

private:
    Console& console_;
    bool quiet_;
};

// Set by Ctrl+C or Ctrl+Break while a build runs; the build stops at its next file.
std::atomic<bool> stopAsked{false};

// Windows calls this on a thread of its own, which is why the flag is atomic. TRUE marks the event
// as handled, so the default handler, which would end the process, does not run; other events,
// such as closing the window, get FALSE and go on to it.
BOOL WINAPI OnControlKey(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        stopAsked = true;
        return TRUE;
    }
    return FALSE;
}

// Ctrl+C stops the build cleanly instead of ending the process mid-file, while this lives.
class ControlKeyStops {
public:
    ControlKeyStops() {
        // Cleared before the handler is registered: a press during an earlier build must not stop
        // this one, and a press right after registration must not be wiped.
        stopAsked = false;
        SetConsoleCtrlHandler(&OnControlKey, TRUE);
    }
    ~ControlKeyStops() { SetConsoleCtrlHandler(&OnControlKey, FALSE); }
    // A copy's destructor would unregister the handler while the first object still relies on it.
    ControlKeyStops(const ControlKeyStops&) = delete;
    ControlKeyStops& operator=(const ControlKeyStops&) = delete;
};

// Counts 1024 * 1024 bytes as a megabyte and keeps one decimal: 1572864 bytes give "1.5".
std::wstring Megabytes(std::uint64_t bytes) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// "Copying: 120/4800 files, 1.5/60.2 MB (2%)", or with another `doing`.
std::wstring ProgressLine(const disc::Progress& progress, std::wstring_view doing) {
    // Bytes decide the percentage, files only when there are no bytes in total, and a job with
    // neither counts as done, so nothing is divided by zero. Multiplying before the integer
    // division keeps the result from collapsing to 0, and it rounds down: 30 of 200 bytes is 3000
    // / 200 = 15, and 1 of 3 files is 33.
    const std::uint64_t percent = progress.bytesTotal != 0   ? progress.bytesDone * 100 / progress.bytesTotal
                                  : progress.filesTotal != 0 ? progress.filesDone * 100 / progress.filesTotal
                                                             : 100;
    return std::wstring(doing) + L": " + std::to_wstring(progress.filesDone) + L"/" +
           std::to_wstring(progress.filesTotal) + L" files, " + Megabytes(progress.bytesDone) + L"/" +
           Megabytes(progress.bytesTotal) + L" MB (" + std::to_wstring(percent) + L"%)";
}

// Progress on the error console, redrawn at most every tenth of a second; the stop Ctrl+C asked for.
class ConsoleMonitor final : public disc::Monitor {
public:
    ConsoleMonitor(Console& console, bool show) : console_(console), show_(show) {}

    // What the line says is being done: "Copying" until then.
    void Doing(std::wstring_view doing) {
        // Only a view is kept, so the text must live as long as the monitor reports with it; a
        // string literal does.
        doing_ = doing;
        // With zero here the next Report draws at once instead of waiting out the tenth of a
        // second since the last one.
        lastShown_ = 0;
    }

    void Report(const disc::Progress& progress) override {
        if (!show_) {
            return;
        }
        const ULONGLONG now = GetTickCount64();
        // A report with all files done is drawn however recent the last one was, so the line does
        // not stay at 4790/4800 when the copy has ended.
        if (now - lastShown_ < 100 && progress.filesDone != progress.filesTotal) {
            return;
        }
        lastShown_ = now;
        console_.Progress(ProgressLine(progress, doing_));
    }
    bool ShowsProgress() override { return show_; }
    bool StopRequested() override { return stopAsked; }

private:
    Console& console_;
    bool show_;
    std::wstring_view doing_ = L"Copying";
    ULONGLONG lastShown_ = 0;
};

// True for a file and a folder alike; callers that need to tell them apart ask disc::FolderExists
// as well. A path whose attributes cannot be read counts as not there.
bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

using disc::FullPath;

// The project folder a path names: the folder itself, or the one that holds the menu file it names.
std::wstring ProjectFolderOf(const std::wstring& given) {
    const std::wstring full = disc::ProjectFolderSpelling(FullPath(given));
    const std::wstring name = pathtext::FileNamePart(full);
    // The last part of the path alone decides, compared without regard to case or locale, so the
    // menu file's name in capitals leads to its folder too.
    if (CompareStringOrdinal(name.c_str(), -1, menufile::kMenuFileName.data(),
                             static_cast<int>(menufile::kMenuFileName.size()), TRUE) == CSTR_EQUAL) {
        return disc::ProjectFolderSpelling(pathtext::FolderPart(full));
    }
    return full;
}

// The project a path names, which must have its menu file.
disc::Project ExistingProject(const std::wstring& given) {
    const std::wstring folder = ProjectFolderOf(given);
    // A project with nothing but its folder set is enough to ask where its menu file would be,
    // before anything is loaded.
    const disc::Project project{folder, {}};
    if (!Exists(project.MenuFile())) {
        throw Failure(L"No project: " + project.MenuFile() + L" does not exist");
    }
    return disc::LoadProject(folder);
}

// The project a path names, for a command that writes it: Trellis must be able to write in its folder.
disc::Project WritableProject(const std::wstring& given) {
    disc::Project project = ExistingProject(given);
    disc::CheckProjectCanBeWritten(project.MenuFile());
    return project;
}

std::wstring Reason(DWORD error) {
    return foldertree::PlatformFailure(error).Text();
}

// A new project's folder, or the folder it is made in, takes files.
void RequireWritableProjectFolder(const disc::Project& project) {
    // `New` cannot go through WritableProject, as its menu file does not exist yet. A folder that
    // is there is tested itself; one still to be made is tested through the folder above it, since
    // that is where making it writes. For D:\discs\demo not yet made, D:\discs is tested.
    const bool made = disc::FolderExists(project.folder);
    const std::wstring folder =
        made ? pathtext::WithTrailingBackslash(project.folder) : pathtext::FolderPart(project.folder);
    // Zero means that nothing stands in the way; any other value is a Windows error code, which
    // Reason puts into words.
    if (const DWORD error = disc::WriteRefusal(folder); error != 0) {
        throw Failure(made ? L"Cannot write in the folder " + project.folder + L": " + Reason(error)
                           : L"Cannot make the folder " + project.folder + L": " + Reason(error));
    }
}

// Where an image goes is there and takes files, checked before anything is saved or built.
void RequireWritableImagePlace(const std::wstring& isoPath) {
    const std::wstring folder = pathtext::FolderPart(isoPath);
    const std::wstring cannot = L"Cannot write the image " + isoPath + L": ";
    if (disc::FolderExists(isoPath)) {
        throw Failure(cannot + L"a folder of that name is there");
    }
    if (!disc::FolderExists(folder)) {
        throw Failure(cannot + L"the folder " + folder + L" does not exist");
    }
    // No file there is fine, and one that is there is refused only when it is read-only. The
    // folder test below cannot stand in for this, as a folder can take new files while one of its
    // files is read-only.
    const DWORD attributes = GetFileAttributesW(isoPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        throw Failure(cannot + L"the file there is read-only");
    }
    if (const DWORD error = disc::WriteRefusal(folder); error != 0) {
        throw Failure(cannot + L"the folder " + folder + L" cannot be written: " + Reason(error));
    }
}

// A menu file already there is refused, so saving the new, nearly empty project does not replace
// an existing menu. A folder without a menu file is accepted as it is.
int New(const Arguments& arguments, Console& console) {
    disc::Project project{ProjectFolderOf(arguments.project), {}};
    project.menu.title = arguments.title.value_or(L"");
    if (Exists(project.MenuFile())) {
        throw Failure(project.MenuFile() + L" already exists");
    }
    if (!disc::FolderExists(project.folder)) {
        if (Exists(project.folder)) {
            throw Failure(L"Cannot make the folder " + project.folder + L": a file of that name is there");
        }
        // Only the last folder of the path may be missing: for D:\discs\demo, D:\discs must exist.
        // An empty parent is left to the write test below.
        const std::wstring parent = disc::ProjectFolderSpelling(pathtext::FolderPart(project.folder));
        if (!parent.empty() && !disc::FolderExists(parent)) {
            throw Failure(L"Cannot make the folder " + project.folder + L": the folder " + parent +
                          L" does not exist");
        }
    }
    RequireWritableProjectFolder(project);
    ConsoleLog log(console, arguments.quiet);
    disc::SaveProject(project, log);
    return kExitDone;
}

// Needs no right to write, so a project in a read-only place can be shown. --quiet does not
// silence it, because the text goes straight to the console and not through ConsoleLog.
int Show(const Arguments& arguments, Console& console) {
    const disc::Project project = ExistingProject(arguments.project);
    console.Out(arguments.json ? MenuJson(project.menu) : MenuLines(project.menu));
    return kExitDone;
}

// An action file that is not there is stored, as the editor stores it, but not without a word.
void WarnOfMissingActions(const Arguments& arguments, const menufile::Menu& menu, disc::Log& log) {
    // Indexed by slot number, 1 to kSlotCount, with entry 0 unused. The menu already holds the
    // final values here, so one look per slot is enough: if slot 3's action is given twice, the
    // first assignment marks named[3] and tests the last path given, and the second is skipped.
    bool named[menufile::kSlotCount + 1]{};
    for (const Assignment& assignment : arguments.assignments) {
        // The field is tested first so that exchange runs for actions alone; otherwise a slot's
        // caption would mark the slot and its action would go unchecked.
        if (assignment.field != Assignment::Field::Action || std::exchange(named[assignment.slot], true)) {
            continue;
        }
        const std::wstring& action = menu.slots[static_cast<std::size_t>(assignment.slot - 1)].actionPath;
        if (!action.empty() && !disc::FileExists(action)) {
            log.AddLine(L" # Warning: Slot " + std::to_wstring(assignment.slot) + L": the action file " +
                        action + L" does not exist.");
        }
    }
}

// The assignments change the project in memory, in the order given, so the last one for a field
// wins. If one of them throws, nothing has been saved. Medium and UDF are not part of the menu and
// wait in optionals until the save is done; left empty, they leave the project's own setting
// alone.
int Set(const Arguments& arguments, Console& console) {
    disc::Project project = WritableProject(arguments.project);
    menufile::Menu& menu = project.menu;
    std::optional<disc::Medium> media;
    std::optional<bool> udf;
    // Paths are kept whole: the build reads them with another folder current.
    const auto pathOf = [](const std::wstring& value) {
        // Tested before FullPath makes the path whole: a path like D:setup.exe depends on the
        // current folder of that drive. An empty value stays empty, which is how a path is taken
        // out of the menu.
        disc::CheckNotDriveRelative(value);
        return value.empty() ? value : FullPath(value);
    };
    for (const Assignment& assignment : arguments.assignments) {
        // Slots count from 1 and the arrays from 0, so slot 8 is index 7. Fields without a slot
        // carry 0, which max lifts to 1; the two references are then valid, though those fields do
        // not use them.
        menufile::MenuSlot& slot = menu.slots[static_cast<std::size_t>(std::max(assignment.slot, 1) - 1)];
        menufile::SlotStart& start = menu.starts[static_cast<std::size_t>(std::max(assignment.slot, 1) - 1)];
        switch (assignment.field) {
        case Assignment::Field::Title:
            menu.title = assignment.value;
            break;
        case Assignment::Field::Logo:
            menu.logoPath = pathOf(assignment.value);
            break;
        case Assignment::Field::Caption:
            slot.caption = assignment.value;
            break;
        case Assignment::Field::Description:
            slot.description = assignment.value;
            break;
        case Assignment::Field::Action:
            slot.actionPath = pathOf(assignment.value);
            break;
        case Assignment::Field::Visible:
            // Only the exact word `true` sets the flag, and any other text clears it; `admin` and
            // `close` work the same way, while `udf` looks for `yes`.
            slot.visible = assignment.value == L"true";
            break;
        case Assignment::Field::Media:
            media = disc::MediumNamed(assignment.value);
            break;
        case Assignment::Field::Udf:
            udf = assignment.value == L"yes";
            break;
        case Assignment::Field::Arguments:
            start.arguments = assignment.value;
            break;
        case Assignment::Field::Admin:
            start.runAsAdministrator = assignment.value == L"true";
            break;
        case Assignment::Field::Url:
            start.webAddress = assignment.value;
            break;
        case Assignment::Field::Close:
            start.closeMenu = assignment.value == L"true";
            break;
        case Assignment::Field::Icon:
            menu.discIconPath = pathOf(assignment.value);
            break;
        }
    }
    ConsoleLog log(console, arguments.quiet);
    disc::SaveProject(project, log);
    // Beside the menu file, never in it; after it, whose values alone can be refused.
    if (media) {
        disc::WriteProjectMedium(project, *media);
    }
    if (udf) {
        disc::WriteProjectUdf(project, *udf);
    }
    // Comes after the save, so a missing action file is mentioned but does not keep the value out
    // of the project.
    WarnOfMissingActions(arguments, menu, log);
    return kExitDone;
}

int Build(const Arguments& arguments, Console& console, const std::wstring& programFolder) {
    const disc::Project project = WritableProject(arguments.project);
    ConsoleLog log(console, arguments.quiet);
    // Progress is drawn for somebody watching: not with --quiet, and not when the error stream
    // goes to a file or pipe.
    ConsoleMonitor monitor(console, !arguments.quiet && console.ErrorIsConsole());
    ControlKeyStops stops;
    const bool complete = disc::BuildProject(project, programFolder, log, &monitor);
    // A successful build may write nothing more, and its last progress line would then stay on the
    // screen.
    console.ClearProgress();
    if (!complete) {
        throw Failure(L"The disc in " + project.folder + L" is incomplete");
    }
    return kExitDone;
}

// The medium the command line names, else the project's.
disc::Medium MediumFor(const Arguments& arguments, const disc::Project& project) {
    // The option counts for this run alone; it is not stored in the project.
    return arguments.media ? *arguments.media : disc::ReadProjectMedium(project);
}

int Check(const Arguments& arguments, Console& console, const std::wstring& programFolder) {
    const disc::Project project = ExistingProject(arguments.project);
    const disc::CheckReport report =
        disc::CheckProject(project, programFolder, MediumFor(arguments, project));
    ConsoleLog log(console, arguments.quiet);
    log.AddLine(L"Checking the disc...");
    disc::LogFindings(report, log);
    // The findings are already logged, so the reasons stand before the failure. Findings that are
    // not errors let the command succeed, but they hold back the closing "Done" line below, which
    // needs an empty report.
    if (report.HasErrors()) {
        throw Failure(L"The disc of " + project.folder + L" would be broken");
    }
    log.AddLine(disc::SummaryLine(report.files, report.sectors, report.medium));
    if (report.findings.empty()) {
        log.AddLine(L" # Done.");
    }
    return kExitDone;
}

// Each step relies on the one before: the image's place is tested before anything is saved, the
// project is saved before it is checked, and the copy must be complete before the image is made
// from it. A throw on the way leaves the later steps undone, so a broken or incomplete disc does
// not reach MakeImage.
int Image(const Arguments& arguments, Console& console, const std::wstring& programFolder) {
    const disc::Project project = WritableProject(arguments.project);
    disc::ImageOptions options{arguments.label.value_or(L""), MediumFor(arguments, project), {}};
    options.udf = arguments.udf;
    const std::wstring isoPath = FullPath(arguments.image);
    RequireWritableImagePlace(isoPath);
    ConsoleLog log(console, arguments.quiet);
    ConsoleMonitor monitor(console, !arguments.quiet && console.ErrorIsConsole());
    ControlKeyStops stops;
    disc::SaveProject(project, log);
    foldertree::ListingCache listings; // the check's listings, for the copy
    if (!disc::CheckBeforeCopy(project, programFolder, options.medium, log, &listings)) {
        throw Failure(L"The disc of " + project.folder + L" would be broken; no image was written");
    }
    const bool complete = disc::CopyBuildFiles(project, programFolder, log, &monitor, &listings);
    console.ClearProgress();
    if (!complete) {
        throw Failure(L"The disc in " + project.folder + L" is incomplete; no image was written");
    }
    // The same monitor serves the copy and the image, so its wording changes here, between the
    // two.
    monitor.Doing(L"Writing the image");
    const disc::ImageResult result = disc::MakeImage(project, isoPath, options, &monitor);
    console.ClearProgress();
    log.AddLine(L".");
    disc::LogImage(result, options, log);
    return kExitDone;
}

std::wstring Widen(const char* text) {
    std::wstring wide;
    // Each byte becomes one character. The step through unsigned char matters where char is
    // signed: byte 0xE9 would otherwise be sign-extended to 0xFFE9 instead of 0x00E9.
    for (; *text != '\0'; ++text) {
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    }
    return wide;
}

} // namespace

int Run(const std::vector<std::wstring>& arguments, Console& console, const std::wstring& programFolder) {
    try {
        // Parsing happens inside the try block, so a mistake in the arguments is reported like any
        // other failure.
        const Arguments parsed = ParseArguments(arguments);
        // Help comes before version when both are given, and both come before the dispatch, as the
        // rest of the line need not be complete for them.
        if (parsed.help) {
            console.Out(HelpText(parsed.command));
            return kExitDone;
        }
        if (parsed.version) {
            console.Out(std::wstring(kVersionText) + L"\n");
            return kExitDone;
        }
        switch (parsed.command) {
        case Command::New:
            return New(parsed, console);
        case Command::Show:
            return Show(parsed, console);
        case Command::Set:
            return Set(parsed, console);
        case Command::Build:
            return Build(parsed, console, programFolder);
        case Command::Check:
            return Check(parsed, console, programFolder);
        case Command::Image:
            return Image(parsed, console, programFolder);
        case Command::None:
            break;
        }
        throw UsageError(L"no command given", Command::None);
    } catch (const UsageError& usage) {
        // This handler must stand before the one for Failure, its base class; otherwise a usage
        // mistake would lose its usage line and end with kExitFailed.
        console.Error(L"trellis-cli: " + usage.Text() + L"\n" + UsageLine(usage.For()) + L"\n");
        return kExitUsage;
    } catch (const Failure& failure) {
        console.Error(L"trellis-cli: " + failure.Text() + L"\n");
    } catch (const std::exception& failure) {
        console.Error(L"trellis-cli: " + Widen(failure.what()) + L"\n");
    }
    // Reached from the two handlers above, which report and then fall through; the paths inside
    // the try block return or throw.
    return kExitFailed;
}

} // namespace cli
