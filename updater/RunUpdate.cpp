#include "platform/Files.h"
#include "updater/Update.h"
#include "updater/UpdateTexts.h"

namespace {

enum : int { kProgramCopied = 1, kScenarioCopied = 2 };

} // namespace

int RunUpdate(const TUpdateEnvironment& env, const std::string& installFolder) {
    if (!env.shell.Open(UpdateText::kReleaseNotes))
        env.messages.ShowMessage(UpdateText::NoTextApplication());

    int done = 0;
    // The program first: when it fails, the archive is not tried.
    for (auto [file, bit] : {std::pair{UpdateText::kProgramFile, kProgramCopied},
                             std::pair{UpdateText::kScenarioFile, kScenarioCopied}}) {
        if (!FileExists(file))
            continue;
        if (!CopyOver(file, JoinPath(installFolder, file))) {
            env.messages.ShowMessage(UpdateText::CopyError());
            return 1;
        }
        done |= bit;
    }

    // With both copied, the final message of the run says it all.
    if (done == kProgramCopied)
        env.messages.ShowMessage(UpdateText::ProgramDone());
    else if (done == kScenarioCopied)
        env.messages.ShowMessage(UpdateText::ScenarioDone());
    return 0;
}
