// The command examples of a Markdown text, as the repository's READMEs write
// them:
//
//   ```sh                      every line a command (a line ending in `\` goes
//   scnrun ... \               on), run as one script from the repository's
//     --frames 120             root; each command must succeed
//   ```
//
//   ```console                 each `$ ` command run alone; the lines below it
//   $ scnrun ...               are what it prints on standard output
//   0 state 1
//   ```
//
// `<!-- not run: REASON -->` on the line before the fence (blank lines
// between allowed) leaves the block out, for the reason given.
#pragma once

#include <string>
#include <vector>

struct TDocCommand {
    std::string Script;              // its lines, continuations included
    std::vector<std::string> Output; // console blocks: what it prints
};

struct TDocExample {
    std::string File;                  // as the reader was given it
    int Line = 0;                      // the opening fence's, from 1
    bool Console = false;              // a console block, not an sh block
    std::string NotRun;                // the marker's reason; empty: it runs
    std::vector<TDocCommand> Commands; // an sh block: one, the whole block
};

struct TDocExamples {
    std::vector<TDocExample> Examples;
    // "FILE:LINE: what is wrong": a marker without a reason or a block, a
    // fence never closed, output before a console block's first command, a
    // command in a code block of another kind (it would never be run).
    std::vector<std::string> Problems;
};

TDocExamples ReadDocExamples(const std::string& markdown, const std::string& file);
