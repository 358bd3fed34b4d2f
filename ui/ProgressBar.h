#pragma once
// How much of a long task is done: a standard progress bar (msctls_progress32) filled smoothly from left
// to right, whatever the sizes the task counts in.
#include "ui/Control.h"

#include <cstdint>

namespace ui {

class ProgressBar : public Control {
public:
    // The bar's own steps: fine enough for a pixel on any screen, within the range every version takes.
    static constexpr int kSteps = 65535;

    ProgressBar(Form& form, Control& parent, const ControlDescription& description);

    // Shows `done` of `total` (nothing done while the total is unknown, all of it once done reaches the
    // total). The bar is redrawn only when its position moves, so reporting often costs little.
    void SetProgress(std::uint64_t done, std::uint64_t total);
    // The position, 0 to kSteps.
    int Position() const;

    // The position that shows `done` of `total`.
    static int StepOf(std::uint64_t done, std::uint64_t total) noexcept;
};

} // namespace ui
