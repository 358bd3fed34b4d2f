#include "runtime/InstDataM.h"

#include <windows.h>

void TInstallerDataModule::Loaded(ui::ApplicationWindow& application, const std::wstring& title) {
    if (InstallerOneInstance.GreetRunningCopy(application, title)) {
        ExitProcess(0);
    }
}
