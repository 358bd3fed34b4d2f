// Build: the menu file and then everything else that goes on the disc, assembled in the project folder.
#include "maker/Program.h"
#include "maker/main.h"

#include "foldertree/General.h"
#include "menufile/PathText.h"

#include <windows.h>

void TTrellisForm::BuildProject(ui::Control&) {
    if (ProjectName.empty()) {
        return;
    }
    TLogForm& log = program_.LogForm;
    LogWork work(log);
    SaveMenuFile();
    log.Button1().SetEnabled(false);
    log.Show();
    CopyBuildFiles();
}

void TTrellisForm::CopyBuildFiles() {
    TLogForm& log = program_.LogForm;
    const std::wstring project = ProjectFolder() + L"\\";

    log.AddLogLine(L".");
    log.AddLogLine(L"Copying common files...");
    if (FolderExists(programFolder_ + L"Wiz")) {
        foldertree::CopyTree(programFolder_ + L"Wiz", project + L"Wiz", true);
        log.AddLogLine(L" # Done.");
    } else {
        log.AddLogLine(L" # Error: Wiz directory does not exists!");
    }

    log.AddLogLine(L".");
    log.AddLogLine(L"Copying Logo file...");
    if (!LogoFile.empty()) {
        const std::wstring logoFolder = project + L"InstDemo\\";
        if (!FolderExists(logoFolder)) {
            CreateDirectoryW(logoFolder.c_str(), nullptr);
        }
        // An earlier build's logo of the same name stays.
        const std::wstring target = logoFolder + pathtext::FileNamePart(LogoFile);
        if (CopyFileW(LogoFile.c_str(), target.c_str(), TRUE)) {
            log.AddLogLine(L" # Done.");
        } else {
            log.AddLogLine(L" # Warning: Selected demo directory does not exists!");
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
        log.AddLogLine(L".");
        log.AddLogLine(file.heading);
        const std::wstring source = programFolder_ + file.name;
        if (FileExists(source)) {
            CopyFileW(source.c_str(), (project + file.name).c_str(), FALSE);
            log.AddLogLine(L" # Done.");
        } else {
            log.AddLogLine(file.missing);
        }
    }

    log.AddLogLine(L".");
    log.AddLogLine(L"Creating Buttons Directories...");
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::wstring action = SlotActionButton(slot).Hint();
        if (action.empty()) {
            continue;
        }
        const std::wstring target = project + L"Inst0" + std::to_wstring(slot);
        foldertree::DeleteTree(target);
        if (!SlotVisibleBox(slot).Checked()) {
            continue;
        }
        const std::wstring source = pathtext::FolderPart(action);
        if (FolderExists(source)) {
            foldertree::CopyTree(source, target, true);
        } else {
            log.AddLogLine(L"   ** Wanrning Folder :" + source + L"Does not Exists!");
        }
    }
    log.AddLogLine(L" # Done.");
}
