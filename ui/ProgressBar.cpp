/*
 * Maps the progress of a task onto a fixed scale and passes it to the common control. The control
 * holds the only copy of the position: SetProgress compares the new step with what the control
 * reports, so nothing kept here can drift from it.
 */
#include "ui/ProgressBar.h"

#include <commctrl.h>

#include <cstdint>

namespace ui {

ProgressBar::ProgressBar(Form& form, Control& parent, const ControlDescription& description)
    : Control(form, &parent, description) {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    CreateStandard(PROGRESS_CLASSW, ChildStyle() | PBS_SMOOTH, ChildExStyle());
    SendMessageW(Handle(), PBM_SETRANGE32, 0, kSteps);
    SendMessageW(Handle(), PBM_SETPOS, 0, 0);
}

int ProgressBar::StepOf(std::uint64_t done, std::uint64_t total) noexcept {
    if (total == 0) {
        return 0;
    }
    if (done >= total) {
        return kSteps;
    }
    // Totals past 2^48 are halved with what is done until the product fits 64 bits.
    while (total > UINT64_MAX / kSteps) {
        total >>= 1;
        done >>= 1;
    }
    // 1 of 3 gives 65535 / 3 = 21845. The division rounds down, so a total that was not halved
    // reaches kSteps only through the test above.
    return static_cast<int>(done * kSteps / total);
}

void ProgressBar::SetProgress(std::uint64_t done, std::uint64_t total) {
    const int step = StepOf(done, total);
    if (step != Position()) {
        SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(step), 0);
        // Paints at once, so the bar moves even while the task keeps this thread from its message
        // loop.
        UpdateWindow(Handle());
    }
}

int ProgressBar::Position() const {
    return static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0));
}

std::unique_ptr<Control> MakeProgressBar(Form& form, Control& parent, const ControlDescription& description) {
    return std::make_unique<ProgressBar>(form, parent, description);
}

} // namespace ui
