#include "TestSupport.h"

#include "platform/ShiftJis.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TMsgResult TFakeMessages::Box(const std::string& sjisText, const std::string& sjisCaption,
                              TMsgButtons buttons, TMsgIcon icon) {
    shown.push_back({SjisToUtf8(sjisText), SjisToUtf8(sjisCaption), buttons, icon});
    if (!answers.empty()) {
        TMsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    return buttons == TMsgButtons::YesNo ? TMsgResult::Yes : TMsgResult::Ok;
}

TTempDir::TTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pomu-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TTempDir::~TTempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> ReadWholeFile(const std::string& nativePath) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(nativePath.c_str(), "rb");
    if (!f)
        return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

void WriteFile(const std::string& nativePath, const std::string& content) {
    FILE* f = std::fopen(nativePath.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + nativePath);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}
