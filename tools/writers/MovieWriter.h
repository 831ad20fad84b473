// Writes small MPEG movies with libavcodec's own encoders: an MPEG-1 program
// stream (".mpg") with MPEG-1 video and MP2 sound, or raw MPEG-1 video
// (".m1v", no sound, no container timestamps). Every frame is one flat
// colour, so whoever plays the movie can tell which frame is showing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TMovieRecipe {
    enum class TKind { ProgramStream, RawVideo };
    TKind Kind = TKind::ProgramStream;
    int32_t Width = 64;
    int32_t Height = 48;
    int32_t FrameRate = 25; // frames per second: 24, 25, 30, 50 or 60
    int32_t Frames = 10;
    int32_t SampleRate = 44100; // the sound of a program stream: stereo, a 440 Hz tone
    // The colour of each frame as 0xRRGGBB; empty: MovieFrameColour(i).
    std::vector<uint32_t> Colours;
};

// A colour per frame index, far apart from its neighbours (eight in turn).
uint32_t MovieFrameColour(int32_t index);

// Writes the movie to a native path; false when an encoder or the file fails.
bool WriteMovieFile(const std::string& nativePath, const TMovieRecipe& recipe);
