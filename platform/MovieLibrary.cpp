#include "platform/MovieLibrary.h"

#include "platform/ProgramFile.h"

#include <dlfcn.h>
#include <unistd.h>

namespace {

bool IsFile(const std::string& place) {
    return place.find('/') != std::string::npos;
}

std::string LastLoadError() {
    const char* e = ::dlerror();
    return e ? e : "it cannot be loaded";
}

// "libpomu_movie.so is missing (looked for /a/libpomu_movie.so and on the
// library path)".
std::string Missing(const std::vector<std::string>& places) {
    std::string looked;
    for (const std::string& place : places) {
        if (!looked.empty())
            looked += " and ";
        looked += IsFile(place) ? "for " + place : "on the library path";
    }
    std::string text = std::string(kMovieLibraryName) + " is missing";
    return looked.empty() ? text : text + " (looked " + looked + ")";
}

} // namespace

TMovieLibraryLoad TMovieLibrary::Load(const std::vector<std::string>& places) {
    std::string problem;
    for (const std::string& place : places) {
        bool file = IsFile(place);
        if (file && ::access(place.c_str(), F_OK) != 0)
            continue;
        // Never unmapped: FFmpeg's libraries are not made to be unloaded, and
        // the next movie finds them loaded.
        void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        std::string why;
        if (!handle) {
            why = LastLoadError();
            // The dynamic linker names the library it did not find first: a
            // bare name not found at all is just missing there.
            if (!file && why.starts_with(place + ":"))
                continue;
        } else {
            auto version =
                reinterpret_cast<TMovieVersionFunction>(::dlsym(handle, kMovieVersionEntry));
            auto open = reinterpret_cast<TMovieOpenFunction>(::dlsym(handle, kMovieOpenEntry));
            if (!version || !open)
                why = place + " is not the movie library";
            else if (version() != kMovieInterfaceVersion)
                why = place + " belongs to another build of the program";
            else
                return {std::unique_ptr<TMovieLibrary>(new TMovieLibrary(handle, open)), {}};
            ::dlclose(handle);
        }
        // The first place that holds a library says why, even when one
        // further on is missing.
        if (problem.empty())
            problem = why;
    }
    return {nullptr, problem.empty() ? Missing(places) : problem};
}

TMovieLibrary::~TMovieLibrary() {
    ::dlclose(handle_);
}

std::unique_ptr<TMovieDecoder> TMovieLibrary::Open(const std::string& nativePath, TClock& clock,
                                                   const TMovieAudioMaker& makeAudio) const {
    return std::unique_ptr<TMovieDecoder>(open_(nativePath.c_str(), &clock, &makeAudio));
}

std::vector<std::string> MovieLibraryPlaces() {
    std::vector<std::string> places;
    TNativePath program = ProgramFileName();
    if (!program.empty())
        places.push_back(program.Folder().str() + "/" + kMovieLibraryName);
    places.push_back(kMovieLibraryName);
    return places;
}
