/*
 * Builds the demo's data files from a source folder into an output folder. The scenario scripts
 * are expanded with the voice pack and assembled. The pictures, menus, sounds and story parts are
 * then drawn into in-memory archive and music writers, and finally each file is written, followed
 * by the movies. The first step that fails stops the build and leaves its reason in `error`.
 */
#include "tools/demodata/DemoData.h"

#include "tools/demodata/DemoConfigMenu.h"
#include "tools/demodata/DemoExtras.h"
#include "tools/demodata/DemoLettering.h"
#include "tools/demodata/DemoMenus.h"
#include "tools/demodata/DemoMovies.h"
#include "tools/demodata/DemoPictures.h"
#include "tools/demodata/DemoSaveMenus.h"
#include "tools/demodata/DemoSounds.h"
#include "tools/demodata/DemoStory.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/MzsWriter.h"
#include "tools/writers/ScnAssembler.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The scripts in name order, so that the archive comes out the same each time.
std::vector<fs::path> ScriptSources(const fs::path& folder) {
    std::vector<fs::path> sources;
    // With an error code, a missing or unreadable folder yields an empty list instead of throwing,
    // and AssembleScripts then reports that there are no scripts.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".scn")
            sources.push_back(e.path());
    // Sorting full paths of one folder puts them in file-name order.
    std::sort(sources.begin(), sources.end());
    return sources;
}

bool AssembleScripts(const fs::path& folder, const TVoicePack& voices, TScnAssembler& assembler,
                     std::string& error) {
    std::vector<fs::path> sources = ScriptSources(folder);
    if (sources.empty()) {
        error = "no scripts (*.scn) in " + folder.string();
        return false;
    }
    for (const fs::path& source : sources) {
        // The whole file is read into memory and checked afterwards through the stream's state.
        std::ifstream in(source, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string expanded, why;
        // Voice references are expanded before assembly. An empty reason means the file itself
        // failed to read.
        if (!in || !voices.Expand(text.str(), expanded, why) ||
            !assembler.Assemble(expanded, &why)) {
            error = source.string() + ": " + (why.empty() ? "cannot be read" : why);
            return false;
        }
    }
    return true;
}

} // namespace

bool BuildDemoData(const std::string& sourceFolder, const std::string& outputFolder,
                   std::string& error) {
    const fs::path out(outputFolder);
    std::error_code ec;
    // A failure here is ignored; it surfaces below when a file cannot be written.
    fs::create_directories(out, ec);
    auto target = [&](const char* name) { return (out / name).string(); };

    // The voices come first because Expand uses them on every script.
    TVoicePack voices = BuildDemoVoices();
    AddDemoStoryVoices(voices);
    TScnAssembler scripts;
    if (!AssembleScripts(fs::path(sourceFolder) / "scenario", voices, scripts, error))
        return false;

    // Every word on the pictures is set in the IPA faces, or the pictures
    // would differ from one machine to the next.
    TLettering letters;
    // A non-empty Problem stops the build before any picture is drawn.
    if (!letters.Problem().empty()) {
        error = letters.Problem() + " (tools/setup/install-deps.sh installs the IPA fonts)";
        return false;
    }
    TArcWriter pictureArchive, systemArchive;
    AddDemoPictures(pictureArchive, systemArchive, letters);
    AddDemoMenus(systemArchive, letters);
    AddDemoSaveMenus(systemArchive, letters);
    AddDemoStoryPictures(pictureArchive);
    AddDemoStoryParts(systemArchive);
    AddDemoStoryBanks(systemArchive, letters);
    AddDemoStoryEffects(systemArchive);
    AddDemoConfigMenu(systemArchive, letters);
    TMzsWriter music;
    AddDemoMusic(music);
    AddDemoExtras(pictureArchive, systemArchive, music, letters);
    AddDemoStoryMusic(music);

    std::string why;
    // The || stops at the first write that fails and skips the rest. Only the script archive
    // supplies a reason.
    if (!scripts.WriteArchive(target("Pomu.SCB"), &why) ||
        !systemArchive.Write(target("Pomu.ARC")) || !pictureArchive.Write(target("Pomu.BMX")) ||
        !music.Write(target("Pomu.MZS")) || !WriteBytesFile(target("Pomu.VPK"), voices.Bytes())) {
        error = "cannot write the demo data in " + outputFolder + (why.empty() ? "" : ": " + why);
        return false;
    }
    // The movies come last and report their own error text.
    return WriteDemoMovies(outputFolder, error);
}
