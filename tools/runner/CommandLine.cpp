/*
 * Turns scnrun's arguments into a TCommandLine in one pass. An option that takes a value consumes
 * the next argument, numbers are checked against a lower bound, and any argument not starting with
 * a dash is a scenario. After the pass, --game refuses scenarios and copies the options it shares
 * into the game options; otherwise at least one scenario is required unless help was asked for.
 * The first bad argument stops parsing, with its message in error when one is wanted.
 */
#include "tools/runner/CommandLine.h"

#include "tools/runner/InputList.h"

#include <charconv>

const char* const kScnrunUsage =
    "usage: scnrun [options] SCENARIOS...\n"
    "  SCENARIOS         one scenario archive, or sources in the assembler's text form\n"
    "  --start NAME      the scenario to start (start)\n"
    "  --frames N        frames to run at most, 33 ms each (300)\n"
    "  --input LIST      input by frame: \"30:click 400 300; 60:key RETURN\"\n"
    "  --png FRAME:FILE  write the back buffer after that frame (0: at the start)\n"
    "  --pictures PATH   picture archive (Pomu.BMX) or a folder of its files\n"
    "  --system PATH     system archive (Pomu.arc) or a folder of its files\n"
    "  --sound DIR       folder with the voice pack and the music file\n"
    "  --voices FILE     voice pack (Pomu.VPK)\n"
    "  --music FILE      music file (Pomu.MZS)\n"
    "  --skip            skip mode from the start\n"
    "  --skip-read       skipping stops at unread text\n"
    "  --auto            auto mode from the start\n"
    "  --text-speed N    text speed (also in auto mode)\n"
    "  --auto-wait N     auto-mode wait\n"
    "  --effect-level N  effect level 0..2\n"
    "  --sound-log       a line for every call of the sound table\n"
    "  --real-fonts      the installed fonts instead of drawn codes\n"
    "  --real-sound      play through the sound library\n"
    "\n"
    "usage: scnrun --game DATA_FOLDER [options]\n"
    "  runs the whole program on the data folder (given to it as its first argument)\n"
    "  --frames N, --input LIST, --png FRAME:FILE, --sound-log, --real-fonts as above,\n"
    "  and the input actions dblclick X Y, close, quit, focus, unfocus, paint,\n"
    "  while-box ACTION\n"
    "  --desktop WxH     the desktop's size (1024x768)\n"
    "  --refuse-full-screen  the display refuses full screen\n"
    "  --disc DIR        a folder taken for a mounted disc (repeatable)\n"
    "  --answers LIST    message-box answers in order: ok,cancel,yes,no (then Escape's)\n"
    "  --settings FILE   the registry's settings file (an empty one)\n"
    "  --lock FILE       the instance guard's lock file (a fresh one)\n"
    "  --program-folder DIR  where the program lies (a scratch folder)\n"
    "  --no-argument     start the program without the data folder as its argument\n";

namespace {

// The whole string must be one int: from_chars takes a leading minus but no plus or spaces, and
// the end check refuses trailing text. So "12" and "-1" pass, while "", "12x", "+3" and
// out-of-range values fail.
bool Int(const std::string& s, int& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// Splits on commas and maps each word, appending to what is already there. The loop runs while
// start <= size so that the last word is read; an empty list or a trailing comma therefore yields
// an empty word, which is refused. "yes,no" gives Yes then No.
bool ParseAnswers(const std::string& list, std::vector<TMsgResult>& answers, std::string* error) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string word = list.substr(start, end - start);
        if (word == "ok")
            answers.push_back(TMsgResult::Ok);
        else if (word == "cancel")
            answers.push_back(TMsgResult::Cancel);
        else if (word == "yes")
            answers.push_back(TMsgResult::Yes);
        else if (word == "no")
            answers.push_back(TMsgResult::No);
        else {
            if (error)
                *error = "--answers takes ok, cancel, yes or no, not '" + word + "'";
            return false;
        }
        // After the last word end is size, so start becomes size + 1 and the loop ends.
        start = end + 1;
    }
    return true;
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& args, TCommandLine& line,
                      std::string* error) {
    TRunOptions& o = line.Options;
    // Sets the message only when the caller wants one and returns false, so it can end an option's
    // check or follow || in one expression.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Taken before value() moves i: whether an argument follows this option.
        const bool hasValue = i + 1 < args.size();
        // Advances i, so the loop's ++i steps past the consumed value.
        auto value = [&]() -> const std::string& { return args[++i]; };
        // Refuses a missing, non-numeric or too-small value; --frames 0 passes, --frames -1 does
        // not.
        auto number = [&](int& v, int low) {
            if (!hasValue)
                return fail(a + " needs a number");
            const std::string& s = value();
            if (!Int(s, v) || v < low)
                return fail(a + " needs a whole number from " + std::to_string(low) + ", not '" +
                            s + "'");
            return true;
        };
        auto text = [&](std::string& v) {
            if (!hasValue)
                return fail(a + " needs a value");
            v = value();
            return true;
        };
        // The option keeps no value unless the number parses.
        auto optionalNumber = [&](std::optional<int>& v, int low) {
            int n = 0;
            if (!number(n, low))
                return false;
            v = n;
            return true;
        };
        bool ok = true;
        if (a == "-h" || a == "--help")
            line.Help = true;
        else if (a == "--start")
            ok = text(o.Start);
        else if (a == "--frames")
            ok = number(o.Frames, 0);
        else if (a == "--input") {
            std::string list;
            std::string why;
            // ParseInputList explains itself in why; fail passes that on.
            ok = text(list) && (ParseInputList(list, o.Inputs, &why) || fail(why));
        } else if (a == "--png") {
            std::string request, why;
            TPngRequest png;
            ok = text(request) && (ParsePngRequest(request, png, &why) || fail(why));
            // Each --png adds one request, so several pictures can be asked for.
            if (ok)
                o.Pngs.push_back(png);
        } else if (a == "--pictures")
            ok = text(o.Pictures);
        else if (a == "--system")
            ok = text(o.System);
        else if (a == "--sound")
            ok = text(o.SoundFolder);
        else if (a == "--voices")
            ok = text(o.VoicePack);
        else if (a == "--music")
            ok = text(o.Music);
        else if (a == "--skip")
            o.Skip = true;
        else if (a == "--skip-read")
            o.SkipRead = true;
        else if (a == "--auto")
            o.Auto = true;
        else if (a == "--text-speed")
            ok = optionalNumber(o.TextSpeed, -1);
        else if (a == "--auto-wait")
            ok = optionalNumber(o.AutoWait, 0);
        else if (a == "--effect-level")
            ok = optionalNumber(o.EffectLevel, 0);
        else if (a == "--sound-log")
            o.SoundLog = true;
        else if (a == "--real-fonts")
            o.RealFonts = true;
        else if (a == "--real-sound")
            line.RealSound = true;
        else if (a == "--game") {
            // --game may come anywhere; the shared options are copied after the loop, so options
            // after it still count.
            line.WholeGame = true;
            ok = text(line.Game.DataFolder);
        } else if (a == "--desktop") {
            std::string size;
            ok = text(size);
            // Split at the first 'x': "1024x768" gives 1024 and 768, while "800" or "axb" is
            // refused.
            const size_t x = size.find('x');
            int w = 0, h = 0;
            if (ok && (x == std::string::npos || !Int(size.substr(0, x), w) ||
                       !Int(size.substr(x + 1), h) || w < 0 || h < 0))
                ok = fail("--desktop takes WIDTHxHEIGHT, not '" + size + "'");
            line.Game.Desktop = {w, h};
        } else if (a == "--refuse-full-screen")
            line.Game.RefuseFullScreen = true;
        else if (a == "--disc") {
            std::string disc;
            ok = text(disc);
            line.Game.Discs.push_back(disc);
        } else if (a == "--answers") {
            std::string list;
            // ParseAnswers writes its own message into error.
            ok = text(list) && ParseAnswers(list, line.Game.Answers, error);
        } else if (a == "--settings")
            ok = text(line.Game.SettingsFile);
        else if (a == "--lock")
            ok = text(line.Game.LockFile);
        else if (a == "--program-folder")
            ok = text(line.Game.ProgramFolder);
        else if (a == "--no-argument")
            line.Game.Args = std::vector<std::string>{};
        else if (a.size() > 1 && a[0] == '-')
            ok = fail("unknown option " + a);
        else
            o.Scenarios.push_back(a);
        if (!ok)
            return false;
    }
    // Only the shared options are copied; scenario settings such as --start stay unused here.
    if (line.WholeGame) {
        if (!o.Scenarios.empty())
            return fail("--game takes no scenarios");
        TGameOptions& g = line.Game;
        g.Frames = o.Frames;
        g.Inputs = o.Inputs;
        g.Pngs = o.Pngs;
        g.SoundLog = o.SoundLog;
        g.RealFonts = o.RealFonts;
        return true;
    }
    // --help alone is enough; the caller prints the usage.
    if (!line.Help && o.Scenarios.empty())
        return fail("no scenarios given");
    return true;
}
