#pragma once
// Everything the maker creates at its start, in its order: the editor (the main window), the name
// prompt, the Options window, the module of dialogs, the preview window and its starter module, the log,
// the catalog window and the progress window. All live until the program ends.
#include "catalog/Installs.h"
#include "maker/InstDataM.h"
#include "maker/New.h"
#include "maker/Options.h"
#include "maker/Progress.h"
#include "maker/log.h"
#include "maker/main.h"
#include "places/Places.h"
#include "runtime/InstDataM.h"
#include "runtime/main.h"

#include <windows.h>

#include <functional>
#include <string>

class TrellisProgram {
public:
    // `programFolder` ends with a backslash. `moduleLoaded` runs as soon as the module of dialogs exists,
    // before the windows after it are made: the program's single-instance check.
    TrellisProgram(const std::wstring& programFolder, HWND applicationWindow,
                   const std::function<void(TInstDataModule&)>& moduleLoaded = {},
                   HINSTANCE instance = GetModuleHandleW(nullptr));
    TrellisProgram(const TrellisProgram&) = delete;
    TrellisProgram& operator=(const TrellisProgram&) = delete;

    // Says where projects and the catalog are kept, once for those places: at the first start, and again
    // only when they change.
    void TellWherePlacesAre();

    // Where projects, the catalog and the settings file are kept: found once, for every window.
    const places::Places Places;
    TTrellisForm TrellisForm;
    TNewForm NewForm;
    TOptionsForm OptionsForm;
    TInstDataModule InstDataModule;

private:
    // Runs the check between the module and the windows after it.
    struct ModuleLoaded {
        ModuleLoaded(const std::function<void(TInstDataModule&)>& loaded, TInstDataModule& module);
    } moduleLoaded_;

public:
    TMainForm MainForm;
    TInstallerDataModule InstallerDataModule{TInstallerDataModule::Guard::None};
    TLogForm LogForm;
    TInstallsForm InstallsForm;
    TProgressForm ProgressForm;
};
