// Writers of the sprite bundle formats: the "DB0" picture library, the ANM
// animation data (every layout version) and the "BAL0" bundle joining them.
#pragma once

#include "resource/Tanmr.h"
#include "tools/writers/Picture.h"

#include <cstdint>
#include <string>
#include <vector>

class TDb0Writer {
public:
    struct Cel {
        int16_t Dx = 0;
        int16_t Dy = 0;
        int16_t Present = 1;
        uint16_t Flags = 0;
        std::vector<uint8_t> Bitmap; // a whole BMP file
    };
    // Version digit 0 writes 16-byte directory entries, any other 32.
    explicit TDb0Writer(char versionDigit = '1') : version_(versionDigit) {}
    // A cel's bitmap as the libraries hold it: an 8-bit or 32-bit picture
    // with a full 1024-byte colour table, so its rows start at byte 1078.
    static std::vector<uint8_t> CelBitmap(const TPicture& picture);
    void Add(Cel cel) { cels_.push_back(std::move(cel)); }
    std::vector<uint8_t> Build() const;

private:
    char version_;
    std::vector<Cel> cels_;
};

class TAnmWriter {
public:
    struct Pattern {
        std::string Name;
        std::vector<TAnmPart> Parts; // Cel as the reader returns it
    };
    struct Sequence {
        std::string Name;
        std::vector<TAnmStep> Steps;
    };
    explicit TAnmWriter(int version = 4) : version_(version) {}
    void AddPattern(Pattern p) { patterns_.push_back(std::move(p)); }
    void AddSequence(Sequence s) { sequences_.push_back(std::move(s)); }
    // Writes the layout of the chosen version (cel numbers in the high byte
    // below version 2, byte-wide commands below version 3, short pattern
    // headers below version 4).
    std::vector<uint8_t> Build() const;

private:
    int version_;
    std::vector<Pattern> patterns_;
    std::vector<Sequence> sequences_;
};

// A "BAL0" file: the header, the ANM part, then the DB0 part.
std::vector<uint8_t> BuildBal(const std::vector<uint8_t>& anm, const std::vector<uint8_t>& db0);
