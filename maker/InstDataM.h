#pragma once
// The maker's module of dialogs: the file-open dialog its commands share, the single-instance guard and
// the about box.
#include "ui/AboutBox.h"
#include "ui/ApplicationWindow.h"
#include "ui/FileOpenDialog.h"
#include "ui/SingleInstance.h"

#include <string>

class TInstDataModule {
public:
    TInstDataModule();
    TInstDataModule(const TInstDataModule&) = delete;
    TInstDataModule& operator=(const TInstDataModule&) = delete;

    // The single-instance check of the start: in a later copy it tells the user, brings the running copy
    // forward and ends the process with exit code 0, never returning.
    void Loaded(ui::ApplicationWindow& application, const std::wstring& title);

    // Accepts only an existing file on an existing path; resizable, without the read-only box.
    ui::FileOpenDialog InstOpenDialog;
    // Held by the mutex named after the maker's own executable, so no other program counts as a copy.
    ui::SingleInstanceGuard InstOneInstance;
    ui::AboutBox InstAboutDlg;
};
