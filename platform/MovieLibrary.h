// The movie library libpomu_movie.so, opened when a movie is first opened:
// FFmpeg and the hundred and more libraries it pulls in cost a start-up most
// runs would pay for nothing. Once loaded it stays mapped until the program
// ends, so later movies find it at once.
#pragma once

#include "platform/MovieDecoder.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr const char* kMovieLibraryName = "libpomu_movie.so";

struct TMovieLibraryLoad;

class TMovieLibrary {
public:
    // Tries each place in turn and takes the first that loads. A place with a
    // '/' is that file; a bare name is looked up by the dynamic linker (the
    // program's run path, LD_LIBRARY_PATH, the system's folders).
    static TMovieLibraryLoad Load(const std::vector<std::string>& places);

    ~TMovieLibrary();
    TMovieLibrary(const TMovieLibrary&) = delete;
    TMovieLibrary& operator=(const TMovieLibrary&) = delete;

    // The file as a movie; null when it is none the library plays. The clock
    // and the maker (never empty) must outlive the result.
    std::unique_ptr<TMovieDecoder> Open(const std::string& nativePath, TClock& clock,
                                        const TMovieAudioMaker& makeAudio) const;

private:
    TMovieLibrary(void* handle, TMovieOpenFunction open) : handle_(handle), open_(open) {}

    void* handle_;
    TMovieOpenFunction open_;
};

struct TMovieLibraryLoad {
    std::unique_ptr<TMovieLibrary> Library; // null when none of the places loads
    std::string Problem;                    // then why, in words for the user
};

// Where the game looks: next to the program, then wherever the dynamic linker
// looks, which for a program built here or installed is the folder of the
// sound library (<build>/lib, <prefix>/lib).
std::vector<std::string> MovieLibraryPlaces();
