#include "runtime/InstDataM.h"

void TInstallerDataModule::Loaded(ui::ApplicationWindow& application, const std::wstring& title) {
    InstallerOneInstance.EndIfLaterCopy(application, title);
}
