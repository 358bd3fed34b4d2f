#pragma once
// A shell starter that keeps each request instead of reaching the shell.
#include "ui/ShellStarter.h"

#include <vector>

namespace testwindow {

class RecordingStarter : public ui::ShellStarter {
public:
    std::vector<ui::ShellRequest> requests;

protected:
    void Submit(const ui::ShellRequest& request) override { requests.push_back(request); }
};

} // namespace testwindow
