#pragma once
// The preview's starter module: it opens a previewed slot's file through the shell. Unlike the
// installer's module it holds no single-instance guard; the maker has its own.
#include "ui/ShellStarter.h"

class TInstallerDataModule {
public:
    TInstallerDataModule() = default;
    TInstallerDataModule(const TInstallerDataModule&) = delete;
    TInstallerDataModule& operator=(const TInstallerDataModule&) = delete;

    ui::ShellStarter InstallerStarter;
};
