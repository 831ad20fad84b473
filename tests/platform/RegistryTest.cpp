/*
 * Checks TRegIniFile, which keeps registry-style keys as sections of an INI file. A section's key
 * path is compared without regard to case or to blanks inside the brackets. ReadString looks up
 * the value in the named subkey and otherwise returns the given default. A value counts only when
 * it is valid UTF-8 without NUL; it is trimmed unless quoted and comes back as Shift-JIS, while
 * ReadPath gives it as a native path. Opening a missing key adds its section, but a file that is
 * no regular file, cannot be read, or holds garbage gives defaults.
 */
#include "platform/Registry.h"
#include "ScopedEnv.h"
#include "platform/ShiftJis.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the file's bytes unchanged as a string, so file contents can be compared exactly, line
// breaks included.
std::string Text(const std::string& file) {
    auto bytes = ReadWholeFile(file);
    return std::string(bytes.begin(), bytes.end());
}

// A set XDG_CONFIG_HOME decides the folder. After the first block has closed, XDG_CONFIG_HOME is
// given as nullptr and the path falls back to HOME/.config.
TEST(Registry, TheFileLiesInTheUsersConfigFolder) {
    {
        TScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(RegistryFilePath(), "/cfg/Pomu/registry.ini");
    }
    TScopedEnv config("XDG_CONFIG_HOME", nullptr);
    TScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(RegistryFilePath(), "/home/someone/.config/Pomu/registry.ini");
}

TEST(Registry, ReadsValuesOfTheKeyAndItsSubkeys) {
    TTempDir dir;
    std::string file = dir.file("registry.ini");
    // The file mixes ; and # comment lines, a CRLF line, a blank line and a line without '=', none
    // of which may disturb the values around them.
    WriteFile(file, "; the game's keys\n"
                    "[Software\\Brix\\POMU-LAREMI]\r\n"
                    "  InstPath =  /games/update side  \r\n"
                    "Other=1\n"
                    "\n"
                    "[ software\\brix\\pomu-laremi\\POMU ]\n"
                    "instpath=\"  /games/ゲーム \"\n"
                    "[Software\\Brix\\Elsewhere]\n"
                    "InstPath=/wrong\n"
                    "# no section ends here\n"
                    "broken line without equals\n");
    // The key and subkey are joined with a backslash, so the second section, written in other case
    // and with blanks inside its brackets, is the POMU subkey. Value names also match regardless
    // of case, and the Elsewhere section is never reached.
    TRegIniFile game("Software\\Brix\\POMU-LAREMI", file);
    // Quotes keep the blanks; UTF-8 comes back as Shift-JIS.
    EXPECT_EQ(game.ReadString("POMU", "InstPath", "x"), Utf8ToSjis("  /games/ゲーム "));
    EXPECT_EQ(game.ReadString("", "InstPath", "x"), "/games/update side");
    EXPECT_EQ(game.ReadString("POMU", "Missing", "fallback"), "fallback");
    EXPECT_EQ(game.ReadString("NoSuchKey", "InstPath", ""), "");

    // A key higher up reaches the same section through a longer subkey.
    TRegIniFile updater("Software\\Brix", file);
    EXPECT_EQ(updater.ReadString("POMU-LAREMI", "InstPath", ""), "/games/update side");
    EXPECT_EQ(updater.ReadString("POMU-LAREMI", "Other", ""), "1");
}

// A value that is no clean UTF-8 text is not there at all: cut at a NUL or
// turned into question marks it would name another folder.
TEST(Registry, ValuesThatAreNotTextAreMissing) {
    TTempDir dir;
    std::string file = dir.file("registry.ini");
    std::string nul(1, '\0');
    WriteFile(file, "[K]\n"
                    "Nul=/games/Pomu" +
                        nul +
                        "/x\n"
                        "NulAtEnd=\"/games/Pomu" +
                        nul +
                        "\"\n"
                        "Latin1=/games/T\xE9l\xE9\x63hargements\n"
                        "Cut=/games/\xE3\x83\n"
                        "Overlong=/games/\xC0\xAF\n"
                        "Surrogate=/games/\xED\xA0\x80\n"
                        "TooHigh=/games/\xF4\x90\x80\x80\n"
                        "Good=/games/Téléchargements\\Pomu\n"
                        "Twice=\xFF\n"
                        "Twice=/games/second\n");
    // Each listed name is set to a value that breaks UTF-8 or holds a NUL in the way its name
    // says. Each one reads as missing through both ReadString and ReadPath.
    TRegIniFile reg("K", file);
    for (const char* name :
         {"Nul", "NulAtEnd", "Latin1", "Cut", "Overlong", "Surrogate", "TooHigh"}) {
        EXPECT_EQ(reg.ReadString("", name, "d"), "d") << name;
        EXPECT_TRUE(reg.ReadPath("", name).empty()) << name;
    }
    // A path comes back as written, never through Shift-JIS, '\' a delimiter.
    EXPECT_EQ(reg.ReadPath("", "Good").str(), "/games/Téléchargements/Pomu");
    // Of two lines with one name the later one is read, so the earlier unreadable value does not
    // matter.
    EXPECT_EQ(reg.ReadPath("", "Twice").str(), "/games/second");
    EXPECT_TRUE(reg.ReadPath("", "Missing").empty());
}

// Reading a FIFO would wait for a writer for ever.
TEST(Registry, ASettingsFileThatIsNoFileIsLeftAlone) {
    TTempDir dir;
    std::string file = dir.file("registry.ini");
    // The check is that the default comes back without waiting on the FIFO, and the FIFO is not
    // replaced by a file.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    TRegIniFile reg("Software\\Brix", file);
    EXPECT_EQ(reg.ReadString("POMU-LAREMI", "InstPath", "d"), "d");
    EXPECT_TRUE(std::filesystem::is_fifo(file));
}

// Reading through a missing key creates the folders on the way and a section line for the key,
// with a line break before it.
TEST(Registry, OpeningAMissingKeyCreatesIt) {
    TTempDir dir;
    std::string file = dir.file("config/Pomu/registry.ini");
    {
        TRegIniFile reg("Software\\Brix", file);
        EXPECT_EQ(reg.ReadString("POMU-LAREMI", "InstPath", "none"), "none");
    }
    std::string made = Text(file);
    EXPECT_NE(made.find("\n[Software\\Brix]\n"), std::string::npos) << made;

    // Once there, or when a subkey is there, nothing more is written.
    TRegIniFile again("software\\BRIX", file);
    TRegIniFile parent("Software", file);
    EXPECT_EQ(Text(file), made);

    // A file without a last line break keeps its last line whole.
    std::string other = dir.file("other.ini");
    // The missing line break is added before the new section, so V=1 stays a whole line and still
    // reads as 1.
    WriteFile(other, "[A]\nV=1");
    TRegIniFile created("B", other);
    EXPECT_EQ(Text(other), "[A]\nV=1\n[B]\n");
    TRegIniFile reread("A", other);
    EXPECT_EQ(reread.ReadString("", "V", ""), "1");
}

TEST(Registry, AFileThatCannotBeReadIsLeftAlone) {
    // Root ignores file permissions, so the write-only mode would not stop the read.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TTempDir dir;
    std::string file = dir.file("registry.ini");
    WriteFile(file, "[A]\nV=1\n");
    // Mode 0200 lets the owner write but not read. No section may be added to a file whose
    // contents could not be read.
    chmod(file.c_str(), 0200);
    TRegIniFile reg("Software\\Brix", file);
    EXPECT_EQ(reg.ReadString("", "V", "d"), "d");
    chmod(file.c_str(), 0600);
    EXPECT_EQ(Text(file), "[A]\nV=1\n");
}

// 70000 bytes of mixed values are followed by broken brackets, an empty name and a last line
// without '='. None of it makes InstPath found.
TEST(Registry, GarbageGivesDefaults) {
    TTempDir dir;
    std::string file = dir.file("registry.ini");
    std::string junk;
    for (int i = 0; i < 70000; ++i)
        junk += static_cast<char>((i * 7919) & 0xFF);
    junk += "\n[\n]\n[[]]=\n=\n[Software\\Brix]\nInstPath";
    WriteFile(file, junk);
    TRegIniFile reg("Software\\Brix", file);
    EXPECT_EQ(reg.ReadString("", "InstPath", "d"), "d");
}

} // namespace
