#pragma once
// The catalog window: the catalog's entries as a checklist, with Add and Remove. The assigning commands
// show it modally and, after "Assign", read its checked rows.
#include "catalog/Assign.h"
#include "ui/FileOpenDialog.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListView.h"
#include "ui/PushButton.h"

#include <windows.h>

#include <string>
#include <vector>

class TInstallsForm : public ui::Form {
public:
    // `catalogHome` holds Installs\, with its trailing backslash; Add chooses its file with the
    // maker's shared `InstOpenDialog`. Created hidden, owned by `owner`.
    TInstallsForm(std::wstring catalogHome, ui::FileOpenDialog& InstOpenDialog, HWND owner,
                  HINSTANCE instance = GetModuleHandleW(nullptr));
    ~TInstallsForm() override;

    ui::ListView& TheListView() const { return Get<ui::ListView>(L"TheListView"); }
    ui::PushButton& Button1() const { return Get<ui::PushButton>(L"Button1"); }
    ui::PushButton& Button2() const { return Get<ui::PushButton>(L"Button2"); }
    ui::PushButton& AddBtn() const { return Get<ui::PushButton>(L"AddBtn"); }
    ui::PushButton& RemoveBtn() const { return Get<ui::PushButton>(L"RemoveBtn"); }
    ui::Label& EmptyHintLabel() const { return Get<ui::Label>(L"EmptyHintLabel"); }

    // The folder that holds Installs\, as the assigning commands need it.
    const std::wstring& CatalogHome() const noexcept { return catalogHome_; }

    // The rows in list order: check state, folder, description and action.
    std::vector<catalog::CatalogRow> Rows() const;

    // Event handlers.
    void FormShow(ui::Control& Sender);
    void AddBtnClick(ui::Control& Sender);
    void RemoveBtnClick(ui::Control& Sender);

private:
    ui::WindowDescription Describe();

    std::wstring catalogHome_;
    ui::FileOpenDialog& instOpenDialog_;
};
