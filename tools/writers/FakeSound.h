// A sound table for tests of the player and the shell: it records every call
// as text ("PlayMZS(5)", "PlayWav(Pomu.arc,beep,100,2000,60,1)", a null text
// shown as "(null)") and answers from values the test sets. The enable
// switches it is given are the ones it reports. One fake is active at a
// time (the table holds plain function pointers). The scenario runner logs
// the calls through OnCall as they come.
#pragma once

#include "sound/SoundTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TFakeSound {
public:
    TFakeSound();
    ~TFakeSound();
    TFakeSound(const TFakeSound&) = delete;
    TFakeSound& operator=(const TFakeSound&) = delete;

    const TSoundTable& Table() const;

    std::vector<std::string> calls;
    std::function<void(const std::string&)> OnCall; // after each call is recorded
    int32_t musicEnabled = 1;
    int32_t wavEnabled = 1;
    int32_t voiceEnabled = 1;
    int32_t playVoiceResult = 0; // what PlayVoice returns
    int32_t voicePlaying = 0;    // what IsVoicePlaying returns
};
