// TX0 frame animations: sub-command 35 shows frame 0 over the scene and
// state 16 shows the others, each when its duration has passed on the
// millisecond clock, so that frames keep their time whether updates come
// faster (skipping) or slower. The frame to show next is decoded right after
// the one before it is shown; the entry is opened again for each frame.
#include "scenario/Scnplay.h"

void TScnPlay::PlayAnimation(const std::string& name, uint8_t loopMark) {
    Tx0.Free();
    Tx0.Loop = loopMark == 'L';
    if (!SystemArchive)
        return;
    std::optional<TReadStream> entry = SystemArchive->OpenStream(name);
    if (!entry || !Tx0.Open(*entry))
        return;
    Tx0.Name = name;
    Tx0.DecodeFrame(*entry, 0);
    Tx0.Frame = 1;
    DrawAnimationFrame(BgUnit);
    DrawBgOnScreen();
    Tx0.DecodeFrame(*entry, 1);

    const TRunMark run = MarkRun();
    NotifyChanged();
    if (RunFateSince(run) != TRunFate::GoesOn)
        return;
    State = kStateTx0Animation;
    Tx0.Time = clock_.Milliseconds();
}

void TScnPlay::StepAnimation() {
    // A state 16 that no animation holds (a save image made while one
    // played) goes on with the script.
    if (!Tx0.Loaded()) {
        State = kStateInterpreter;
        return;
    }
    const uint32_t now = clock_.Milliseconds();
    if (!TimeReached(now, Tx0.Time + Tx0.Wait(Tx0.Frame)))
        return;
    Tx0.Time = now;
    // The last frame is decoded and never shown without looping; looping,
    // it is followed by frame 1 (frame 0 is shown only at the start).
    if (Tx0.Frame >= Tx0.FrameCount() - 1) {
        if (!Tx0.Loop) {
            StopAnimation();
            return;
        }
        Tx0.Frame = 0;
    }
    DrawAnimationFrame(BgUnit);
    DrawBgOnScreen();
    const TRunMark run = MarkRun();
    NotifyChanged();
    if (RunFateSince(run) != TRunFate::GoesOn || !Tx0.Loaded())
        return;

    ++Tx0.Frame;
    if (Tx0.Frame >= Tx0.FrameCount() || !SystemArchive)
        return;
    // When the entry cannot be opened again, the frame ahead stays and is
    // shown once more.
    std::optional<TReadStream> entry = SystemArchive->OpenStream(Tx0.Name);
    if (entry)
        Tx0.DecodeFrame(*entry, Tx0.Frame);
}

void TScnPlay::StopAnimation() {
    Tx0.Free();
    State = kStateInterpreter;
}

void TScnPlay::DrawAnimationFrame(TDIBUnit* unit) {
    if (unit)
        Tx0.Draw(*unit);
}
