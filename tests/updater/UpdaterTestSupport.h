// A temporary installation for driving the updater: an install folder, the
// folder the updater runs from, a settings file and a lock file, with a
// shell that opens nothing.
#pragma once

#include "platform/InstanceLock.h"
#include "platform/ShellOpen.h"
#include "platform/ShiftJis.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"
#include "updater/Update.h"

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Records what it is asked to open, with the current folder and whether the
// game's lock was held at that moment.
class TFakeShell : public TShellOpen {
public:
    explicit TFakeShell(std::string lockFile) : lockFile_(std::move(lockFile)) {}
    bool Open(const std::string& sjisFile) override {
        opened.push_back(sjisFile);
        folders.push_back(std::filesystem::current_path().string());
        lockHeld.push_back(InstanceLockHeld(lockFile_));
        return answer;
    }
    bool answer = true;
    std::vector<std::string> opened;
    std::vector<std::string> folders;
    std::vector<bool> lockHeld;

private:
    std::string lockFile_;
};

inline std::string ReadText(const std::string& file) {
    auto bytes = ReadWholeFile(file);
    return std::string(bytes.begin(), bytes.end());
}

inline std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

inline unsigned ModeOf(const std::string& file) {
    return static_cast<unsigned>(std::filesystem::status(file).permissions());
}

class TUpdateSite {
public:
    // The updater lies in root/sourceFolder and is started from root.
    explicit TUpdateSite(const std::string& sourceFolder = "source")
        : source(root.file(sourceFolder)), start_(std::filesystem::current_path()),
          shell(lockFile) {
        for (const std::string& d : {install, source, root.file("run")})
            std::filesystem::create_directories(d);
        std::filesystem::current_path(root.path());
    }
    ~TUpdateSite() { std::filesystem::current_path(start_); }
    TUpdateSite(const TUpdateSite&) = delete;
    TUpdateSite& operator=(const TUpdateSite&) = delete;

    // The updater's install value, written as a user would (UTF-8).
    void SetInstallValue(const std::string& value) {
        std::filesystem::create_directories(root.file("config/Pomu"));
        WriteFile(settingsFile, "[Software\\Brix\\POMU-LAREMI]\nInstPath=" + value + "\n");
    }

    int Run() { return RunAs(TNativePath(source + "/Pomu_update")); }
    int RunAs(const TNativePath& programFile) {
        TUpdateEnvironment env{messages, shell, errors, programFile, settingsFile, lockFile};
        return WinMain(env);
    }

    std::vector<std::string> Texts() const { return messages.Texts(); }

    TTempDir root;
    std::string install = root.file("install");
    std::string source;
    std::string settingsFile = root.file("config/Pomu/registry.ini");
    std::string lockFile = root.file("run/POMULAREMI-BRIX.lock");
    TFakeMessages messages;
    std::ostringstream errors;

private:
    std::filesystem::path start_;

public:
    TFakeShell shell;
};

// The texts the user sees, as they read in UTF-8.
namespace Seen {
inline const std::string kRunning =
    "『ポムレア』が起動中です。\n終了させてから、アップデートを実行してください。";
inline const std::string kNotInstalled = "『ポムレア』はインストールされていません。";
inline const std::string kConfirm = "『ポムレア』のアップデートを開始します。";
inline const std::string kCaption = "『ポムレア』のアップデート";
inline const std::string kFinished = "『ポムレア』のアップデートが終了しました。";
inline const std::string kNoTextApp =
    "拡張子(.txt) にアプリケーションが関連づけされていない\n可能性があります。\n";
inline const std::string kError = "アップデート中にエラーが発生しました。";
inline const std::string kProgramDone = "プログラムの修正を完了しました。";
inline const std::string kScenarioDone = "シナリオデータの修正を完了しました。";
} // namespace Seen
