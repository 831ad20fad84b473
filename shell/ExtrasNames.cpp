#include "shell/ExtrasNames.h"

#include <array>
#include <cstdio>

namespace ExtrasName {

namespace {

// Rows by group, columns by page; null where the group has no such page.
constexpr std::array<std::array<const char*, kPages>, kGroups> kGalleryBanks = {{
    {"cgmode11.mbf", nullptr, nullptr},
    {"cgmode21.mbf", "cgmode22.mbf", nullptr},
    {"cgmode31.mbf", "cgmode32.mbf", "cgmode33.mbf"},
}};

// The text ends at its end or at its first zero byte: what follows a zero is
// never read.
bool AtEnd(std::string_view text, size_t at) {
    return at >= text.size() || text[at] == '\0';
}

// Control bytes and the space separate elements like a comma.
bool Blank(std::string_view text, size_t at) {
    return !AtEnd(text, at) && static_cast<unsigned char>(text[at]) <= ' ';
}

// A quoted element from its opening quote: up to the closing quote, a
// doubled quote standing for one. Without its closing quote the element
// runs to the end of the text and loses its last byte.
std::string QuotedElement(std::string_view text, size_t& at) {
    std::string element;
    ++at;
    while (!AtEnd(text, at)) {
        if (text[at] != '"') {
            element += text[at++];
            continue;
        }
        ++at;
        if (AtEnd(text, at) || text[at] != '"')
            return element;
        element += '"';
        ++at;
    }
    if (!element.empty())
        element.pop_back();
    return element;
}

} // namespace

std::string GalleryBank(int group, int page) {
    if (group < 1 || group > kGroups || page < 1 || page > kPages)
        return {};
    const char* bank = kGalleryBanks[static_cast<size_t>(group - 1)][static_cast<size_t>(page - 1)];
    return bank ? std::string("Data\\") + bank : std::string();
}

std::vector<std::string> SplitCommaText(std::string_view text) {
    std::vector<std::string> elements;
    size_t at = 0;
    while (Blank(text, at))
        ++at;
    while (!AtEnd(text, at)) {
        if (text[at] == '"') {
            elements.push_back(QuotedElement(text, at));
        } else {
            const size_t start = at;
            while (!AtEnd(text, at) && !Blank(text, at) && text[at] != ',')
                ++at;
            elements.emplace_back(text.substr(start, at - start));
        }
        while (Blank(text, at))
            ++at;
        if (!AtEnd(text, at) && text[at] == ',') {
            do
                ++at;
            while (Blank(text, at));
        }
    }
    return elements;
}

std::string CompletePictureName(std::string_view joined) {
    if (!joined.empty() && joined.front() == '-')
        return "CG-KOTONE" + std::string(joined);
    if (joined.empty() || joined.front() != 'C')
        return "CG-" + std::string(joined);
    return std::string(joined);
}

std::string TrackItem(int track) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", track);
    return digits;
}

std::optional<int> TrackOfItem(std::string_view name) {
    if (name.empty() || name.size() > 4)
        return std::nullopt;
    int n = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > kTracks)
        return std::nullopt;
    return n;
}

} // namespace ExtrasName
