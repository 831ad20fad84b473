// What the movie library (libpomu_movie.so, FFmpeg's decoders) gives the
// program: one open movie behind a small interface, made by the library's
// entry point. The program opens the library with the first movie
// (MovieLibrary.h), so a run that plays none never loads FFmpeg; TMovieStream
// is the face the rest of the game sees.
#pragma once

#include "platform/Clock.h"
#include "platform/MovieAudio.h"

#include <cstdint>
#include <functional>
#include <memory>

enum class TMovieStep {
    Pending, // no picture yet
    Frame,   // Picture() holds the frame due now
    End,     // the movie is over, or broken
};

// A frame: 4 bytes a pixel (blue, green, red, unused), the top row first.
struct TMoviePicture {
    const uint8_t* Pixels = nullptr;
    int32_t Stride = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// Makes the output a movie's sound plays on, when the movie has sound.
using TMovieAudioMaker = std::function<std::unique_ptr<TMovieAudio>()>;

// One movie file as the library opened it. Run plays on from where the file
// has been read to: a movie once read from is opened afresh to start over
// (raw streams cannot seek).
class TMovieDecoder {
public:
    virtual ~TMovieDecoder() = default;
    // Whether anything was read past what opening the file needed.
    virtual bool Consumed() const = 0;
    virtual bool HasSound() const = 0;
    virtual bool Running() const = 0;
    virtual void Run() = 0;
    virtual void Stop() = 0;
    virtual TMovieStep Update() = 0;
    virtual TMoviePicture Picture() const = 0;
    virtual int64_t ShownFrame() const = 0;
    virtual double ShownTime() const = 0;
};

// The library's two entry points, by name. The version says which build of
// this interface the library was made for: a library from another build is
// refused rather than called. Raise it with every change to this file.
inline constexpr uint32_t kMovieInterfaceVersion = 1;
inline constexpr const char* kMovieVersionEntry = "PomuMovieInterfaceVersion";
inline constexpr const char* kMovieOpenEntry = "PomuMovieOpen";
using TMovieVersionFunction = uint32_t (*)();
// Opens a movie file (native path): null when it is no movie the library
// plays. The clock and the maker outlive the decoder; the maker is never
// empty. The caller owns the result.
using TMovieOpenFunction = TMovieDecoder* (*)(const char* nativePath, TClock* clock,
                                              const TMovieAudioMaker* makeAudio);
