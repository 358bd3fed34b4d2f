/*
 * Fixes the options of the shared file-open dialog and the about box's texts at construction; the
 * single-instance check waits for a separate call to Loaded.
 */
#include "maker/InstDataM.h"

#include "resources/Version.h"

TInstDataModule::TInstDataModule()
    : InstOpenDialog({.hideReadOnly = true, .pathMustExist = true, .fileMustExist = true, .resizable = true}),
      InstAboutDlg{.Caption = L"About Me...",
                   .ProductName = L"Trellis V" TRELLIS_VERSION,
                   .Version = L"" TRELLIS_VERSION} {}

void TInstDataModule::Loaded(ui::ApplicationWindow& application, const std::wstring& title) {
    InstOneInstance.EndIfLaterCopy(application, title);
}
