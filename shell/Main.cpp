// The program's entry: the single-instance guard, the window's creation, the
// message loop and the end.
#include "shell/Main.h"

#include "platform/Events.h"
#include "platform/InstanceLock.h"
#include "shell/ShellTexts.h"

#include <cstdio>
#include <exception>

namespace {

// How long the loop waits for an event while the window is not shown yet.
constexpr uint32_t kIdleWaitMs = 100;

} // namespace

TMsgResult TModalMessages::Box(const std::string& sjisText, const std::string& sjisCaption,
                               TMsgButtons buttons, TMsgIcon icon) {
    const TMsgResult answer = shown_.Box(sjisText, sjisCaption, buttons, icon);
    // What happened to the window while the box was up reaches it now, with
    // the tick still running: presses are dropped, moves and keys go on.
    if (form_.Busy()) {
        TWindowEvent e;
        while (events_.PollEvent(e))
            form_.DispatchEvent(e);
    }
    return answer;
}

std::string TProgram::Title() {
    return ShellText::Title();
}

TProgram::TProgram(TShellServices& services) : services_(services) {}

TProgram::~TProgram() = default;

bool TProgram::Start() {
    lock_ = std::make_unique<TInstanceLock>(services_.InstanceLockFile);
    if (lock_->State() == TLockState::HeldElsewhere) {
        exitCode_ = 1;
        return false;
    }
    if (!lock_->Taken()) {
        std::fprintf(stderr, "Pomu: cannot make the game's lock %s: %s\n",
                     services_.InstanceLockFile.c_str(), lock_->Why().c_str());
        exitCode_ = 0;
        return false;
    }
    form_ = std::make_unique<TMainForm>(services_);
    form_->FormCreate();
    if (form_->Terminated())
        return false;
    if (services_.ShowWindow)
        services_.ShowWindow();
    form_->FormShow();
    return true;
}

bool TProgram::RunOnce() {
    TMainForm& form = *form_;
    TWindowEvent e;
    while (!form.Terminated() && services_.Events.PollEvent(e))
        form.DispatchEvent(e);
    if (form.Terminated())
        return false;
    const bool wait = form.AppIdle();
    form.CarryOutRequests();
    if (form.Terminated())
        return false;
    if (wait && services_.Events.WaitEvent(e, kIdleWaitMs))
        form.DispatchEvent(e);
    return !form.Terminated();
}

int TProgram::Finish() {
    form_.reset();
    lock_.reset();
    return exitCode_;
}

int WinMain(TShellServices& services) {
    TProgram program(services);
    try {
        if (program.Start())
            while (program.RunOnce()) {
            }
    } catch (const std::exception& e) {
        // What escaped the loop is told; the guard is let go all the same.
        services.Messages.ShowMessage(e.what());
    }
    return program.Finish();
}
