/*
 * Takes the single-instance guard at construction, and consults it only later, once there is an
 * application window.
 */
#include "runtime/InstDataM.h"

TInstallerDataModule::TInstallerDataModule(Guard guard) {
    if (guard == Guard::SingleInstance) {
        InstallerOneInstance.emplace();
    }
}

void TInstallerDataModule::Loaded(ui::ApplicationWindow& application, const std::wstring& title) {
    if (InstallerOneInstance) {
        InstallerOneInstance->EndIfLaterCopy(application, title);
    }
}
