// The state that the transitions and the screen effects share: the counters
// of the effect running (they join it with the transitions and effects) and
// the request of system sub-command 24 to close the layout "サブ" when the
// next transition ends.
#pragma once

class TPlayEffects {
public:
    void RequestSubWindowClose() { closeSubWindow_ = true; }
    // Whether a close was requested; the request is gone afterwards.
    bool TakeSubWindowClose() {
        const bool was = closeSubWindow_;
        closeSubWindow_ = false;
        return was;
    }
    void ForgetSubWindowClose() { closeSubWindow_ = false; }

private:
    bool closeSubWindow_ = false;
};
