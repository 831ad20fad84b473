/*
 * Keeps registry-style string values in a plain text settings file. The constructor reads the
 * file, taking only a regular file and only up to a size cap, and splits it into sections and
 * name=value lines. It keeps each value that is well-formed UTF-8, along with its section and
 * name. When neither its key nor a subkey of it is in the file, it appends an empty section for
 * the key. Find builds the full key path and returns the first stored value that matches ignoring
 * ASCII case, which ReadString and ReadPath then convert.
 */
#include "platform/Registry.h"

#include "platform/ShiftJis.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A settings file is a few lines; anything past this is not read.
constexpr size_t kMaxSettingsBytes = 1 << 20;

enum class TFileState { Missing, Read, Unreadable };

TFileState ReadSettings(const std::string& path, std::string& text) {
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer; only ENOENT counts as
    // missing.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? TFileState::Missing : TFileState::Unreadable;
    // A FIFO or a device in its place would be waited on for ever.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return TFileState::Unreadable;
    }
    char buf[8192];
    // The cap is checked before each read, so the last chunk may overshoot it by up to 8191 bytes;
    // the resize below cuts it back.
    while (text.size() < kMaxSettingsBytes) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // An interrupted read is retried; an error or end of file ends the loop with what came so
        // far.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (text.size() > kMaxSettingsBytes)
        text.resize(kMaxSettingsBytes);
    return TFileState::Read;
}

// Well-formed UTF-8 without a NUL: the shortest form of each scalar value,
// no surrogates, nothing past U+10FFFF.
bool IsCleanUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<uint8_t>(s[i]);
        size_t n;
        char32_t cp;
        if (b == 0)
            return false;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            n = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            n = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (s.size() - i < n)
            return false;
        for (size_t k = 1; k < n; ++k) {
            auto c = static_cast<uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (c & 0x3F);
        }
        // The smallest value each length may encode, indexed by n. E0 80 80 decodes to 0, below
        // 0x800, and is rejected as overlong; ED A0 80 gives 0xD800, a surrogate; F4 90 80 80
        // gives 0x110000, past the limit.
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Only ASCII letters fold; bytes of 0x80 and above must match exactly.
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// The key itself or one of its subkeys is in the file.
bool KeyPresent(const std::vector<std::string>& sections, std::string_view key) {
    for (const std::string& s : sections) {
        if (SameName(s, key))
            return true;
        // A subkey counts only when a backslash follows the key: for key "A\B", section "a\b\c"
        // matches but "A\Bx" does not.
        if (s.size() > key.size() && s[key.size()] == '\\' &&
            SameName(std::string_view(s).substr(0, key.size()), key))
            return true;
    }
    return false;
}

bool CreateFolders(const std::string& file) {
    // Starts at 1, so a leading slash asks for no empty-named folder. For "/h/u/c/f.ini" it makes
    // "/h", "/h/u" and "/h/u/c", and a folder that exists already is fine.
    for (size_t i = 1; i < file.size(); ++i) {
        if (file[i] != '/')
            continue;
        std::string part = file.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Adds an empty section for the key; what the file holds stays as it is.
void AppendKey(const std::string& path, const std::string& text, bool existed,
               const std::string& key) {
    if (!CreateFolders(path))
        return;
    // O_APPEND adds only at the end. The same non-blocking open and regular-file check as in
    // ReadSettings apply here.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    std::string add;
    // A new file gets a header comment. An old file without a final newline gets one, so the
    // section starts its own line.
    if (!existed)
        add = "; Pomu settings: one [key path] a section, name=value a line.\n";
    else if (!text.empty() && text.back() != '\n')
        add = "\n";
    add += "[" + key + "]\n";
    size_t done = 0;
    // A partial write continues from where it stopped; an interrupted write is retried.
    while (done < add.size()) {
        ssize_t n = ::write(fd, add.data() + done, add.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

} // namespace

std::string RegistryFilePath() {
    // Each base counts only when absolute: XDG_CONFIG_HOME, then HOME plus "/.config", then the
    // password entry's home directory, then "/tmp".
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : "/tmp";
        }
        base = std::string(home) + "/.config";
    }
    return base + "/Pomu/registry.ini";
}

TRegIniFile::TRegIniFile(std::string_view sjisKey, std::string settingsFile)
    : key_(SjisToUtf8(sjisKey)) {
    std::string text;
    TFileState state = ReadSettings(settingsFile, text);

    std::vector<std::string> sections;
    std::string section;
    bool inSection = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line = Trim(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            size_t close = line.rfind(']');
            // A header with no closing bracket turns inSection off, so the lines after it are
            // dropped until the next good header; values above any header are dropped too.
            inSection = close != std::string_view::npos && close > 0;
            if (inSection) {
                section = std::string(Trim(line.substr(1, close - 1)));
                sections.push_back(section);
            }
            continue;
        }
        size_t eq = line.find('=');
        if (!inSection || eq == std::string_view::npos)
            continue;
        std::string_view name = Trim(line.substr(0, eq));
        std::string_view data = Trim(line.substr(eq + 1));
        // Quotes come off only as a pair around the whole value, so Dir = " a " keeps " a " with
        // its blanks.
        if (data.size() >= 2 && data.front() == '"' && data.back() == '"')
            data = data.substr(1, data.size() - 2);
        // A value the file cannot hold as text (a NUL would cut a path short,
        // a stray byte turn into another name) is taken as missing.
        if (!IsCleanUtf8(data))
            continue;
        // Duplicates are all kept; Find returns the first, so the earliest line wins.
        values_.push_back({section, std::string(name), std::string(data)});
    }

    // A file that is there but cannot be read is left alone.
    if (!key_.empty() && state != TFileState::Unreadable && !KeyPresent(sections, key_))
        AppendKey(settingsFile, text, state == TFileState::Read, key_);
}

const std::string* TRegIniFile::Find(std::string_view sjisSection,
                                     std::string_view sjisIdent) const {
    std::string key = key_;
    // With key_ "Software\Brix" and section "Opt" the path is "Software\Brix\Opt"; an empty key_
    // leaves just the section, and an empty section just key_.
    if (!sjisSection.empty())
        key += (key.empty() ? "" : "\\") + SjisToUtf8(sjisSection);
    std::string ident = SjisToUtf8(sjisIdent);
    for (const TValue& v : values_)
        if (SameName(v.key, key) && SameName(v.name, ident))
            return &v.data;
    return nullptr;
}

std::string TRegIniFile::ReadString(std::string_view sjisSection, std::string_view sjisIdent,
                                    std::string_view sjisDefault) const {
    const std::string* data = Find(sjisSection, sjisIdent);
    // The default comes back unconverted, as it is already Shift-JIS.
    return data ? Utf8ToSjis(*data) : std::string(sjisDefault);
}

TNativePath TRegIniFile::ReadPath(std::string_view sjisSection, std::string_view sjisIdent) const {
    const std::string* data = Find(sjisSection, sjisIdent);
    if (!data)
        return {};
    std::string path = *data;
    // Taken as written in UTF-8; "Games\Data" becomes "Games/Data".
    std::replace(path.begin(), path.end(), '\\', '/');
    return TNativePath(std::move(path));
}
