#include "platform/OpticalDrives.h"

#include <cstdio>
#include <map>
#include <memory>

namespace {

// A mount table longer than this is not a mount table.
constexpr size_t kMaxTableBytes = size_t{16} << 20;

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// "\040" and its kin stand for the blanks, tabs, newlines and backslashes
// of a name; anything else after a backslash is kept as written.
std::string Unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                            (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The first `count` blank-separated fields of a line; fewer when it has fewer.
std::vector<std::string_view> Fields(std::string_view line, size_t count) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (fields.size() < count) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

bool IsOpticalFileSystem(std::string_view type) {
    return type == "iso9660" || type == "udf";
}

} // namespace

std::vector<TOpticalDrive> ParseOpticalMounts(std::string_view table) {
    // Mount point -> file system of its last entry.
    std::map<std::string, std::string> last;
    size_t pos = 0;
    while (pos < table.size()) {
        size_t end = table.find('\n', pos);
        if (end == std::string_view::npos)
            end = table.size();
        const std::vector<std::string_view> f = Fields(table.substr(pos, end - pos), 3);
        pos = end + 1;
        if (f.size() < 3)
            continue;
        std::string mountPoint = Unescape(f[1]);
        if (mountPoint.empty() || mountPoint.front() != '/')
            continue;
        last[std::move(mountPoint)] = std::string(f[2]);
    }
    std::vector<TOpticalDrive> drives;
    for (auto& [mountPoint, type] : last) // the map keeps the points in order
        if (IsOpticalFileSystem(type))
            drives.push_back({mountPoint, type});
    return drives;
}

std::vector<TOpticalDrive> TMountedOpticalDrives::List() {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(mountTable_.c_str(), "rb"), &std::fclose);
    if (!f)
        return {};
    // The kernel's table reports no size: read until its end.
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        if (text.size() + n > kMaxTableBytes)
            return {};
        text.append(buf, n);
    }
    return ParseOpticalMounts(text);
}
