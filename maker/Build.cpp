// Build and Make Disc Image from the editor: the session's commands, whose long work runs on a worker
// thread under the progress window while this thread keeps the windows answering, into the log window.
#include "maker/Program.h"
#include "maker/Worker.h"
#include "maker/main.h"

namespace {

// Sets a flag for the life of a scope.
class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
};

} // namespace

void TTrellisForm::BuildProject(ui::Control&) {
    RunWorkCommand([this] { session_.Build(*this); });
}

void TTrellisForm::MakeDiscImage1Click(ui::Control&) {
    RunWorkCommand([this] { session_.MakeImage(*this); });
}

void TTrellisForm::RunWorkCommand(const std::function<void()>& command) {
    if (working_) {
        return;
    }
    // However the command ends, a close the user asked for meanwhile follows it.
    struct CloseAfter {
        TTrellisForm& editor;
        ~CloseAfter() {
            if (editor.closeAfterWork_) {
                editor.closeAfterWork_ = false;
                PostMessageW(editor.Handle(), WM_CLOSE, 0, 0);
            }
        }
    } closeAfter{*this};
    ReadFields();
    command();
    // A first save puts the project into the recent list.
    ShowRecentProjects();
}

disc::Log& TTrellisForm::BeginLog() {
    TLogForm& log = program_.LogForm;
    log.LogListBox().Clear();
    log.Button1().SetEnabled(false);
    log.Show();
    return log;
}

void TTrellisForm::EndLog() {
    TLogForm& log = program_.LogForm;
    log.Button1().SetEnabled(true);
    log.ShowEnd();
}

void TTrellisForm::Run(const std::wstring& task, const Work& work) {
    TProgressForm& progress = program_.ProgressForm;
    const Raised working(working_);
    const ProgressShowing showing(progress, task);
    LogRelay log(program_.LogForm.Handle());
    MonitorRelay monitor([&progress](const disc::Progress& report) { progress.PostProgress(report); },
                         progress.StopFlag());
    RunOffThread([&] { work(log, monitor); }, [&] { progress.RequestStop(); });
}
