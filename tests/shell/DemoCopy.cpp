/*
 * Copies the demo folder recursively into a scratch folder's "demo" subfolder, and points a run's
 * data, settings and lock files into that scratch folder.
 */
#include "DemoCopy.h"

#include <filesystem>

TDemoCopy::TDemoCopy() : data(root.file("demo")) {
    std::filesystem::copy(kDemoFolder, data, std::filesystem::copy_options::recursive);
}

TGameOptions TDemoCopy::Options(int frames) const {
    TGameOptions o;
    o.DataFolder = data;
    o.SettingsFile = root.file("registry.ini");
    o.LockFile = root.file("game.lock");
    o.Frames = frames;
    return o;
}
