// The menu factory and the two script menus.
#include "scenario/Scnplay.h"

// Empty until the script menus are built.
void TScnPlay::FreeScriptMenus() {}

// Empty until the script menus are built: sub-command 20.
void TScnPlay::OpenScriptMenu(const std::string&) {}

// Empty until the script menus are built: sub-command 21.
void TScnPlay::CloseScriptMenu() {}

// Empty until the script menus are built: sub-command 22.
void TScnPlay::OpenSubMenu(const std::string&) {}

// Empty until the script menus are built: sub-command 23.
void TScnPlay::CloseSubMenu() {}

// Empty until the script menus are built: the menus of the wait for a
// choice.
void TScnPlay::DrawScriptMenus() {}

// Empty until the script menus are built: sub-command 27.
void TScnPlay::SwitchMenuItemOn(const std::string&) {}

// Empty until the script menus are built: sub-command 28.
void TScnPlay::SwitchMenuItemsOff(const TMenuItemsRecord&) {}

// Empty until the script menus are built: sub-command 33.
void TScnPlay::DisableMenuItem(const std::string&) {}

// Empty until the script menus are built: sub-command 41.
void TScnPlay::DrawMenuPart(const std::string&) {}
