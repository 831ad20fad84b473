// Movie playback: the opening, in-game and ending movies over the whole client
// area. The shell sets the display up, opens and starts a movie, steps it once
// a frame and watches MoviePlaying to learn that it has ended.
#include "platform/Paths.h"
#include "screen/Dibbox.h"

bool TDIBBox::InitDirectDraw(TFrameSink* window, int32_t width, int32_t height) {
    if (PrimarySurface)
        ReleaseDirectDraw();
    if (!window || width <= 0 || height <= 0)
        return false;
    MovieWindow = window;
    PrimarySurface = window;
    ScreenWidth = width;
    ScreenHeight = height;
    return true;
}

bool TDIBBox::ReleaseDirectDraw() {
    PrimarySurface = nullptr;
    return true;
}

void TDIBBox::SetMovieSeams(TClock* clock, TMovieStream::TAudioMaker makeAudio) {
    MovieClock = clock;
    MovieAudio = std::move(makeAudio);
}

bool TDIBBox::CreateMovieStream() {
    if (MovieStream)
        return true;
    MovieStream = std::make_unique<TMovieStream>(MovieClock, MovieAudio);
    return true;
}

bool TDIBBox::OpenMovie(const std::string& path) {
    if (MoviePlaying || MovieOpen)
        return false;
    if (!CreateMovieStream())
        return false;
    if (!MovieStream->Open(NativePath(path))) {
        // Nothing of a failed open is kept, so the next movie opens afresh.
        MovieStream.reset();
        MovieOpen = 0;
        return false;
    }
    MovieOpen = 1;
    return true;
}

void TDIBBox::PlayMovie() {
    if (MoviePlaying || !MovieOpen)
        return;
    MoviePlaying = MovieStream->Run() ? 1 : 0;
    // A movie that cannot start is closed, so the shell's stop (which closes
    // only a playing one) leaves the movie side ready for the next.
    if (!MoviePlaying)
        CloseMovie();
}

void TDIBBox::UpdateMovie() {
    if (!MoviePlaying)
        return;
    switch (MovieStream->Update()) {
    case TMovieStep::Pending:
        return;
    case TMovieStep::End:
        // A broken stream ends here too, so the game never waits for it.
        MoviePlaying = 0;
        CloseMovie();
        ReleaseDirectDraw();
        return;
    case TMovieStep::Frame:
        break;
    }
    // Without a display the movie plays unseen and still ends by itself.
    if (!PrimarySurface)
        return;
    MovieDestRect = TRect{0, 0, ScreenWidth, ScreenHeight};
    TMoviePicture p = MovieStream->Picture();
    PrimarySurface->PutFrame(p.Pixels, p.Stride, p.Width, p.Height, MovieDestRect);
}

void TDIBBox::StopMovie() {
    if (!MoviePlaying)
        return;
    MovieStream->Stop();
    CloseMovie();
    MoviePlaying = 0;
}

void TDIBBox::CloseMovie() {
    if (!MovieOpen)
        return;
    if (MoviePlaying) {
        MovieStream->Stop();
        MoviePlaying = 0;
    }
    MovieStream.reset();
    MovieOpen = 0;
}
