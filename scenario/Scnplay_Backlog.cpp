// The text history: a ring of 256 lines of 64 bytes.
#include "scenario/Scnplay.h"

// Empty until the text history is built.
void TScnPlay::AddBacklogText(const std::string&) {}

void TScnPlay::ClearBacklog() {
    Backlog.Clear();
}
