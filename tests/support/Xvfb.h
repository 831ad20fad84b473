// A private X server for the tests that need a real display: Xvfb on a free
// display number, stopped when the object goes. Tests skip with Problem()
// when it cannot start:
//
//     TXvfb x;
//     if (!x.Running())
//         GTEST_SKIP() << x.Problem();
//     TUseXDisplay use(x); // SDL now opens its windows there
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

class TXvfb {
public:
    // width x height at 24 bits, the root window black or, when asked,
    // white.
    explicit TXvfb(int width = 1024, int height = 768, bool whiteRoot = false);
    ~TXvfb();
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;

    bool Running() const { return pid_ > 0; }
    const std::string& Display() const { return display_; } // ":93"
    const std::string& Problem() const { return problem_; }

    // The whole screen as rows of red, green, blue, top row first (taken
    // with ImageMagick's import); false with Problem() set when it fails.
    struct TShot {
        int Width = 0;
        int Height = 0;
        std::vector<uint8_t> Rgb;
        const uint8_t* At(int x, int y) const { return &Rgb[(size_t(y) * Width + x) * 3]; }
    };
    bool Screenshot(TShot& shot);
    // Runs a program of the X tools on this server (xdotool to move, click
    // and type) and waits for it; false with Problem() set when it fails.
    bool Run(const std::vector<std::string>& args);
    // The same, with what it prints (xdotool's answers).
    bool Read(const std::vector<std::string>& args, std::string& printed);
    // Starts a client of this server without waiting for it, with more
    // NAME=VALUE entries in its environment; the caller owns the process.
    // -1 with Problem() set when it cannot start.
    pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& more = {},
                int outputFd = -1);

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string problem_;
};

// Points DISPLAY at the server and SDL at its X11 driver for the object's
// life; the previous values come back afterwards.
class TUseXDisplay {
public:
    explicit TUseXDisplay(const TXvfb& x);
    ~TUseXDisplay();
    TUseXDisplay(const TUseXDisplay&) = delete;
    TUseXDisplay& operator=(const TUseXDisplay&) = delete;

private:
    struct TSaved {
        const char* name;
        bool had;
        std::string value;
    };
    std::vector<TSaved> saved_;
};
