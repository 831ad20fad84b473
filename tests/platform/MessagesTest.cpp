#include "platform/Messages.h"
#include "platform/ShiftJis.h"
#include "support/InChild.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

struct THeadless {
    const char* what;
    const char* driver;
    const char* display; // null: unset
};

// No display at all: SDL's dummy driver, and X with no server to reach.
const THeadless kHeadless[] = {
    {"dummy driver", "dummy", nullptr},
    {"x11 without a server", "x11", ":31999"},
    {"x11 without DISPLAY", "x11", nullptr},
};

// Shows one box in a child process without a display and reports the answer
// and what went to standard error as "answer|stderr".
std::string HeadlessBox(const THeadless& h, TMsgButtons buttons, const std::string& errFile) {
    return InChild([&]() -> std::string {
        setenv("SDL_VIDEODRIVER", h.driver, 1);
        if (h.display)
            setenv("DISPLAY", h.display, 1);
        else
            unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 2) < 0)
            return "no file for standard error";
        TSystemMessages messages(Utf8ToSjis("『ポムレア』"));
        const TMsgResult r =
            messages.Box(Utf8ToSjis("ゲームを終了します。"), {}, buttons, TMsgIcon::Question);
        std::fflush(stderr);
        return "answer " + std::to_string(static_cast<int>(r));
    });
}

TEST(SystemMessages, WithoutADisplayQuestionsAnswerAsEscapeAndTextsGoToStderr) {
    TTempDir dir;
    const std::string errFile = dir.file("stderr");
    const struct {
        TMsgButtons buttons;
        TMsgResult answer;
    } boxes[] = {
        {TMsgButtons::OkCancel, TMsgResult::Cancel},
        {TMsgButtons::YesNo, TMsgResult::No},
        {TMsgButtons::Ok, TMsgResult::Ok},
    };
    for (const THeadless& h : kHeadless)
        for (const auto& b : boxes) {
            const std::string report = HeadlessBox(h, b.buttons, errFile);
            // The child reports its answer as a failure text: it is the one
            // way out of it.
            EXPECT_EQ(report, "answer " + std::to_string(static_cast<int>(b.answer))) << h.what;
            std::ifstream in(errFile);
            std::stringstream err;
            err << in.rdbuf();
            EXPECT_NE(err.str().find("『ポムレア』: ゲームを終了します。\n"), std::string::npos)
                << h.what << ": " << err.str();
        }
}

} // namespace
