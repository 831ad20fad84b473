// The one engine behind the MR_ functions. MR_Init starts it on the sound
// device; MoruneStart lets a test start it on an output of its own (an
// offline one that it renders by hand), after which the MR_ functions work
// as ever. Not exported from the shared library.
#pragma once

#include "sound/AudioOutput.h"
#include "sound/SoundEngine.h"

#include <memory>

void MoruneStart(std::unique_ptr<TAudioOutput> output);
// The running engine, or null before MR_Init and after MR_Close.
TSoundEngine* MoruneEngine();
