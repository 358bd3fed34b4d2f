#pragma once
// The menu window's component module: the starter of the menu's buttons and, in the installer, its
// single-instance guard. The maker's preview uses the same module without the guard: the maker has its own.
#include "ui/ApplicationWindow.h"
#include "ui/ShellStarter.h"
#include "ui/SingleInstance.h"

#include <optional>
#include <string>

class TInstallerDataModule {
public:
    enum class Guard { SingleInstance, None };

    // With a guard, InstallerOneInstance takes the program's mutex here, so the module comes first, before
    // any window.
    explicit TInstallerDataModule(Guard guard = Guard::SingleInstance);
    TInstallerDataModule(const TInstallerDataModule&) = delete;
    TInstallerDataModule& operator=(const TInstallerDataModule&) = delete;

    // Runs the guard once the windows of the start exist: in a later copy it tells the user, brings the
    // running copy forward and ends the process with exit code 0, never returning. Nothing without a guard.
    void Loaded(ui::ApplicationWindow& application, const std::wstring& title);

    std::optional<ui::SingleInstanceGuard> InstallerOneInstance;
    ui::ShellStarter InstallerStarter;
};
