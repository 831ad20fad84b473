// The updater's file names and message texts, in Shift-JIS.
#pragma once

#include <string>

namespace UpdateText {

// The game program as built here, and the scenario archive.
inline constexpr const char* kProgramFile = "Pomu";
inline constexpr const char* kScenarioFile = "Pomu.SCB";
inline constexpr const char* kReleaseNotes = "update.txt";

// The registry key, its subkey and value that name the install folder.
inline constexpr const char* kRegistryKey = "Software\\Brix";
inline constexpr const char* kRegistrySection = "POMU-LAREMI";
inline constexpr const char* kRegistryValue = "InstPath";

std::string GameRunning();
std::string NotInstalled();
std::string ConfirmStart();
std::string ConfirmCaption();
std::string Finished();
std::string NoTextApplication();
std::string CopyError();
std::string ProgramDone();
std::string ScenarioDone();

} // namespace UpdateText
