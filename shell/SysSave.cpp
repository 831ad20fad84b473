#include "shell/SysSave.h"

#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/ReplaceFile.h"
#include "platform/ShiftJis.h"
#include "scenario/SaveImage.h"
#include "scenario/Scnplay.h"
#include "shell/ShellTexts.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

constexpr std::array<char, 4> kMagic = {'P', 'M', 'S', '2'};
// A new file's replacement is written as ".POMUX.SAV.write-XXXXXX" beside it.
constexpr std::string_view kTempTag = ".write-";
// Nothing reads this word; a fresh file holds the file's size in it.
constexpr uint32_t kDefaultReserved144 = tagSYSSAVE::kSize;
// At most this desktop, the window would fill it: the game starts full screen.
constexpr int32_t kGameWidth = 800;
constexpr int32_t kGameHeight = 600;

// The longest prefix of `bytes` of at most `limit` bytes that ends on a
// character boundary.
size_t WholeCharacters(std::string_view bytes, size_t limit) {
    size_t end = 0;
    while (end < bytes.size()) {
        size_t width = IsSjisLeadByte(static_cast<uint8_t>(bytes[end])) ? 2 : 1;
        if (end + width > std::min(limit, bytes.size()))
            break;
        end += width;
    }
    return end;
}

template <class T> constexpr bool kIsByteArray = false;
template <class C, size_t N> constexpr bool kIsByteArray<std::array<C, N>> = sizeof(C) == 1;

template <class T> bool ReadField(TByteView in, size_t offset, T& field) {
    if constexpr (kIsByteArray<T>)
        return in.Bytes(offset, field.data(), field.size());
    else if constexpr (std::is_same_v<T, uint8_t>)
        return in.U8(offset, field);
    else if constexpr (std::is_same_v<T, uint16_t>)
        return in.U16(offset, field);
    else {
        static_assert(std::is_same_v<T, uint32_t>);
        return in.U32(offset, field);
    }
}

template <class T> void StoreField(uint8_t* out, const T& field) {
    if constexpr (kIsByteArray<T>)
        std::memcpy(out, field.data(), field.size());
    else if constexpr (std::is_same_v<T, uint8_t>)
        *out = field;
    else if constexpr (std::is_same_v<T, uint16_t>)
        StoreLE16(out, field);
    else {
        static_assert(std::is_same_v<T, uint32_t>);
        StoreLE32(out, field);
    }
}

template <class Area> void CopyArea(const Area& from, Area& to) {
    std::copy(from.begin(), from.end(), to.begin());
}

} // namespace

std::string tagSYSSAVE::FaceNameText() const {
    std::string_view field(FaceName.data(), FaceName.size());
    field = field.substr(0, field.find('\0'));
    return std::string(field.substr(0, WholeCharacters(field, kFaceNameRoom - 1)));
}

void tagSYSSAVE::SetFaceName(std::string_view sjisName) {
    sjisName = sjisName.substr(0, sjisName.find('\0'));
    sjisName = sjisName.substr(0, WholeCharacters(sjisName, kFaceNameRoom - 1));
    FaceName.fill(0);
    std::copy(sjisName.begin(), sjisName.end(), FaceName.begin());
}

tagSYSSAVE DefaultSysSave() {
    tagSYSSAVE s;
    s.Magic = kMagic;
    s.MessageSpeed = 1;
    s.TextShadow = 1;
    s.Reserved13 = 2;
    s.MusicVolume = 70;
    s.EffectVolume = 100;
    s.VoiceVolume = 100;
    s.AutoWait = 30;
    s.SpeedSetting4 = 30;
    s.Reserved96 = 200;
    s.Reserved144 = kDefaultReserved144;
    return s;
}

std::optional<tagSYSSAVE> ParseSysSave(TByteView file) {
    if (file.size() != tagSYSSAVE::kSize)
        return std::nullopt;
    tagSYSSAVE s;
    bool read = true;
    ForEachSysSaveField(
        s, [&](size_t offset, auto& field) { read = read && ReadField(file, offset, field); });
    if (!read || s.Magic != kMagic)
        return std::nullopt;
    // The field may lack its NUL or end in half a character; from here on
    // it holds a whole name and its terminator.
    s.SetFaceName(s.FaceNameText());
    return s;
}

std::vector<uint8_t> BuildSysSave(const tagSYSSAVE& image) {
    std::vector<uint8_t> bytes(tagSYSSAVE::kSize);
    ForEachSysSaveField(
        image, [&](size_t offset, const auto& field) { StoreField(bytes.data() + offset, field); });
    return bytes;
}

void RemoveKilledWrites(const TNativePath& savesFolder) {
    RemoveLeftoverReplacementsIn(savesFolder, kTempTag);
    RemoveLeftoverReplacementsIn(savesFolder, kSlotTempTag);
}

TSysSave::TSysSave(TMessages& messages, TDisplay& display, TNativePath dataFolder)
    : messages_(messages), display_(display), dataFolder_(std::move(dataFolder)) {}

TNativePath TSysSave::Path() const {
    return JoinPath(dataFolder_, kFileName);
}

bool TSysSave::ReadAtStart() {
    // One game runs at a time (the instance lock is held before this): a
    // temporary file of ours that is there now was left by a run killed
    // while it wrote, whichever slot it was for.
    RemoveKilledWrites(JoinPath(dataFolder_, kFolderName));
    std::optional<tagSYSSAVE> stored;
    TFileHandle file(FileOpen(Path(), fmOpenRead));
    if (!file.valid()) {
        CreateFolder(JoinPath(dataFolder_, kFolderName)); // no error when it fails
    } else if (FileSize(file.get()) == static_cast<int64_t>(tagSYSSAVE::kSize)) {
        // A file that grows while it is read is cut at the size measured.
        std::vector<uint8_t> bytes(tagSYSSAVE::kSize);
        int n = FileRead(file.get(), bytes.data(), static_cast<int>(bytes.size()));
        if (n == static_cast<int>(bytes.size()))
            stored = ParseSysSave(TByteView(bytes));
    }
    Image = stored ? *stored : DefaultSysSave();

    Image.Reserved95 = 0;
    TPoint desktop = display_.DesktopSize();
    if (desktop.X <= kGameWidth || desktop.Y <= kGameHeight)
        Image.FullScreen = 1;
    return stored.has_value();
}

void TSysSave::CopyAreasTo(TScnPlay& player) const {
    CopyArea(Image.VoiceMute, player.VoiceMute);
    CopyArea(Image.PictureSeen, player.PictureSeen);
    CopyArea(Image.ScenarioSeen, player.ScenarioSeen);
    CopyArea(Image.ReadMap, player.ReadMap);
}

bool TSysSave::WriteSystemSave(const TScnPlay& player) {
    CreateFolder(JoinPath(dataFolder_, kFolderName)); // no error when it exists or fails
    Image.SkipReadOnly = player.SkipReadOnly != 0 ? 1 : 0;
    CopyArea(player.VoiceMute, Image.VoiceMute);
    CopyArea(player.PictureSeen, Image.PictureSeen);
    CopyArea(player.ScenarioSeen, Image.ScenarioSeen);
    CopyArea(player.ReadMap, Image.ReadMap);

    const TNativePath path = Path();
    // Only one game runs at a time (the instance lock), so a temporary file
    // of ours that is there now was left by a run that was killed.
    RemoveLeftoverReplacements(path, kTempTag);
    const std::vector<uint8_t> bytes = BuildSysSave(Image);
    TReplacementFile out(path, kTempTag);
    if (out.IsOpen() && out.Write(bytes.data(), bytes.size()) && out.Commit())
        return true;
    messages_.ShowMessage(ShellText::SystemFileNotWritten());
    return false;
}
