#pragma once
// A shell starter that keeps each request instead of reaching the shell.
#include "ui/ShellStarter.h"

#include <vector>

namespace testwindow {

class RecordingStarter : public ui::ShellStarter {
public:
    std::vector<ui::ShellRequest> requests;
    // What the shell answers: false as when the user declines the rights prompt.
    bool taken = true;

protected:
    bool Submit(const ui::ShellRequest& request) override {
        requests.push_back(request);
        return taken;
    }
};

} // namespace testwindow
