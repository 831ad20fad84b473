/*
 * Runs the updater end to end through a TUpdateSite and checks what it leaves behind. Each case
 * puts old files in an install folder and new ones in a source folder, writes the settings value
 * that names the install folder, and scripts the message box and shell answers. After the run it
 * checks the exit code, the message texts in order, file contents, folder listings, where the
 * release notes opened and whether the instance lock is still held. One table covers early exits
 * and which files get replaced; further tests cover how the install path is spelled, read-only
 * files, copies that fail part way and a missing settings file.
 */
#include "UpdaterTestSupport.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace Seen;

// NoValue writes no install value and EmptyValue writes an empty one. NoProgram writes the folder
// but puts no "Pomu" in it, and Installed puts both files there.
enum class TInstall { NoValue, EmptyValue, NoProgram, Installed };

struct TUpdateCase {
    const char* name;
    bool gameRunning;
    TInstall install;
    bool newProgram;
    bool newScenario;
    TMsgResult answer; // to the confirmation
    bool notesOpen;    // the shell can open the release notes
    // Zero means the updater went through, and the checks below treat it so; any other value means
    // it stopped before copying.
    int exitCode;
    // The text of every message the updater showed, in the order it showed them.
    std::vector<std::string> texts;
};

// Shorthand that keeps the case table's rows short.
constexpr auto Ok = TMsgResult::Ok;

// Makes a failing case print under its name rather than as the raw bytes of the struct.
void PrintTo(const TUpdateCase& c, std::ostream* os) {
    *os << c.name;
}

// The texts show what each case sees: "OnlyScenario" and "OnlyProgram" get a report for the one
// file that came, while "Both" and "Neither" go straight from the confirmation to kFinished.
// "NotesCannotBeOpened" shows kNoTextApp before the program report.
const TUpdateCase kCases[] = {
    {"GameRunning", true, TInstall::Installed, true, true, Ok, true, 1, {kRunning}},
    {"NoInstallValue", false, TInstall::NoValue, true, true, Ok, true, 1, {kNotInstalled}},
    {"EmptyInstallValue", false, TInstall::EmptyValue, true, true, Ok, true, 1, {kNotInstalled}},
    {"NoProgramInInstallFolder",
     false,
     TInstall::NoProgram,
     true,
     true,
     Ok,
     true,
     1,
     {kNotInstalled}},
    {"UserCancels",
     false,
     TInstall::Installed,
     true,
     true,
     TMsgResult::Cancel,
     true,
     1,
     {kConfirm}},
    {"OnlyScenario",
     false,
     TInstall::Installed,
     false,
     true,
     Ok,
     true,
     0,
     {kConfirm, kScenarioDone, kFinished}},
    {"OnlyProgram",
     false,
     TInstall::Installed,
     true,
     false,
     Ok,
     true,
     0,
     {kConfirm, kProgramDone, kFinished}},
    {"Both", false, TInstall::Installed, true, true, Ok, true, 0, {kConfirm, kFinished}},
    {"Neither", false, TInstall::Installed, false, false, Ok, true, 0, {kConfirm, kFinished}},
    {"NotesCannotBeOpened",
     false,
     TInstall::Installed,
     true,
     false,
     Ok,
     false,
     0,
     {kConfirm, kNoTextApp, kProgramDone, kFinished}},
};

class UpdaterRun : public ::testing::TestWithParam<TUpdateCase> {};

TEST_P(UpdaterRun, ShowsTheMessagesCopiesAndExitsAsTheCaseSays) {
    const TUpdateCase& c = GetParam();
    TUpdateSite site;
    // The old program is left out only for NoProgram; the old scenario is always there, so its
    // content shows whether a copy happened.
    if (c.install != TInstall::NoProgram)
        WriteFile(site.install + "/Pomu", "old program");
    WriteFile(site.install + "/Pomu.SCB", "old scenario");
    if (c.install != TInstall::NoValue)
        site.SetInstallValue(c.install == TInstall::EmptyValue ? "" : site.install);
    if (c.newProgram)
        WriteFile(site.source + "/Pomu", "new program");
    if (c.newScenario)
        WriteFile(site.source + "/Pomu.SCB", "new scenario");
    // The notes are always present, so only the shell's scripted answer decides whether opening
    // them succeeds.
    WriteFile(site.source + "/update.txt", "notes");
    site.shell.answer = c.notesOpen;
    // Only a Cancel is queued; the Ok cases leave the answer list empty.
    if (c.answer != Ok)
        site.messages.answers.push_back(c.answer);
    // Kept so the running-game case can prove the settings file was not touched.
    std::string settingsBefore = ReadText(site.settingsFile);

    std::optional<TLockHolderProcess> game;
    if (c.gameRunning) {
        game.emplace(site.lockFile);
        // If the lock could not be taken, the updater would not see a running game and the case
        // would test nothing, so the case stops here.
        ASSERT_TRUE(game->taken());
    }

    EXPECT_EQ(site.Run(), c.exitCode);
    EXPECT_EQ(site.Texts(), c.texts);
    // The confirmation is the only message with the caption and OK/Cancel; every other message has
    // no caption and just OK. None has an icon.
    for (const auto& m : site.messages.shown) {
        bool confirm = m.text == kConfirm;
        EXPECT_EQ(m.caption, confirm ? kCaption : "") << m.text;
        EXPECT_EQ(m.buttons, confirm ? TMsgButtons::OkCancel : TMsgButtons::Ok) << m.text;
        EXPECT_EQ(m.icon, TMsgIcon::None) << m.text;
    }

    bool ran = c.exitCode == 0;
    EXPECT_EQ(ReadText(site.install + "/Pomu.SCB"),
              ran && c.newScenario ? "new scenario" : "old scenario");
    if (c.install != TInstall::NoProgram) {
        EXPECT_EQ(ReadText(site.install + "/Pomu"),
                  ran && c.newProgram ? "new program" : "old program");
    }
    // Exactly these names and nothing more, so any leftover temporary file from the copy fails the
    // check.
    std::set<std::string> installed = {"Pomu.SCB"};
    if (c.install != TInstall::NoProgram)
        installed.insert("Pomu");
    EXPECT_EQ(Listing(site.install), installed) << "a temporary file was left";

    // The release notes open from the updater's folder once the user agreed,
    // and the game's lock is held from then on.
    if (ran) {
        // ASSERT rather than EXPECT, because the next two lines index element 0.
        ASSERT_EQ(site.shell.opened, std::vector<std::string>{"update.txt"});
        EXPECT_EQ(site.shell.folders[0], site.source);
        EXPECT_TRUE(site.shell.lockHeld[0]);
    } else {
        EXPECT_TRUE(site.shell.opened.empty());
    }

    // The working directory and the settings bytes are both unchanged, and the other holder still
    // owns the lock.
    if (c.gameRunning) {
        // Nothing was read: the updater did not even change folders.
        EXPECT_EQ(std::filesystem::current_path(), site.root.path());
        EXPECT_EQ(ReadText(site.settingsFile), settingsBefore);
        EXPECT_TRUE(InstanceLockHeld(site.lockFile));
    } else {
        EXPECT_FALSE(InstanceLockHeld(site.lockFile)) << "the updater kept the lock";
    }
}

// Each instance takes the case's name as its test name.
INSTANTIATE_TEST_SUITE_P(Cases, UpdaterRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// How the install folder is written must not matter, including a last
// double-byte character whose second byte is a backslash byte (0x5C).
struct TFolderCase {
    const char* name;
    // The folder is made under the site root, apart from the default install folder.
    const char* folder; // on disk, UTF-8
    // For example "\\" gives the value "<folder>\\", so "EndsInHyouThenBackslash" combines a
    // trailing backslash with the double-byte ending.
    const char* suffix; // written after it in the settings file
};

void PrintTo(const TFolderCase& c, std::ostream* os) {
    *os << c.name;
}

const TFolderCase kFolders[] = {
    {"Plain", "install", ""},
    {"EndsInBackslash", "install", "\\"},
    {"EndsInSlash", "install", "/"},
    {"EndsInHyou", "表", ""},
    {"EndsInHyouThenBackslash", "表", "\\"},
    {"EndsInSo", "ゲームソ", ""},
    {"EndsInNou", "能", ""},
};

class UpdaterFolder : public ::testing::TestWithParam<TFolderCase> {};

TEST_P(UpdaterFolder, FindsTheProgramAndCopiesIntoTheFolder) {
    const TFolderCase& c = GetParam();
    TUpdateSite site;
    std::string folder = site.root.file(c.folder);
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/Pomu", "old program");
    WriteFile(folder + "/Pomu.SCB", "old scenario");
    WriteFile(site.source + "/Pomu", "new program");
    WriteFile(site.source + "/Pomu.SCB", "new scenario");
    site.SetInstallValue(folder + c.suffix);
    // Snapshot of the root before the run; after the run it must match exactly.
    auto before = Listing(site.root.path());

    EXPECT_EQ(site.Run(), 0);
    EXPECT_EQ(site.Texts(), (std::vector<std::string>{kConfirm, kFinished}));
    EXPECT_EQ(ReadText(folder + "/Pomu"), "new program");
    EXPECT_EQ(ReadText(folder + "/Pomu.SCB"), "new scenario");
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"Pomu", "Pomu.SCB"}));
    EXPECT_EQ(Listing(site.root.path()), before) << "a file landed beside the folder";
}

INSTANTIATE_TEST_SUITE_P(Spellings, UpdaterFolder, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Updater, ReplacesReadOnlyInstalledFilesKeepingTheirModes) {
    TUpdateSite site;
    WriteFile(site.install + "/Pomu", "old program");
    WriteFile(site.install + "/Pomu.SCB", "old scenario");
    // 0555 leaves the program readable and executable with no write bit, and 0444 makes the
    // scenario read-only.
    std::filesystem::permissions(site.install + "/Pomu", std::filesystem::perms(0555));
    std::filesystem::permissions(site.install + "/Pomu.SCB", std::filesystem::perms(0444));
    WriteFile(site.source + "/Pomu", "new program");
    WriteFile(site.source + "/Pomu.SCB", "new scenario");
    site.SetInstallValue(site.install);

    EXPECT_EQ(site.Run(), 0);
    EXPECT_EQ(site.Texts(), (std::vector<std::string>{kConfirm, kFinished}));
    EXPECT_EQ(ReadText(site.install + "/Pomu"), "new program");
    EXPECT_EQ(ReadText(site.install + "/Pomu.SCB"), "new scenario");
    // The new contents arrive while the original permission bits stay as they were.
    EXPECT_EQ(ModeOf(site.install + "/Pomu"), 0555u);
    EXPECT_EQ(ModeOf(site.install + "/Pomu.SCB"), 0444u);
}

// A copy that fails part way stops the run with the error, leaves the file
// it was writing as it was, and ends with a failure code.
struct TFailCase {
    const char* name;
    size_t programBytes;
    size_t scenarioBytes;
    // Whether the program copy finished before the failure, so the installed program holds the new
    // bytes.
    bool programReplaced;
};

void PrintTo(const TFailCase& c, std::ostream* os) {
    *os << c.name;
}

// 64 KiB, or 65536 bytes. A 4 * kLimit file is 262144 bytes and cannot be written under the limit,
// while 16 bytes can.
constexpr size_t kLimit = 64 * 1024;

// In "Scenario" the 16-byte program copies first and then the scenario fails, so the program is
// new and the scenario old. In "Program" nothing is replaced.
const TFailCase kFailures[] = {
    // The archive is not tried once the program failed, though it would fit.
    {"Program", 4 * kLimit, 16, false},
    {"Scenario", 16, 4 * kLimit, true},
};

class UpdaterCopyFails : public ::testing::TestWithParam<TFailCase> {};

TEST_P(UpdaterCopyFails, StopsWithTheErrorAndLeavesTheInstalledFile) {
    const TFailCase& c = GetParam();
    TUpdateSite site;
    WriteFile(site.install + "/Pomu", "old program");
    WriteFile(site.install + "/Pomu.SCB", "old scenario");
    std::string newProgram(c.programBytes, 'p');
    std::string newScenario(c.scenarioBytes, 's');
    WriteFile(site.source + "/Pomu", newProgram);
    WriteFile(site.source + "/Pomu.SCB", newScenario);
    site.SetInstallValue(site.install);

    int code;
    {
        // The limit applies only while the updater runs. The source files were written before it
        // and the checks below read after it, so neither is cut short.
        TFileSizeLimit limit(kLimit);
        code = site.Run();
    }
    EXPECT_EQ(code, kExitCopyFailed);
    EXPECT_EQ(site.Texts(), (std::vector<std::string>{kConfirm, kError}));
    EXPECT_EQ(ReadText(site.install + "/Pomu"), c.programReplaced ? newProgram : "old program");
    EXPECT_EQ(ReadText(site.install + "/Pomu.SCB"), "old scenario");
    EXPECT_EQ(Listing(site.install), (std::set<std::string>{"Pomu", "Pomu.SCB"}));
    EXPECT_FALSE(InstanceLockHeld(site.lockFile));
}

INSTANTIATE_TEST_SUITE_P(Midway, UpdaterCopyFails, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The user sets the install folder in the settings file; the updater alone
// does not write it, it only makes its key.
TEST(Updater, MakesTheRegistryKeyWhenTheSettingsFileIsMissing) {
    TUpdateSite site;
    // With no settings file there is no install value, so the run ends with kNotInstalled and code
    // 1.
    EXPECT_EQ(site.Run(), 1);
    EXPECT_EQ(site.Texts(), std::vector<std::string>{kNotInstalled});
    std::string made = ReadText(site.settingsFile);
    // The key's section header is present, but no InstPath value was written under it.
    EXPECT_NE(made.find("[Software\\Brix]\n"), std::string::npos) << made;
    EXPECT_EQ(made.find("InstPath"), std::string::npos) << made;
}

} // namespace
