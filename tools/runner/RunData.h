// The files of a run as the player takes them: archives opened from a file
// or packed from a folder, scenarios assembled from their text form, and
// native paths turned into the game's Shift-JIS paths.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TArcLoad;
class TMessages;
class TTempDir;

// Whether the file starts as an archive does ("ARCG").
bool IsArchiveFile(const std::string& nativePath);

// Packs every regular file under the folder into an archive: a file in a
// subfolder goes into the archive folder of that relative path ("EV\a.bmp"),
// one at the top into the folder without a name. False with a message when
// the folder cannot be read or its files do not fit an archive.
bool PackFolder(const std::string& folder, const std::string& archivePath, std::string* error);

// The game's (Shift-JIS) name of a native path. A file whose path Shift-JIS
// cannot spell is copied into the scratch folder under copyName.
bool GamePath(const std::string& nativePath, const std::string& copyName, TTempDir& scratch,
              std::string& sjisPath, std::string* error);

// An archive from a file or a folder (packed into the scratch folder under
// the given name); null with a message when it cannot be opened.
std::unique_ptr<TArcLoad> OpenArchiveOrFolder(const std::string& nativePath,
                                              const std::string& packedName, TTempDir& scratch,
                                              TMessages& messages, std::string* error);

// The scenario archive: one archive file, or text sources (files and the
// given text) assembled into one in the scratch folder.
std::unique_ptr<TArcLoad> OpenScenarios(const std::vector<std::string>& files,
                                        const std::string& source, TTempDir& scratch,
                                        TMessages& messages, std::string* error);
