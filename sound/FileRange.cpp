#include "sound/FileRange.h"

#include "platform/Files.h"

#include <limits>

TBlob ReadFileRange(std::string_view sjisPath, int64_t offset, int64_t size) {
    if (sjisPath.empty() || offset < 0 || size <= 0 || size > std::numeric_limits<int>::max())
        return nullptr;
    TFileHandle f(FileOpen(sjisPath, fmOpenRead | fmShareDenyNone));
    if (!f.valid())
        return nullptr;
    const int64_t length = FileSize(f.get());
    if (length < 0 || offset > length || size > length - offset)
        return nullptr;
    if (FileSeek(f.get(), offset, soFromBeginning) != offset)
        return nullptr;
    auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
    if (FileRead(f.get(), bytes->data(), static_cast<int>(size)) != size)
        return nullptr;
    return bytes;
}
