// What one headless run of the scenario player is given: the data, the
// settings the shell would hand over, the input to replay frame by frame and
// what to keep of the run.
#pragma once

#include "platform/Events.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TScnRunner;
struct TSoundTable;

// One input event, delivered between frames: before the update of its frame.
struct TRunInput {
    int Frame = 1;
    TWindowEvent Event;
    bool AtPointer = false; // a press where the pointer was last, not at Event's X, Y
    // The whole program only: delivered while the next message box shown from
    // its frame on is up, not before the frame's turn.
    bool DuringBox = false;
};

// The back buffer written as a PNG file after the update of a frame (frame 0:
// right after the start, before any update).
struct TPngRequest {
    int Frame = 0;
    std::string Path; // native
};

struct TRunOptions {
    // The scenarios: one scenario archive, or any number of files in the
    // assembler's text form (tools/scnasm/README.md), assembled together with
    // ScenarioSource (text given directly).
    std::vector<std::string> Scenarios; // native paths
    std::string ScenarioSource;
    std::string Start = "start"; // the scenario the run starts with (UTF-8)

    // Optional data; an archive path or a folder, which is packed into an
    // archive of the same files (a subfolder is an archive folder).
    std::string Pictures; // "Pomu.BMX"
    std::string System;   // "Pomu.arc"
    // The voice pack and the music file; a sound folder gives whichever of
    // "Pomu.VPK" and "Pomu.MZS" it holds and the two paths leave open.
    std::string SoundFolder;
    std::string VoicePack;
    std::string Music;

    int Frames = 300;
    std::vector<TRunInput> Inputs;

    // The shell's settings.
    bool Skip = false;            // skip mode on from the start
    bool SkipRead = false;        // skipping stops at unread text
    bool Auto = false;            // auto mode on from the start
    std::optional<int> TextSpeed; // also the auto-mode speed, as the shell sets them
    std::optional<int> AutoWait;
    std::optional<int> EffectLevel;

    // Fonts: a glyph source that draws every character from its code (the
    // same pixels on every machine), or the installed fonts.
    bool RealFonts = false;
    // Sound: null for the recording fake; the real library's table
    // (MoruneSoundTable()) to hear it.
    const TSoundTable* Sound = nullptr;
    bool SoundLog = false; // a line for every call of the fake table

    std::vector<TPngRequest> Pngs;
    std::set<int> Grabs; // frames whose back buffer the result keeps

    // What host commands answer (0, as the shell does, when empty).
    std::function<int(const std::string& sjisText)> CommandAnswer;
    // Called after every frame's update (and after the start, with frame 0).
    std::function<void(TScnRunner& runner, int frame)> OnFrame;
};
