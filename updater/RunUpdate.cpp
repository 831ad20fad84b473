#include "platform/Files.h"
#include "updater/Update.h"
#include "updater/UpdateTexts.h"

namespace {

enum : int { kProgramCopied = 1, kScenarioCopied = 2 };

constexpr std::pair<const char*, int> kFiles[] = {
    // The program first: when it fails, the archive is not tried.
    {UpdateText::kProgramFile, kProgramCopied},
    {UpdateText::kScenarioFile, kScenarioCopied},
};

} // namespace

int RunUpdate(const TUpdateEnvironment& env, const TNativePath& installFolder) {
    if (!env.shell.Open(UpdateText::kReleaseNotes))
        env.messages.ShowMessage(UpdateText::NoTextApplication());

    // A run killed while it copied left its temporary file beside the old one.
    for (auto [file, bit] : kFiles)
        RemoveLeftoverCopies(JoinPath(installFolder, file));

    int done = 0;
    for (auto [file, bit] : kFiles) {
        // The new files lie in the current folder; anything there under their
        // names that is no regular file is passed over like a missing one.
        TNativePath source = JoinPath(TNativePath(), file);
        if (!FileExists(source))
            continue;
        if (!CopyOver(source, JoinPath(installFolder, file))) {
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
