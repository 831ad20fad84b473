// One update of the player per frame (and more while skipping): input first,
// then the handler of the current state; the interpreter and the typewriter
// may ask for another pass within the same call.
#include "scenario/Scnplay.h"

bool TScnPlay::Update(bool tick) {
    recordBudget_ = kRecordsPerUpdate;
    for (int pass = 0;; ++pass) {
        TickFlag = tick;
        ProcessMove();
        ProcessClick();
        bool again = false;

        if (State == kStateMovieWait) {
            if (!BoxMoviePlaying())
                State = kStateInterpreter;
            return true;
        }
        if (!Running || Suspended) {
            if (Dirty)
                NotifyChanged();
            return false;
        }
        if (HiddenByUser) {
            if (Dirty)
                NotifyChanged();
            return true;
        }
        if (tick)
            AnimateAll();

        SkipNow = SkipOn || (!SkipReadOnlyMode && SkipReadOnly && MessageRead);
        if (SkipNow)
            CharDelay = 0;
        if (WaitCounter < 0)
            ++WaitCounter;
        else if (WaitCounter > 0)
            --WaitCounter;

        switch (State) {
        case kStateMessageWait:
            if (SkipNow)
                EndWait();
            if (!IsVoicePlaying()) {
                CloseMouths();
                if (AutoMode) {
                    WaitCounter = 4;
                    State = kStateFrameWait;
                }
            }
            break;
        case kStateInterpreter:
            again = Execute();
            break;
        case kStateTypewriter:
            StepTypewriter();
            again = TextSpeed == 0;
            break;
        case kStateTransition:
            StepTransition();
            break;
        case kStatePictureMove:
            StepPictureMove();
            break;
        case kStateFrameWait:
            if (WaitCounter == 0)
                EndWait();
            break;
        case kStateButtonAnimation:
            WaitButtonAnimation();
            break;
        case kStateMenuWait:
            // Only counts frames, in a counter nothing reads.
            break;
        case kStateLineWait:
            LineWait();
            break;
        case kStatePageWait:
            PageWait();
            break;
        case kStateTimerWait:
            if (TimeReached(clock_.Milliseconds(), static_cast<uint32_t>(TimerEnd)))
                State = kStateInterpreter;
            break;
        case kStateStripReveal:
            StripReveal();
            break;
        case kStateTx0Animation:
            StepAnimation();
            break;
        case kStateScreenEffect:
            StepScreenEffect();
            break;
        case kStateCornerWait:
            CornerWait();
            break;
        case kStateRunEnded:
            NewRun();
            Suspended = 1;
            FireHook(OnScenarioEnd, 0);
            break;
        default:
            break;
        }

        // A typewriter that never leaves its state at speed 0 must not
        // hold the frame for ever.
        if (!again || pass + 1 >= kPassesPerUpdate)
            break;
    }
    if (Dirty)
        NotifyChanged();
    return false;
}
