#pragma once
// Every modal notice or question reaches the user through Dialogs, so that a test can script the
// answers and read what was asked. Production code calls CurrentDialogs().
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ui {

struct OpenFileOptions {
    bool hideReadOnly = true;
    bool pathMustExist = true;
    bool fileMustExist = true;
    bool resizable = true;
};

// What the file-open dialog is asked: title (empty gives the system's), filter in the designer's form
// ("Bmp Files|*.bmp|All|*.*"; empty lists all files), the folder it starts in, and the file name, which
// the dialog starts with and which holds the chosen full path after OK.
struct OpenFileRequest {
    std::wstring title{};
    std::wstring filter{};
    std::wstring initialFolder{};
    std::wstring fileName{};
    OpenFileOptions options{};
};

// What the file-save dialog is asked: as for the file-open dialog, and the extension (without its dot)
// added to a name typed without one. The dialog asks before an existing file is chosen.
struct SaveFileRequest {
    std::wstring title{};
    std::wstring filter{};
    std::wstring initialFolder{};
    std::wstring fileName{};
    std::wstring defaultExtension{};
};

// The filter as the system takes it: description and pattern each ending in a NUL, the list ending in a
// second NUL; empty for an empty filter. A description without a pattern is dropped.
std::wstring SystemFilter(std::wstring_view filter);

// The OFN_ flags for `options`, always in the explorer style.
DWORD OpenFileFlags(const OpenFileOptions& options);

// The OFN_ flags of every file-save dialog.
DWORD SaveFileFlags();

class Form;

// The system's file dialogs (FileDialogs.cpp); what Dialogs::OpenFile and SaveFile show outside tests.
bool ShowOpenFileDialog(HWND owner, OpenFileRequest& request);
bool ShowSaveFileDialog(HWND owner, SaveFileRequest& request);

// Asks through our own input box (InputBox.h); what Dialogs::InputBox shows outside tests.
std::wstring ShowInputBox(HWND owner, const std::wstring& caption, const std::wstring& prompt,
                          const std::wstring& defaultValue);

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message box: returns the button pressed (IDOK, IDYES, ...), as MessageBoxW does.
    virtual int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption,
                            UINT flags) = 0;
    // The file-open dialog: true on OK, with `request.fileName` the chosen file. The system's dialog is
    // reached from the caller's side, as the input box is.
    bool OpenFile(HWND owner, OpenFileRequest& request) {
        const std::optional<bool> answer = AnswerOpenFile(owner, request);
        return answer ? *answer : ShowOpenFileDialog(owner, request);
    }
    // The file-save dialog: true on OK, with `request.fileName` the chosen file; reached as OpenFile.
    bool SaveFile(HWND owner, SaveFileRequest& request) {
        const std::optional<bool> answer = AnswerSaveFile(owner, request);
        return answer ? *answer : ShowSaveFileDialog(owner, request);
    }
    // The answers that take the file dialogs' places; none for the system's dialogs, which is what the
    // system's Dialogs give. Fakes that do not script them fail with std::logic_error.
    virtual std::optional<bool> AnswerOpenFile(HWND owner, OpenFileRequest& request);
    virtual std::optional<bool> AnswerSaveFile(HWND owner, SaveFileRequest& request);
    // An input box: a prompt over a field holding `defaultValue`. The text on OK; the default on Cancel,
    // which cannot be told from OK with the default kept. Our own box is reached from the caller's side,
    // so that a program that never asks does not link it.
    std::wstring InputBox(HWND owner, const std::wstring& caption, const std::wstring& prompt,
                          const std::wstring& defaultValue) {
        std::optional<std::wstring> answer = AnswerInputBox(owner, caption, prompt, defaultValue);
        return answer ? *std::move(answer) : ShowInputBox(owner, caption, prompt, defaultValue);
    }
    // The answer that takes the input box's place; none for the real box, which is what the system's
    // dialogs give. Fakes that do not script it fail with std::logic_error.
    virtual std::optional<std::wstring> AnswerInputBox(HWND owner, const std::wstring& caption,
                                                       const std::wstring& prompt,
                                                       const std::wstring& defaultValue);
    // Shows one of our own windows modally and gives its modal result, as Form::ShowModal does.
    virtual int ShowModal(Form& form, int showCommand = SW_SHOWNORMAL);
    // Opens `menu` at `screen` and returns the command chosen, 0 for none. Fakes that do not script it
    // choose nothing.
    virtual UINT TrackPopup(HWND owner, HMENU menu, POINT screen);
};

// The window a box asked for by `asked` belongs to: the window of this thread in front, when there is one,
// since the system brings a box's owner forward when the box closes; `asked` otherwise, none for none.
HWND BoxOwner(HWND asked);

// The real dialogs unless a test has put others in their place.
Dialogs& CurrentDialogs();

// Puts `dialogs` in place of the real ones until called again with nullptr.
void SetDialogsForTesting(Dialogs* dialogs);

} // namespace ui
