// The installer program: the menu that an installation disc starts.
#include "runtime/InstDataM.h"
#include "runtime/main.h"
#include "ui/Application.h"
#include "ui/ApplicationWindow.h"
#include "ui/ComApartment.h"
#include "ui/StandardError.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    TInstallerDataModule InstallerDataModule;
    ui::ComApartment apartment;

    const std::wstring title = ui::ApplicationTitle();
    try {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        ui::ApplicationWindow application(title);

        const std::wstring folder = ui::ProgramFolder();
        TMainForm MainForm(folder, folder, InstallerDataModule.InstallerStarter, application.Handle());
        // A later copy ends here, before its menu is ever shown.
        InstallerDataModule.Loaded(application, title);

        application.AttachMainWindow(MainForm.Handle());
        application.Show();
        MainForm.ShowMaximized();
        return application.Run();
    } catch (...) {
        // The menu could not come up at all; the user learns why in the standard error box.
        ui::ShowStandardError(nullptr, std::current_exception());
    }
    return 1;
}
