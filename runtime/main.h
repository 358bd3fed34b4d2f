#pragma once
// The menu window: the title, the logo, one button per visible slot, the description bar and Exit.
// The installer shows it over its own folder; the maker's preview reuses it over a project folder.
#include "menufile/MenuFile.h"
#include "ui/FlatButton.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Picture.h"
#include "ui/PictureView.h"
#include "ui/ShellStarter.h"

#include <windows.h>

#include <array>
#include <string>

// The Win32 macro of that name would rename the handler below.
#undef LoadMenu

class TMainForm : public ui::Form {
public:
    static constexpr int kSlotCount = menufile::kSlotCount;

    // `menuFolder` holds InstAP.Lum and the folders it names; `pictureFolder` holds Wiz\Exit1.bmp and
    // Wiz\Exit2.bmp; both end with a backslash. Slot buttons start their files through `starter`.
    // The window is created hidden, owned by `owner`, with its fill bitmaps and the Exit button's
    // built-in glyph taken from `resources`.
    TMainForm(std::wstring menuFolder, std::wstring pictureFolder, ui::ShellStarter& starter, HWND owner,
              HINSTANCE resources = GetModuleHandleW(nullptr));
    ~TMainForm() override;

    // The folder read at the next showing.
    void SetMenuFolder(std::wstring menuFolder) { menuFolder_ = std::move(menuFolder); }
    const std::wstring& MenuFolder() const noexcept { return menuFolder_; }

    // The controls the handlers work with; the slot buttons are found by name ("Button" + N).
    ui::Label& TitleLabel() const { return Get<ui::Label>(L"TitleLabel"); }
    ui::Label& DesLabel() const { return Get<ui::Label>(L"DesLabel"); }
    ui::PictureView& LogoImage() const { return Get<ui::PictureView>(L"LogoImage"); }
    ui::FlatButton& LMDSpeedButton0() const { return Get<ui::FlatButton>(L"LMDSpeedButton0"); }
    ui::FlatButton& SlotButton(int slot) const;

    // Event handlers.
    void FormShow(ui::Control& Sender);
    void CallAction(ui::Control& Sender);
    void CallDes(ui::Control& Sender);
    void ClearDesLabel(ui::Control& Sender);
    void LMDSpeedButton0Click(ui::Control& Sender);
    void LMDSpeedButton0MouseEnter(ui::Control& Sender);
    void LMDSpeedButton0MouseExit(ui::Control& Sender);

    // Entry N - 1 is slot N's description, shown while the mouse is over its button.
    std::array<std::wstring, kSlotCount> SlotDescriptions;
    // The Exit button's picture as last loaded from the picture folder.
    ui::Picture ExitGlyph;

private:
    ui::WindowDescription Describe();
    void LoadExitGlyph();
    void LoadMenu();
    // 1 to 8 when `sender` is one of the slot buttons, otherwise 0.
    int SlotOf(const ui::Control& sender) const;

    std::wstring menuFolder_;
    // The menu as last loaded: a slot opens the file it names, whatever its button shows.
    menufile::Menu menu_;
    std::wstring pictureFolder_;
    ui::ShellStarter& starter_;
};
