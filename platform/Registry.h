// The current user's registry as the game and its updater use it: string
// values under key paths, kept in a plain text settings file
// ("$XDG_CONFIG_HOME/Pomu/registry.ini", else "~/.config/Pomu/registry.ini").
//
// The file is UTF-8, one section per key with its full path, one value a line:
//
//     ; comment
//     [Software\Brix\POMU-LAREMI\POMU]
//     InstPath=/home/me/Games/Pomu
//
// Key paths and value names match without regard to ASCII case, as in the
// registry. A value runs from after the first '=' to the end of the line with
// the blanks around it taken off; double quotes around it are dropped, so a
// value may keep blanks at its ends. A value holding a NUL or bytes that are
// not UTF-8 is taken as missing. Values come back in Shift-JIS, or as native
// paths when they name a folder.
#pragma once

#include "platform/NativePath.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

std::string RegistryFilePath();

// A registry key read from the settings file: opening a key creates it when
// it is missing (a section is added to the file); values are only read.
class TRegIniFile {
public:
    explicit TRegIniFile(std::string_view sjisKey, std::string settingsFile = RegistryFilePath());

    // The string value ident of the subkey section (of the key itself when
    // section is empty), or def when there is none.
    std::string ReadString(std::string_view sjisSection, std::string_view sjisIdent,
                           std::string_view sjisDefault) const;
    // A value that names a folder or file, taken as it is written (never
    // through Shift-JIS), with '\' read as a delimiter; empty when there is
    // none.
    TNativePath ReadPath(std::string_view sjisSection, std::string_view sjisIdent) const;

private:
    struct TValue {
        std::string key; // UTF-8, as written in the file
        std::string name;
        std::string data;
    };
    const std::string* Find(std::string_view sjisSection, std::string_view sjisIdent) const;

    std::string key_; // UTF-8
    std::vector<TValue> values_;
};
