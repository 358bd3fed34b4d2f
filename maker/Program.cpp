/*
 * Constructs the maker's modules and windows as members of one object and reports where its places
 * are. The editor's window handle is passed to the other forms, so the editor must be constructed
 * before them, and one open dialog serves both the options and the catalog windows.
 */
#include "maker/Program.h"

#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <optional>

// Being a member's constructor, this runs the callback partway through the program's own
// construction.
TrellisProgram::ModuleLoaded::ModuleLoaded(const std::function<void(TInstDataModule&)>& loaded,
                                           TInstDataModule& module) {
    // An empty function is allowed and skipped; calling it would throw.
    if (loaded) {
        loaded(module);
    }
}

TrellisProgram::TrellisProgram(const std::wstring& programFolder, HWND applicationWindow,
                               const std::function<void(TInstDataModule&)>& moduleLoaded, HINSTANCE instance)
    : Places(places::PlacesAtStart(programFolder)), TrellisForm(*this, Places, applicationWindow, instance),
      NewForm(TrellisForm.Handle(), instance),
      OptionsForm(InstDataModule.InstOpenDialog, TrellisForm.Handle(), instance),
      moduleLoaded_(moduleLoaded, InstDataModule),
      // The preview reads a project folder chosen when it is shown; its Exit pictures are the maker's.
      MainForm(programFolder, programFolder, InstallerDataModule.InstallerStarter, TrellisForm.Handle(),
               instance),
      LogForm(TrellisForm.Handle(), instance),
      InstallsForm(Places.catalogHome, InstDataModule.InstOpenDialog, TrellisForm.Handle(), instance),
      ProgressForm(TrellisForm.Handle(), instance) {}

void TrellisProgram::TellWherePlacesAre() {
    if (const std::optional<std::wstring> text = places::PlacesNotice(Places)) {
        ui::CurrentDialogs().ShowMessage(TrellisForm.Handle(), *text, ui::ApplicationTitle(),
                                         MB_OK | MB_ICONINFORMATION);
        // Recorded only after the message box has returned; without a notice nothing is recorded.
        places::RememberPlacesTold(Places);
    }
}
