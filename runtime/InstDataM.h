#pragma once
// The installer's component module: its single-instance guard and the starter of the menu's buttons.
#include "ui/ApplicationWindow.h"
#include "ui/ShellStarter.h"
#include "ui/SingleInstance.h"

#include <string>

class TInstallerDataModule {
public:
    // InstallerOneInstance takes the program's mutex here, so the module comes first, before any window.
    TInstallerDataModule() = default;
    TInstallerDataModule(const TInstallerDataModule&) = delete;
    TInstallerDataModule& operator=(const TInstallerDataModule&) = delete;

    // Runs the guard once the windows of the start exist: in a later copy it tells the user, brings the
    // running copy forward and ends the process with exit code 0, never returning.
    void Loaded(ui::ApplicationWindow& application, const std::wstring& title);

    ui::SingleInstanceGuard InstallerOneInstance;
    ui::ShellStarter InstallerStarter;
};
