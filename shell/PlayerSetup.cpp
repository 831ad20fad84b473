/*
 * Copies each hook into the matching player slot, moving the std::function objects out of the
 * hooks argument, which is taken by value. Only the settings that hold a value are applied.
 */
#include "shell/PlayerSetup.h"

#include "scenario/Scnplay.h"

void InstallPlayer(TScnPlay& player, TPlayerHooks hooks, const TPlayerSettings& settings) {
    player.OnScreenChanged = std::move(hooks.ScreenChanged);
    // One text speed feeds both the normal and the auto mode's speed, so a single setting moves
    // both.
    if (settings.TextSpeed) {
        player.SetTextSpeed(*settings.TextSpeed);
        player.SetAutoTextSpeed(*settings.TextSpeed);
    }
    if (settings.AutoWait)
        player.SetAutoWait(*settings.AutoWait);
    if (settings.SpeedSetting4)
        player.SetSpeedSetting4(*settings.SpeedSetting4);
    if (settings.EffectLevel)
        player.SetEffectLevel(*settings.EffectLevel);
    player.OnRefreshBar = std::move(hooks.RefreshBar);
    player.OnWindowShow = std::move(hooks.WindowShow);
    player.OnMessageEnd = std::move(hooks.MessageEnd);
    player.OnBacklogClosed = std::move(hooks.BacklogClosed);
    player.OnBarRequest = std::move(hooks.BarRequest);
    player.OnCommand = std::move(hooks.Command);
    player.OnWindowDrawn = std::move(hooks.WindowDrawn);
    player.OnAutoSkipOff = std::move(hooks.AutoSkipOff);
    player.OnScenarioChanged = std::move(hooks.ScenarioChanged);
    // Passed even when false, unlike the optional settings above.
    player.SetSkipReadOnly(settings.SkipReadOnly);
    // The setting above is what restricts skipping; without this it would
    // not count.
    player.SetSkipReadOnlyMode(true);
    player.OnFlagChanged = std::move(hooks.FlagChanged);
    player.OnRegisterChanged = std::move(hooks.RegisterChanged);
}
