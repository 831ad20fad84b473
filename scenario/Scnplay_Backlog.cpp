// The text history: a ring of 256 lines of 64 bytes.
#include "scenario/Scnplay.h"

// Empty until the text history is built.
void TScnPlay::AddBacklogText(const std::string&) {}

// Empty until the text history is built: a speaker line.
void TScnPlay::AddBacklogName(const std::string&) {}

void TScnPlay::ClearBacklog() {
    Backlog.Clear();
}

// Empty until the text history is built: scrolls the view, else goes on.
void TScnPlay::WheelDown() {}

// Empty until the text history is built: scrolls the view back.
void TScnPlay::WheelUp() {}

// Empty until the text history is built: a right press in the view.
void TScnPlay::CloseBacklog() {}

// Empty until the text history is built.
void TScnPlay::DrawBacklogPage() {}

// Empty until the text history is built: voice blocks under the pointer.
bool TScnPlay::BacklogHoverTest(int32_t, int32_t) {
    return false;
}

// Empty until the text history is built: a left press on a lit voice block.
void TScnPlay::ReplayBacklogVoice() {}
