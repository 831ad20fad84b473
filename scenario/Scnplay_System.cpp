// System sub-commands: the "." record.
#include "scenario/Scnplay.h"

// Until the sub-commands are built, every one lets the script go on.
bool TScnPlay::CmdSystem(const TScriptRecord&) {
    return true;
}

// Empty until the sub-commands are built: frees the preloaded image banks.
void TScnPlay::ReleasePreloadedBanks() {}
