/*
 * Splits a Markdown text into lines and walks them once, sorting each line into a fenced block, a
 * not-run marker, a blank line, an indented block or plain text. Fenced sh and console blocks
 * become examples: an sh block is one script, and a console block is one command per `$ ` line
 * with the lines below it as its output. A marker is held until the next line that is not blank;
 * an sh or console block takes its reason, and anything else reports it unused. Code blocks of
 * other kinds are only searched for lines that look like commands, which are reported because
 * nothing would run them.
 */
#include "DocExamples.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>

namespace {

constexpr char kFence[] = "```";
constexpr char kMarkerStart[] = "<!-- not run";

// Drops a trailing \r so files with CRLF endings read like LF ones.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool Blank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// A line that starts one of the commands the READMEs show: the project's
// tools, the build's programs, the set-up scripts and the build system,
// after any NAME=VALUE settings and a prompt.
bool LooksLikeCommand(const std::string& line) {
    // Strips a leading prompt and NAME=VALUE words: "$ POMU_LOG=all bash x.sh" leaves "bash x.sh",
    // whose first word bash matches.
    static const std::regex settings(R"(^\s*(\$\s+)?([A-Za-z_][A-Za-z0-9_]*=\S*\s+)*)");
    const std::string rest =
        std::regex_replace(line, settings, "", std::regex_constants::format_first_only);
    const std::string word = rest.substr(0, rest.find_first_of(" \t"));
    for (const char* command : {"scnrun", "scnasm", "mzsbuild", "bash", "sh", "cmake", "ctest"})
        if (word == command)
            return true;
    return StartsWith(word, "build/") || StartsWith(word, "tools/") || StartsWith(word, "./");
}

class TReader {
public:
    TReader(const std::string& markdown, const std::string& file)
        : lines_(Lines(markdown)), file_(file) {}

    TDocExamples Read() {
        for (size_t i = 0; i < lines_.size();) {
            const std::string& line = lines_[i];
            // Order matters: a fence line is taken before the other tests, and four leading spaces
            // open a block only at the start or after a blank line, since a line under text
            // continues its paragraph.
            if (StartsWith(line, kFence))
                i = Fenced(i);
            else if (StartsWith(line, kMarkerStart))
                Marker(i++);
            else if (Blank(line))
                ++i;
            else if (StartsWith(line, "    ") && (i == 0 || Blank(lines_[i - 1])))
                i = Indented(i);
            else {
                // Text between a marker and its block leaves the marker unused.
                UnusedMarker();
                ++i;
            }
        }
        UnusedMarker();
        return std::move(result_);
    }

private:
    struct TMarker {
        size_t line = 0;
        std::string reason;
    };

    void Problem(size_t line, const std::string& what) {
        result_.Problems.push_back(file_ + ":" + std::to_string(line + 1) + ": " + what);
    }

    void Marker(size_t i) {
        // The reason must start with a non-space character; a marker that does not match is
        // reported and sets nothing, while any marker still pending before it is reported unused.
        static const std::regex form(R"(^<!-- not run: (\S.*?) -->\s*$)");
        std::smatch m;
        UnusedMarker();
        if (!std::regex_match(lines_[i], m, form)) {
            Problem(i, "a marker is written <!-- not run: REASON -->");
            return;
        }
        marker_ = TMarker{i, m[1]};
    }

    void UnusedMarker() {
        if (marker_)
            Problem(marker_->line, "the marker stands before no sh or console block");
        marker_.reset();
    }

    // A fenced block from its opening line; gives the line after its end.
    size_t Fenced(size_t open) {
        // The info string follows the three backticks, trimmed, so "```sh " gives "sh"; a line
        // with any text after ``` also closes the block.
        std::string info = lines_[open].substr(3);
        info.erase(0, info.find_first_not_of(" \t"));
        info.erase(info.find_last_not_of(" \t") + 1);
        size_t close = open + 1;
        while (close < lines_.size() && !StartsWith(lines_[close], kFence))
            ++close;
        // An unclosed block runs to the end of the text; its marker is dropped without a second
        // report, and the returned index ends the walk.
        if (close == lines_.size()) {
            Problem(open, "the code block is never closed");
            marker_.reset();
            return close;
        }
        const std::vector<std::string> body(lines_.begin() + open + 1, lines_.begin() + close);
        if (info == "sh" || info == "console")
            Example(open, info == "console", body);
        else {
            UnusedMarker();
            NoCommandIn(open + 1, body);
        }
        return close + 1;
    }

    // An indented code block from its first line; gives the line after it.
    size_t Indented(size_t first) {
        size_t end = first;
        while (end < lines_.size() && (StartsWith(lines_[end], "    ") || Blank(lines_[end])))
            ++end;
        UnusedMarker();
        NoCommandIn(first, {lines_.begin() + first, lines_.begin() + end});
        return end;
    }

    // A code block of another kind, whose first line is firstLine.
    void NoCommandIn(size_t firstLine, const std::vector<std::string>& body) {
        for (size_t k = 0; k < body.size(); ++k)
            if (LooksLikeCommand(body[k])) {
                // Only the first command-like line of a block is reported.
                Problem(firstLine + k, "a command outside an sh or console block is never run");
                return;
            }
    }

    void Example(size_t open, bool console, const std::vector<std::string>& body) {
        TDocExample e;
        e.File = file_;
        e.Line = static_cast<int>(open + 1);
        e.Console = console;
        if (marker_)
            e.NotRun = marker_->reason;
        marker_.reset();
        // An sh block is one command holding every line with its newline, so its continuations
        // stay as written.
        if (!console) {
            TDocCommand all;
            for (const std::string& l : body)
                all.Script += l + "\n";
            e.Commands.push_back(all);
        }
        for (size_t k = 0; console && k < body.size(); ++k) {
            if (StartsWith(body[k], "$ ")) {
                TDocCommand c{body[k].substr(2), {}};
                // A console command goes on over the following lines while it ends in a backslash;
                // those lines are not output.
                while (c.Script.ends_with('\\') && k + 1 < body.size())
                    c.Script += "\n" + body[++k];
                e.Commands.push_back(c);
            } else if (e.Commands.empty()) {
                // Output before any `$ ` line drops the whole example.
                Problem(open + 1 + k, "output before the console block's first command");
                return;
            } else
                e.Commands.back().Output.push_back(body[k]);
        }
        // An sh block always has its one command, so an all-blank body is caught by the second
        // test; open, counted from 0, reports the fence's line.
        if (e.Commands.empty() || std::all_of(body.begin(), body.end(), Blank)) {
            Problem(open, "the block holds no command");
            return;
        }
        result_.Examples.push_back(std::move(e));
    }

    std::vector<std::string> lines_;
    std::string file_;
    std::optional<TMarker> marker_;
    TDocExamples result_;
};

} // namespace

TDocExamples ReadDocExamples(const std::string& markdown, const std::string& file) {
    return TReader(markdown, file).Read();
}
