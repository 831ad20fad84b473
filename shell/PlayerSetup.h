// The one place that gives the player its hooks and settings, in the order
// the program gives them at start. The program fills the hooks with its
// window's handlers; the headless runner with its own, which report.
#pragma once

#include <functional>
#include <optional>
#include <string>

class TScnPlay;

struct TPlayerHooks {
    std::function<void(TScnPlay&)> ScreenChanged;
    std::function<void(TScnPlay&)> RefreshBar;
    std::function<void(bool)> WindowShow;
    std::function<void(TScnPlay&)> MessageEnd;
    std::function<void(TScnPlay&)> BacklogClosed;
    std::function<bool(bool)> BarRequest;
    std::function<int(const std::string&)> Command;
    std::function<void(TScnPlay&)> WindowDrawn;
    std::function<void(int)> AutoSkipOff;
    std::function<void(const std::string&)> ScenarioChanged;
    std::function<void(int)> FlagChanged;
    std::function<void(int)> RegisterChanged;
};

// A setting left empty keeps the player's own value.
struct TPlayerSettings {
    std::optional<int> TextSpeed; // also the auto mode's
    std::optional<int> AutoWait;
    std::optional<int> SpeedSetting4;
    std::optional<int> EffectLevel;
    bool SkipReadOnly = false; // skipping stops at unread text
};

// Fills the hook slots and hands the settings over. The end-of-run slot is
// set per run by whoever starts one; the slots not named here stay as they
// are.
void InstallPlayer(TScnPlay& player, TPlayerHooks hooks, const TPlayerSettings& settings);
