/*
 * Gives the game one movie at a time through a decoder made by the movie library. The library is
 * loaded on the first Open and kept for later ones. TImpl holds the clock and audio maker the
 * decoder borrows, and the path of the last file that opened. Run reopens that path when the
 * decoder has read past its opening. With no movie open, every query answers as a closed stream
 * does: End, an empty picture, -1 and 0.
 */
#include "platform/MovieStream.h"

#include <cstdio>

struct TMovieStream::TImpl {
    // The clock used when the caller gives none; TImpl lives behind impl_, so its address stays
    // fixed while the decoder holds it.
    TSystemClock ownClock;
    TClock* clock = nullptr;
    TAudioMaker makeAudio;
    std::vector<std::string> libraryPlaces;
    // Set only after a successful open, so Run can reopen the same file.
    std::string path;
    // Before the movie, so that the movie's code is released first.
    std::unique_ptr<TMovieLibrary> library;
    std::unique_ptr<TMovieDecoder> movie;

    // A failed load is tried again at the next Open, printing its line each time.
    bool LoadLibrary() {
        if (library)
            return true;
        TMovieLibraryLoad load = TMovieLibrary::Load(libraryPlaces);
        if (!load.Library) {
            std::fprintf(stderr, "pomu: no movie can play: %s\n", load.Problem.c_str());
            return false;
        }
        library = std::move(load.Library);
        return true;
    }

    bool OpenPath(const std::string& nativePath) {
        // The old movie is dropped before the library is even loaded, so a failed open never
        // leaves the previous one playing.
        movie.reset();
        if (!LoadLibrary())
            return false;
        // The clock and maker are TImpl's own members, so they outlive the decoder as the library
        // requires.
        movie = library->Open(nativePath, *clock, makeAudio);
        if (!movie)
            return false;
        path = nativePath;
        return true;
    }
};

TMovieStream::TMovieStream(TClock* clock, TAudioMaker makeAudio,
                           std::vector<std::string> libraryPlaces)
    : impl_(std::make_unique<TImpl>()) {
    // A null clock falls back to ownClock.
    impl_->clock = clock ? clock : &impl_->ownClock;
    // An empty maker falls back to CreateSdlMovieAudio.
    impl_->makeAudio = makeAudio ? std::move(makeAudio) : TAudioMaker(CreateSdlMovieAudio);
    impl_->libraryPlaces = std::move(libraryPlaces);
}

TMovieStream::~TMovieStream() = default;

bool TMovieStream::Open(const std::string& nativePath) {
    return impl_->OpenPath(nativePath);
}

void TMovieStream::Close() {
    impl_->movie.reset();
}

bool TMovieStream::IsOpen() const {
    return impl_->movie != nullptr;
}

bool TMovieStream::HasSound() const {
    return impl_->movie && impl_->movie->HasSound();
}

bool TMovieStream::Run() {
    if (!impl_->movie)
        return false;
    // Once read from, the file is opened afresh: raw streams cannot seek.
    if (impl_->movie->Consumed()) {
        // A copy, so the argument is not the member that OpenPath assigns to.
        std::string p = impl_->path;
        // A failed reopen leaves the stream closed, since OpenPath resets the movie first.
        if (!impl_->OpenPath(p))
            return false;
    }
    impl_->movie->Run();
    return true;
}

void TMovieStream::Stop() {
    if (impl_->movie)
        impl_->movie->Stop();
}

bool TMovieStream::Running() const {
    return impl_->movie && impl_->movie->Running();
}

TMovieStep TMovieStream::Update() {
    // End when closed, so a loop that polls Update stops.
    return impl_->movie ? impl_->movie->Update() : TMovieStep::End;
}

TMoviePicture TMovieStream::Picture() const {
    return impl_->movie ? impl_->movie->Picture() : TMoviePicture{};
}

int64_t TMovieStream::ShownFrame() const {
    return impl_->movie ? impl_->movie->ShownFrame() : -1;
}

double TMovieStream::ShownTime() const {
    return impl_->movie ? impl_->movie->ShownTime() : 0;
}
