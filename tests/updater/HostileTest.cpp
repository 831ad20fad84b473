// The updater against what a user's system may hold: folders Shift-JIS
// cannot name, broken settings, FIFOs under the files' names, a lock that
// cannot be made, what a killed run left behind. Every case ends by
// comparing the installed files byte for byte, and by checking that nothing
// outside the install folder was written.
#include "UpdaterTestSupport.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace Seen;

const std::string kOldProgram = "old program";
const std::string kOldScenario = "old scenario";
const std::string kNewProgram = "new program";
const std::string kNewScenario = "new scenario";

// Every regular file under root but those in the install and runtime folders
// (which the run may change), with its bytes.
std::map<std::string, std::string> Untouchable(const TUpdateSite& site) {
    std::map<std::string, std::string> files;
    namespace fs = std::filesystem;
    for (auto it = fs::recursive_directory_iterator(site.root.path());
         it != fs::recursive_directory_iterator(); ++it) {
        std::string path = it->path().string();
        if (path == site.install || path == site.root.file("run")) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && !it->is_symlink())
            files[path] = ReadText(path);
    }
    return files;
}

// Copies source over destination in a child process that is killed (by the
// signal of a file grown past its limit) halfway through writing the copy,
// as a user's kill or a power cut would end it.
bool KillMidCopy(const std::string& source, const std::string& destination) {
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        std::signal(SIGXFSZ, [](int) { _exit(99); });
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        CopyOver(TNativePath(source), TNativePath(destination));
        _exit(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 99;
}

struct THostileCase {
    const char* name;
    const char* sourceFolder; // the updater's folder, under the temporary root
    std::function<void(TUpdateSite&)> arrange;
    int exitCode;
    std::vector<std::string> texts;
    const char* saidOnStderr; // a part of the reason, or nullptr for silence
    const std::string* program;
    const std::string* scenario;
    std::set<std::string> alsoInstalled = {}; // files of the user's that stay
};

void PrintTo(const THostileCase& c, std::ostream* os) {
    *os << c.name;
}

void MakeFifo(const std::string& path) {
    std::filesystem::remove(path);
    if (mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("no FIFO at " + path);
}

const THostileCase kCases[] = {
    {"ProgramFolderWithAccents",
     "Téléchargements",
     [](TUpdateSite&) {},
     kExitUpdated,
     {kConfirm, kFinished},
     nullptr,
     &kNewProgram,
     &kNewScenario},
    // Latin-1 bytes: a name that is not even UTF-8 is still the folder's name.
    {"ProgramFolderNotUtf8",
     "T\xE9l\xE9\x63hargements",
     [](TUpdateSite&) {},
     kExitUpdated,
     {kConfirm, kFinished},
     nullptr,
     &kNewProgram,
     &kNewScenario},
    {"ProgramFolderGone",
     "source",
     [](TUpdateSite& site) { std::filesystem::remove_all(site.source); },
     kExitCannotStart,
     {kError},
     "cannot enter its own folder",
     &kOldProgram,
     &kOldScenario},
    // Cut at the NUL, the install folder's program would be the file the
    // scenario archive is copied over.
    {"NulInInstallValue",
     "source",
     [](TUpdateSite& site) { site.SetInstallValue(site.install + "/Pomu" + std::string(1, '\0')); },
     kExitNotRun,
     {kNotInstalled},
     nullptr,
     &kOldProgram,
     &kOldScenario},
    // The settings file is UTF-8: a stray byte is refused, though a folder
    // of that name exists; through Shift-JIS it would even name another one.
    {"InvalidUtf8InInstallValue",
     "source",
     [](TUpdateSite& site) {
         std::filesystem::copy(site.install, site.install + "\xFF");
         std::filesystem::copy(site.install, site.install + "?");
         site.SetInstallValue(site.install + "\xFF");
     },
     kExitNotRun,
     {kNotInstalled},
     nullptr,
     &kOldProgram,
     &kOldScenario},
    {"FifoAsNewScenario",
     "source",
     [](TUpdateSite& site) { MakeFifo(site.source + "/Pomu.SCB"); },
     kExitUpdated,
     {kConfirm, kProgramDone, kFinished},
     nullptr,
     &kNewProgram,
     &kOldScenario},
    {"FifoAsNewProgram",
     "source",
     [](TUpdateSite& site) { MakeFifo(site.source + "/Pomu"); },
     kExitUpdated,
     {kConfirm, kScenarioDone, kFinished},
     nullptr,
     &kOldProgram,
     &kNewScenario},
    {"FifoAsSettingsFile",
     "source",
     [](TUpdateSite& site) { MakeFifo(site.settingsFile); },
     kExitNotRun,
     {kNotInstalled},
     nullptr,
     &kOldProgram,
     &kOldScenario},
    {"NoRuntimeFolder",
     "source",
     [](TUpdateSite& site) { std::filesystem::remove_all(site.root.file("run")); },
     kExitCannotStart,
     {},
     "No such file or directory",
     &kOldProgram,
     &kOldScenario},
    {"LockPathIsAFolder",
     "source",
     [](TUpdateSite& site) { std::filesystem::create_directories(site.lockFile); },
     kExitCannotStart,
     {},
     "Is a directory",
     &kOldProgram,
     &kOldScenario},
    {"LockPathIsALink",
     "source",
     [](TUpdateSite& site) {
         std::filesystem::create_symlink(site.root.file("elsewhere"), site.lockFile);
     },
     kExitCannotStart,
     {},
     "a symbolic link",
     &kOldProgram,
     &kOldScenario},
    {"LockPathIsAFifo",
     "source",
     [](TUpdateSite& site) { MakeFifo(site.lockFile); },
     kExitCannotStart,
     {},
     "not a regular file",
     &kOldProgram,
     &kOldScenario},
    // Look-alikes of the user's own are no leftovers and stay.
    {"LeftoverOfAKilledCopy",
     "source",
     [](TUpdateSite& site) {
         WriteFile(site.root.file("big"), std::string(64 * 1024, 'b'));
         ASSERT_TRUE(KillMidCopy(site.root.file("big"), site.install + "/Pomu.SCB"));
         ASSERT_TRUE(KillMidCopy(site.root.file("big"), site.install + "/Pomu"));
         ASSERT_EQ(Listing(site.install).size(), 4u) << "no temporary file was left";
         WriteFile(site.install + "/Pomu.SCB.update-ABC123", "mine");
         WriteFile(site.install + "/.Pomu.SCB.update-notes!", "mine");
     },
     kExitUpdated,
     {kConfirm, kFinished},
     nullptr,
     &kNewProgram,
     &kNewScenario,
     {"Pomu.SCB.update-ABC123", ".Pomu.SCB.update-notes!"}},
};

// A case that hangs (a FIFO opened for reading waits for a writer for ever)
// ends the test program rather than the whole test run.
class TWatchdog {
public:
    explicit TWatchdog(unsigned seconds) { alarm(seconds); }
    ~TWatchdog() { alarm(0); }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;
};

class UpdaterHostile : public ::testing::TestWithParam<THostileCase> {};

TEST_P(UpdaterHostile, EndsWithTheInstalledFilesAsTheyShouldBe) {
    const THostileCase& c = GetParam();
    TWatchdog watchdog(60);
    TUpdateSite site(c.sourceFolder);
    WriteFile(site.install + "/Pomu", kOldProgram);
    WriteFile(site.install + "/Pomu.SCB", kOldScenario);
    WriteFile(site.source + "/Pomu", kNewProgram);
    WriteFile(site.source + "/Pomu.SCB", kNewScenario);
    WriteFile(site.source + "/update.txt", "notes");
    // The folder the updater is started from holds files it must never take.
    WriteFile(site.root.file("Pomu"), "unrelated program");
    WriteFile(site.root.file("Pomu.SCB"), "unrelated scenario");
    site.SetInstallValue(site.install);
    c.arrange(site);
    if (HasFatalFailure())
        return;
    auto untouchable = Untouchable(site);

    EXPECT_EQ(site.Run(), c.exitCode);
    EXPECT_EQ(site.Texts(), c.texts);
    std::string errors = site.errors.str();
    if (c.saidOnStderr) {
        EXPECT_NE(errors.find(c.saidOnStderr), std::string::npos) << errors;
        EXPECT_EQ(errors.back(), '\n');
    } else {
        EXPECT_EQ(errors, "");
    }

    EXPECT_EQ(ReadText(site.install + "/Pomu"), *c.program);
    EXPECT_EQ(ReadText(site.install + "/Pomu.SCB"), *c.scenario);
    std::set<std::string> installed = c.alsoInstalled;
    installed.insert({"Pomu", "Pomu.SCB"});
    EXPECT_EQ(Listing(site.install), installed);
    EXPECT_EQ(Untouchable(site), untouchable) << "a file outside the install folder changed";
    EXPECT_FALSE(std::filesystem::exists(site.root.file("elsewhere")));
    if (c.exitCode != kExitUpdated) {
        EXPECT_TRUE(site.shell.opened.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterHostile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
