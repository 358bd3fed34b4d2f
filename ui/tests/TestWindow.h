#pragma once
// Small windows built from a description for one test.
#include "ui/Form.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace testwindow {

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
