// What the demo's story needs beyond the title and the menus, drawn and
// played in code: its backgrounds, figures, faces, event pictures, the
// transitions' rule and the parts bank (DemoStoryPictures.cpp); the script
// menu's bank, the image buttons and the fireworks animation
// (DemoStoryBanks.cpp); its music tracks, sound effects and voices
// (DemoStorySounds.cpp). The scenes that use them are demo/scenario/story*.scn.
#pragma once

#include "tools/writers/Picture.h"

#include <string_view>

class TArcWriter;
class TLettering;
class TMzsWriter;
class TVoicePack;

// Into the picture archive: "BG\", "CH\", "FACE\", "EV\" and "EFF\" entries.
void AddDemoStoryPictures(TArcWriter& pictureArchive);
// The picture of one of those entries (UTF-8, "EV\CG-MIO01a"), as it is
// drawn for the archive; an empty picture for a name that is not one.
TPicture DrawDemoStoryPicture(std::string_view entry);
// Into the system archive: the parts bank "DATA\hoshi.mbf"; the script
// menu's and the image buttons' banks and the fireworks animation; the "SE\"
// waves.
void AddDemoStoryParts(TArcWriter& systemArchive);
void AddDemoStoryBanks(TArcWriter& systemArchive, TLettering& letters);
void AddDemoStoryEffects(TArcWriter& systemArchive);
// Tracks 20 to 23 of the music file.
void AddDemoStoryMusic(TMzsWriter& music);
// The speakers' voices, named as the scripts' {voice NAME} references.
void AddDemoStoryVoices(TVoicePack& voices);
