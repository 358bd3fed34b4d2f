#pragma once
// Small windows built from a description for one test, and what the error box was asked to show.
#include "ui/Dialogs.h"
#include "ui/Form.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace testwindow {

class RecordingDialogs : public ui::Dialogs {
public:
    struct Shown {
        HWND owner;
        std::wstring text;
        std::wstring caption;
        UINT flags;
    };
    std::vector<Shown> shown;
    int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) override {
        shown.push_back({owner, text, caption, flags});
        return IDOK;
    }
};

// A window of `client` size with `controls`, built hidden.
inline std::unique_ptr<ui::Form> Build(ui::Extent client, std::vector<ui::ControlDescription> controls,
                                       ui::WindowDescription description = {}) {
    auto form = std::make_unique<ui::Form>(nullptr, GetModuleHandleW(nullptr));
    description.caption = description.caption.empty() ? L"Test window" : description.caption;
    description.clientSize = client;
    description.font = {L"Arial", 13, FW_NORMAL, DEFAULT_CHARSET, ui::Colour::Named(L"clWindowText")};
    description.controls = std::move(controls);
    form->Build(description);
    return form;
}

} // namespace testwindow
