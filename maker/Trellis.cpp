// The maker program: composes the menus of installation discs.
#include "maker/Program.h"
#include "ui/Application.h"
#include "ui/ApplicationWindow.h"
#include "ui/ComApartment.h"
#include "ui/StandardError.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ui::ComApartment apartment;
    const std::wstring title = ui::ApplicationTitle();
    try {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        ui::ApplicationWindow application(title);
        TrellisProgram program(ui::ProgramFolder(), application.Handle(),
                               // A later copy ends here, before any window is shown.
                               [&](TInstDataModule& module) { module.Loaded(application, title); });
        application.AttachMainWindow(program.TrellisForm.Handle());
        application.Show();
        program.TrellisForm.Show();
        program.TellWherePlacesAre();
        return application.Run();
    } catch (...) {
        // The maker could not come up at all; the user learns why in the standard error box.
        ui::ShowStandardError(nullptr, std::current_exception());
    }
    return 1;
}
