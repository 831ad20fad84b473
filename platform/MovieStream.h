// A movie file decoded for the screen: MPEG program streams (".mpg", with
// sound) and raw MPEG video (".m1v", often without timestamps). The picture is
// pulled by the game once per frame; each step yields the frame that is due by
// the movie's clock, dropping late ones. The clock is the sound's when the
// movie has sound (it plays by itself on its own output), otherwise the time
// since the movie started, frames without timestamps counted at the stream's
// rate. A read or decode error ends the movie as its end does.
#pragma once

#include "platform/MovieDecoder.h"
#include "platform/MovieLibrary.h"

#include <memory>
#include <string>
#include <vector>

class TMovieStream {
public:
    using TAudioMaker = TMovieAudioMaker;

    // A null clock is the system's; an empty maker gives an SDL audio device.
    // The movie library is looked for in `libraryPlaces` (MovieLibrary.h)
    // when the first file is opened.
    explicit TMovieStream(TClock* clock = nullptr, TAudioMaker makeAudio = {},
                          std::vector<std::string> libraryPlaces = MovieLibraryPlaces());
    ~TMovieStream();
    TMovieStream(const TMovieStream&) = delete;
    TMovieStream& operator=(const TMovieStream&) = delete;

    // Opens a file (native path) with its picture and, when there is one and
    // an output opens, its sound. A failure leaves the stream closed; when it
    // is the movie library that cannot be loaded, one line on standard error
    // says why.
    bool Open(const std::string& nativePath);
    void Close();
    bool IsOpen() const;
    // Whether the open movie's sound is playing on an output.
    bool HasSound() const;

    // Starts the movie from its beginning; false when it cannot.
    bool Run();
    void Stop();
    bool Running() const;

    TMovieStep Update();
    TMoviePicture Picture() const;
    // The index (from 0, in display order) and time in milliseconds of the
    // frame in Picture(); -1 before the first.
    int64_t ShownFrame() const;
    double ShownTime() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};
