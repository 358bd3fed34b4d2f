#include "maker/InstDataM.h"

TInstDataModule::TInstDataModule()
    : InstOpenDialog({.hideReadOnly = true, .pathMustExist = true, .fileMustExist = true, .resizable = true}),
      InstAboutDlg{.Caption = L"About Me...", .ProductName = L"Trellis V1.0", .Version = L"1.0"} {}

void TInstDataModule::Loaded(ui::ApplicationWindow& application, const std::wstring& title) {
    InstOneInstance.EndIfLaterCopy(application, title);
}
